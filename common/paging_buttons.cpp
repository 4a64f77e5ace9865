/*
 * Enables or disables up to four optional paging buttons from the page number and page count, then
 * processes pending events so the change shows at once.
 */
#include "common/paging_buttons.h"

#include <QCoreApplication>
#include <QWidget>
#include <utility>

namespace common {

void UpdatePagingButtons(int page, int pageCount, const PagingButtons& buttons)
{
    auto set = [&buttons](bool first, bool previous, bool next, bool last) {
        const std::pair<QWidget*, bool> states[] = {{buttons.firstPage, first},
                                                    {buttons.previousPage, previous},
                                                    {buttons.nextPage, next},
                                                    {buttons.lastPage, last}};
        for (const auto& [widget, enabled] : states) {
            if (widget) {
                widget->setEnabled(enabled);
            }
        }
    };
    // Branches are tried in order. With pageCount 5: page 1 enables next and last, page 5 enables
    // first and previous, and page 3 enables all four. Page 6 or a pageCount of 0 matches no
    // branch.
    if (pageCount == 1) {
        set(false, false, false, false);
    } else if (pageCount > 1 && page == 1) {
        set(false, false, true, true);
    } else if (pageCount > 1 && page == pageCount) {
        set(true, true, false, false);
    } else if (pageCount > 1 && page < pageCount) {
        set(true, true, true, true);
    }
    // This runs even when no branch matched, and other queued handlers may run inside this call.
    QCoreApplication::processEvents();
}

}  // namespace common
