// The paging buttons of a record set's pages, enabled after the page shown.
#include "common/paging_buttons.h"

#include <gtest/gtest.h>
#include <QPushButton>

namespace {

TEST(PagingButtons, FollowThePage)
{
    QPushButton first;
    QPushButton previous;
    QPushButton next;
    QPushButton last;
    const common::PagingButtons buttons{&first, &previous, &next, &last};
    struct Case {
        int page;
        int pageCount;
        bool enabled[4];
    };
    // A first page disables first and previous, a last page disables next and last, and page one
    // of one disables all four. A page outside 1..pageCount or a count of zero leaves the buttons
    // as the previous case set them. That is why those rows follow the middle page, which enabled
    // all four.
    const Case cases[] = {
        {1, 1, {false, false, false, false}}, {1, 3, {false, false, true, true}},
        {3, 3, {true, true, false, false}},   {2, 3, {true, true, true, true}},
        {0, 3, {true, true, true, true}},     {4, 3, {true, true, true, true}},  // unchanged
        {1, 0, {true, true, true, true}},                                        // unchanged
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.page << " of " << c.pageCount);
        common::UpdatePagingButtons(c.page, c.pageCount, buttons);
        EXPECT_EQ(first.isEnabled(), c.enabled[0]);
        EXPECT_EQ(previous.isEnabled(), c.enabled[1]);
        EXPECT_EQ(next.isEnabled(), c.enabled[2]);
        EXPECT_EQ(last.isEnabled(), c.enabled[3]);
    }
}

}  // namespace
