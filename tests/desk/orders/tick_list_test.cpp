// The tick list kept in the order of ticking: changes of many orders at once give what
// changing them one at a time gives, a list of thousands of orders keeps the ticks
// made by hand first when all are ticked, and a search in such a list ticks and shows
// its rows whole.
#include "desk/orders/ticked_orders.h"
#include "desk/state/desk_state.h"
#include "tests/desk/orders/desk_fixture.h"

#include <algorithm>

namespace {

constexpr int kTickColumn = 1;
constexpr int kNameColumn = 3;

TEST(TickList, ManyAtOnceMatchOneAtATime)
{
    struct {
        const char* name;
        std::vector<int> ticks;
        std::vector<int> hids;
        std::vector<int> added;
        std::vector<int> removed;
    } const cases[] = {
        {"empty list", {}, {4, 2, 9}, {4, 2, 9}, {}},
        {"earlier ticks stay first", {7, 3}, {1, 3, 5, 7}, {7, 3, 1, 5}, {}},
        {"a hid given twice", {8}, {6, 6, 2}, {8, 6, 2}, {8}},
        {"removing closes the gaps", {5, 3, 9, 1}, {3, 1, 8}, {5, 3, 9, 1, 8}, {5, 9}},
        {"nothing given", {5, 3}, {}, {5, 3}, {5, 3}},
    };
    for (const auto& tickCase : cases) {
        SCOPED_TRACE(tickCase.name);
        std::vector<int> added = tickCase.ticks;
        std::vector<int> removed = tickCase.ticks;
        desk::orders::AddTickedOrders(added, tickCase.hids);
        desk::orders::RemoveTickedOrders(removed, tickCase.hids);
        EXPECT_EQ(added, tickCase.added);
        EXPECT_EQ(removed, tickCase.removed);

        std::vector<int> addedOneByOne = tickCase.ticks;
        std::vector<int> removedOneByOne = tickCase.ticks;
        for (const int hid : tickCase.hids) {
            desk::orders::AddTickedOrder(addedOneByOne, hid);
            desk::orders::RemoveTickedOrder(removedOneByOne, hid);
        }
        EXPECT_EQ(addedOneByOne, added);
        EXPECT_EQ(removedOneByOne, removed);
    }
}

TEST_F(DeskTest, TickAllOnThousandsOfOrdersKeepsTheTicksMadeByHandFirst)
{
    constexpr int kOrders = 3000;
    Sql("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(kOrders) +
        ") INSERT INTO bpt (hbname, hpnum, hprinted) SELECT 'o' || i, 1, 0 FROM n");
    StartDesk();
    ASSERT_EQ(ListedIds().size(), static_cast<size_t>(kOrders));

    // 2 is ticked, unticked and ticked again: it goes to the end.
    for (const int hid : {6, 2, 9, 2, 2}) {
        ClickCell(hid - 1, kTickColumn);
    }
    std::vector<int> expected{6, 9, 2};
    EXPECT_EQ(state_.TickedOrders, expected);

    ClickTitle(kTickColumn);
    for (int hid = 1; hid <= kOrders; ++hid) {
        if (std::find(expected.begin(), expected.end(), hid) == expected.end()) {
            expected.push_back(hid);
        }
    }
    EXPECT_EQ(state_.TickedOrders, expected);
    EXPECT_EQ(HeaderImage(), 2);

    // Every row now reads as ticked: a click on one unticks it.
    ClickCell(8, kTickColumn);
    expected.erase(std::find(expected.begin(), expected.end(), 9));
    EXPECT_EQ(state_.TickedOrders, expected);

    ClickTitle(kTickColumn);
    EXPECT_TRUE(state_.TickedOrders.empty());
    EXPECT_EQ(HeaderImage(), 1);
    ClickCell(4, kTickColumn);
    EXPECT_EQ(state_.TickedOrders, std::vector<int>{5});
}

TEST_F(DeskTest, SearchInThousandsOfLongOrdersTicksAndShowsTheFoundRowsWhole)
{
    // Every address is 60 Chinese characters and the order's number; every 500th
    // order's goods hold the keyword.
    constexpr int kOrders = 3000;
    Sql("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(kOrders) +
        ") INSERT INTO bpt (hbname, hbaddress, hgoods, hpnum, hprinted) SELECT 'o' || i, "
        "replace(hex(zeroblob(60)), '00', '长') || i || '号', CASE WHEN i % 500 = 0 THEN '特价' || i END, 1, 0 "
        "FROM n");
    StartDesk();
    ClickTitle(kTickColumn);
    ASSERT_EQ(state_.TickedOrders.size(), static_cast<size_t>(kOrders));

    Type("编辑框_搜索关键词", "特价");
    Click("按钮_查询");
    EXPECT_EQ(ListedIds(), (std::vector<int>{500, 1000, 1500, 2000, 2500, 3000}));
    EXPECT_TRUE(state_.TickedOrders.empty());
    EXPECT_EQ(HeaderImage(), 1);
    ClickCell(2, kTickColumn);
    ClickCell(0, kTickColumn);
    EXPECT_EQ(state_.TickedOrders, (std::vector<int>{1500, 500}));

    ClickCell(5, kNameColumn);
    EXPECT_EQ(Text("编辑框_收件信息_收件人姓名"), "o3000");
    std::string address;
    for (int i = 0; i < 60; ++i) {
        address += "长";
    }
    EXPECT_EQ(Text("编辑框_收件信息_详细地址"), address + "3000号");
    EXPECT_EQ(Text("编辑框_收件信息_订单详情"), "特价3000");
    EXPECT_EQ(state_.TickedOrders, (std::vector<int>{1500, 500}));

    Type("编辑框_搜索关键词", "");
    Click("按钮_查询");
    EXPECT_EQ(ListedIds().size(), static_cast<size_t>(kOrders));
    EXPECT_TRUE(state_.TickedOrders.empty());
}

}  // namespace
