// Order entry through the main window's buttons: add, save, delete ticked, clear and
// their effect on data\rebptmp.db.
#include "desk/orders/order_entry.h"
#include "common/db/ado_connection.h"
#include "desk/state/desk_state.h"
#include "report/viewer.h"
#include "tests/desk/orders/desk_fixture.h"

#include <sqlite3.h>
#include <QCursor>
#include <QGuiApplication>
#include <chrono>

namespace {

constexpr int kTickColumn = 1;
constexpr int kNameColumn = 3;

// PreparedCopies turns the typed copies into the text the desk stores, and StoredCopies turns that
// into the number kept, or into nothing when the order is refused. Empty, zero, negative and
// non-numeric text becomes "1". Text that starts with a number is kept as typed and stands or
// falls on its value: "1e1" stores 10, "2.50" is a fraction and is refused, and "2147483648" is
// one past the int range and is refused.
TEST(OrderEntryRules, CopiesRule)
{
    struct {
        const char* typed;
        const char* prepared;
        std::optional<int> stored;
    } const cases[] = {
        {"", "1", 1},
        {"0", "1", 1},
        {"-2", "1", 1},
        {"x", "1", 1},
        {"3", "3", 3},
        {" 3", " 3", 3},
        {"+4", "+4", 4},
        {"2x", "2x", {}},
        {"1 where 1=1 --", "1 where 1=1 --", {}},
        {"2.5", "2.5", {}},
        {"00", "1", 1},
        {"\t3 ", "\t3 ", 3},
        {"0000000003", "0000000003", 3},
        {"99999999999", "99999999999", {}},
        // A whole number in any notation is that number; a fraction is refused.
        {"3.0", "3.0", 3},
        {"1e1", "1e1", 10},
        {"1.5E1", "1.5E1", 15},
        {"2.", "2.", 2},
        {"2.50", "2.50", {}},
        {"1e-1", "1e-1", {}},
        {"1e", "1e", {}},
        {"1e10", "1e10", {}},
        {"2147483647.0", "2147483647.0", 2147483647},
        {"2147483648", "2147483648", {}},
        {"1.0e2x", "1.0e2x", {}},
    };
    for (const auto& copies : cases) {
        SCOPED_TRACE(copies.typed);
        EXPECT_EQ(desk::orders::PreparedCopies(copies.typed), copies.prepared);
        // The two calls are chained, so every case also checks what StoredCopies makes of the text
        // PreparedCopies returned.
        EXPECT_EQ(desk::orders::StoredCopies(desk::orders::PreparedCopies(copies.typed)), copies.stored);
    }
}

TEST_F(DeskTest, AddWithEmptyBoxesStoresAnEmptyOrderListedUnderAllAndNotPrinted)
{
    InsertOrders({"甲"});
    StartDesk();
    ClickCell(0, kTickColumn);
    for (const char* control : {"编辑框_收件信息_收件人姓名", "编辑框_收件信息_详细地址", "编辑框_打印份数"}) {
        Type(control, "");
    }
    Click("按钮_添加新条目");
    const std::vector<StoredOrder> orders = Orders();
    ASSERT_EQ(orders.size(), 2u);
    EXPECT_EQ(orders[1].hid, 2);
    EXPECT_EQ(orders[1].hbname, "");
    EXPECT_EQ(orders[1].hpnum, 1);
    EXPECT_EQ(orders[1].hprinted, std::nullopt);
    // "hkey IS NULL" evaluates to 1 only when the new row's key is NULL rather than an empty
    // string.
    EXPECT_EQ(Column(2, "hkey IS NULL"), "1");
    EXPECT_EQ(ListedIds(), (std::vector<int>{1, 2}));
    EXPECT_EQ(state_.TickedOrders, std::vector<int>{1});
    // Filter 1 lists unprinted orders. The new row's hprinted is NULL, and it still appears under
    // that filter as well as under "all".
    Choose("组合框_显示数据", 1);
    EXPECT_EQ(ListedIds(), (std::vector<int>{1, 2}));
}

TEST_F(DeskTest, AddStoresTheTextsAsTypedAndCopiesByTheRule)
{
    StartDesk();
    struct {
        const char* copies;
        std::optional<int> stored;  // nothing: no order added
    } const cases[] = {{"", 1},    {"0", 1},   {"-2", 1},   {"x", 1},   {"3", 3},
                       {"2x", {}}, {"3.0", 3}, {"1e1", 10}, {"2.5", {}}};
    // The apostrophes check that the typed texts reach the database as typed and do not end the
    // statement early.
    Type("编辑框_收件信息_收件人姓名", "O'Neil");
    Type("编辑框_收件信息_详细地址", "天河路 '1' 号");
    Type("组合框_收件信息_省", "广东");
    Type("编辑框_收件信息_订单详情", "衬衫");
    // All cases add rows to the same table, so the newest row is orders.back(). A refused copies
    // value must leave the row count unchanged, and the next case then starts from that count.
    for (const auto& copies : cases) {
        SCOPED_TRACE(copies.copies);
        const std::size_t before = Orders().size();
        Type("编辑框_打印份数", copies.copies);
        Click("按钮_添加新条目");
        const std::vector<StoredOrder> orders = Orders();
        if (!copies.stored) {
            EXPECT_EQ(orders.size(), before);
            continue;
        }
        ASSERT_EQ(orders.size(), before + 1);
        EXPECT_EQ(orders.back().hpnum, copies.stored);
        EXPECT_EQ(orders.back().hbname, "O'Neil");
        EXPECT_EQ(orders.back().hbaddress, "天河路 '1' 号");
        EXPECT_EQ(Column(orders.back().hid, "hbstate"), "广东");
        EXPECT_EQ(Column(orders.back().hid, "hgoods"), "衬衫");
    }
    // Each successful add refreshes the list, so at the end the list shows exactly as many rows as
    // the table holds.
    EXPECT_EQ(ListedIds().size(), Orders().size());
}

TEST_F(DeskTest, SaveChangesOnlyTheEditedColumnsOfTheClickedOrder)
{
    InsertOrders({"甲", "乙", "丙"});
    // Sets columns that no edit box shows, so the loop below can prove that a save leaves them
    // alone.
    Sql("UPDATE bpt SET hexpno='E1', hprinted=1, hseller_memo='m', hbuyer_message='b' WHERE hid=2");
    StartDesk();
    ClickCell(1, kNameColumn);
    Type("编辑框_收件信息_收件人姓名", "乙'改");
    Type("编辑框_打印份数", "4");
    Click("按钮_保存修改");
    EXPECT_EQ(Column(2, "hbname"), "乙'改");
    EXPECT_EQ(Column(2, "hpnum"), "4");
    // The address and key are the values InsertOrders stored for 乙. The address was not edited, so
    // it must come back unchanged.
    EXPECT_EQ(Column(2, "hbaddress"), "乙路1号");
    for (const auto& [column, value] : std::vector<std::pair<std::string, std::string>>{
             {"hexpno", "E1"}, {"hprinted", "1"}, {"hkey", "k-乙"}, {"hseller_memo", "m"}, {"hbuyer_message", "b"}}) {
        EXPECT_EQ(Column(2, column), value) << column;
    }
    EXPECT_EQ(Column(1, "hbname"), "甲");
    EXPECT_EQ(Column(3, "hbname"), "丙");
    // The same order stays selected after the refresh.
    EXPECT_EQ(Viewer()->SelRowNo(), 1);
}

TEST_F(DeskTest, SaveThatCannotStoreTheCopiesChangesNothing)
{
    InsertOrders({"甲", "乙"});
    StartDesk();
    for (const char* copies : {"2x", "1 where 1=1 --", "1,hprinted=1"}) {
        SCOPED_TRACE(copies);
        ClickCell(0, kNameColumn);
        Type("编辑框_收件信息_收件人姓名", "改");
        Type("编辑框_打印份数", copies);
        Click("按钮_保存修改");
        EXPECT_EQ(Column(1, "hbname"), "甲");
        EXPECT_EQ(Column(2, "hbname"), "乙");
        EXPECT_EQ(Column(1, "hprinted"), "0");
    }
}

// A failed add or save changes nothing, says why under "信息：" and leaves the typed
// texts in the boxes: copies that are not a whole number, a database that another
// program keeps locked beyond the wait, a database that cannot be written.
TEST_F(DeskTest, FailedAddOrSaveSaysWhyAndKeepsTheTypedTexts)
{
    enum class Fault { Copies, Locked, ReadOnly };
    struct {
        Fault fault;
        const char* button;
        const char* message;
    } const cases[] = {
        {Fault::Copies, "按钮_保存修改", "订单未保存：打印份数必须是整数。"},
        {Fault::Copies, "按钮_添加新条目", "订单未保存：打印份数必须是整数。"},
        {Fault::Locked, "按钮_保存修改", "订单未保存：数据库正忙或无法写入，请稍后再试。"},
        {Fault::Locked, "按钮_添加新条目", "订单未保存：数据库正忙或无法写入，请稍后再试。"},
        {Fault::ReadOnly, "按钮_保存修改", "订单未保存：数据库正忙或无法写入，请稍后再试。"},
        {Fault::ReadOnly, "按钮_添加新条目", "订单未保存：数据库正忙或无法写入，请稍后再试。"},
    };
    InsertOrders({"甲"});
    StartDesk();
    common::db::AdoConnection& orders = state_.OrdersConnection();
    const std::string file = dir_.File("data\\rebptmp.db");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " " + std::to_string(static_cast<int>(c.fault)));
        // holder stays null unless the case is Locked; sqlite3_close accepts a null handle and
        // does nothing with it.
        sqlite3* holder = nullptr;
        if (c.fault == Fault::Locked) {
            ASSERT_EQ(sqlite3_open(file.c_str(), &holder), SQLITE_OK);
            // BEGIN IMMEDIATE takes the write lock on a second connection, so the desk's write
            // finds the database busy. The 1-second timeout keeps each Locked case short, and it
            // stays set for the cases that follow.
            ASSERT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
            ASSERT_TRUE(orders.SetTimeout(1, true));
        }
        if (c.fault == Fault::ReadOnly) {
            // Reopens the desk's own connection in read mode. It stays read-only for the next
            // ReadOnly case and until it is reopened after the loop.
            orders.Close();
            ASSERT_TRUE(orders.SetMode(platform::ado::Connection::kModeRead));
            ASSERT_TRUE(orders.OpenAccess(file));
        }
        ClickCell(0, kNameColumn);
        // Cleared after the click, so that only the box raised by the button under test is
        // counted.
        boxes_.boxes.clear();
        Type("编辑框_收件信息_收件人姓名", "改");
        Type("编辑框_打印份数", c.fault == Fault::Copies ? "2x" : "2");
        Click(c.button);
        // Released before the assertions, so that a failing ASSERT cannot return from the test
        // with the lock still held.
        sqlite3_close(holder);

        ASSERT_EQ(boxes_.boxes.size(), 1u);
        EXPECT_EQ(Utf8(boxes_.boxes[0].text), c.message);
        EXPECT_EQ(Utf8(boxes_.boxes[0].title), "信息：");
        EXPECT_EQ(boxes_.boxes[0].buttons, platform::Buttons::Ok);
        ASSERT_EQ(Orders().size(), 1u);
        EXPECT_EQ(Column(1, "hbname"), "甲");
        EXPECT_EQ(Text("编辑框_收件信息_收件人姓名"), "改");
        EXPECT_EQ(Text("编辑框_打印份数"), c.fault == Fault::Copies ? "2x" : "2");
    }
    // Once the database can be written again the same texts are saved, without a box.
    orders.Close();
    ASSERT_TRUE(orders.SetMode(0));
    ASSERT_TRUE(orders.OpenAccess(file));
    ClickCell(0, kNameColumn);
    boxes_.boxes.clear();
    Type("编辑框_收件信息_收件人姓名", "改");
    // No copies are typed here; the box still holds "2" from the last case.
    Click("按钮_保存修改");
    EXPECT_EQ(Column(1, "hbname"), "改");
    EXPECT_TRUE(boxes_.boxes.empty());
}

// Saving while another program holds the database exclusively (it blocks the list's
// reads too): the connection's own 30-s timeouts would freeze the window for a minute;
// the action waits once, at most 10 s in all, under the busy cursor, then says why.
TEST_F(DeskTest, SaveIntoAHeldDatabaseWaitsAtMostTenSecondsUnderTheBusyCursor)
{
    struct CursorAtBox : platform::RecordingMessageBoxes {
        platform::Answer Show(const std::string& text, const std::string& title, platform::Buttons buttons) override
        {
            const QCursor* cursor = QGuiApplication::overrideCursor();
            shapes.push_back(cursor != nullptr ? cursor->shape() : Qt::ArrowCursor);
            return RecordingMessageBoxes::Show(text, title, buttons);
        }
        std::vector<Qt::CursorShape> shapes;
    } boxes;
    const platform::ScopedMessageBoxes scoped(boxes);
    InsertOrders({"甲"});
    StartDesk();
    // Confirms the connection starts with the 30-second timeout that the action's own 10-second
    // limit must cut short.
    ASSERT_EQ(state_.OrdersConnection().Timeout(true), 30);
    ClickCell(0, kNameColumn);
    Type("编辑框_收件信息_收件人姓名", "改");
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(dir_.File("data\\rebptmp.db").c_str(), &holder), SQLITE_OK);
    // BEGIN EXCLUSIVE locks out the desk's reads as well as its writes, so the list refresh after
    // the save would block too.
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

    const auto start = std::chrono::steady_clock::now();
    Click("按钮_保存修改");
    const auto frozen = std::chrono::steady_clock::now() - start;
    sqlite3_close(holder);

    // The 9-to-12-second window allows timer slack on either side of the 10-second cap.
    EXPECT_GE(frozen, std::chrono::seconds(9));
    EXPECT_LT(frozen, std::chrono::seconds(12));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(Utf8(boxes.boxes[0].text), "订单未保存：数据库正忙或无法写入，请稍后再试。");
    EXPECT_EQ(boxes.shapes, std::vector<Qt::CursorShape>{Qt::WaitCursor});
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(Column(1, "hbname"), "甲");
}

TEST_F(DeskTest, SaveWithNoRowClickedSinceTheQueryDoesNothing)
{
    InsertOrders({"甲"});
    StartDesk();
    ClickCell(0, kNameColumn);
    // The query refreshes the list and drops the selection, so no row is chosen when the save
    // runs.
    Click("按钮_查询");
    Type("编辑框_收件信息_收件人姓名", "改");
    Click("按钮_保存修改");
    EXPECT_EQ(Column(1, "hbname"), "甲");
}

TEST_F(DeskTest, SelectionFollowsTheOrderWhenRowsAboveItGo)
{
    InsertOrders({"1", "2", "3", "4", "5", "6", "7", "8"});
    StartDesk();
    ClickCell(5, kNameColumn);  // hid 6
    EXPECT_EQ(Text("编辑框_收件信息_收件人姓名"), "6");
    // Another program removes two orders above it; the desk then refreshes keeping the row.
    Sql("DELETE FROM bpt WHERE hid IN (1, 2)");
    // The add refreshes the list, and the refresh keeps hid 6 selected. The list is now 3, 4, 5,
    // 6, 7, 8, 9, so hid 6 sits at row index 3.
    Click("按钮_添加新条目");
    EXPECT_EQ(Viewer()->SelRowNo(), 3);
    Type("编辑框_收件信息_收件人姓名", "6改");
    Click("按钮_保存修改");
    EXPECT_EQ(Column(6, "hbname"), "6改");
    // hid 8 now sits at row index 5, where hid 6 was when it was clicked. This shows the save
    // follows the order's id and not the old row number.
    EXPECT_EQ(Column(8, "hbname"), "8");

    // When the selected order is gone, no row stays selected and a save does nothing.
    Sql("DELETE FROM bpt WHERE hid=6");
    Click("按钮_添加新条目");
    // hid 6 has been deleted, so the refresh finds no row to keep and the selection becomes -1.
    EXPECT_EQ(Viewer()->SelRowNo(), -1);
    Type("编辑框_收件信息_收件人姓名", "不应保存");
    Click("按钮_保存修改");
    for (const StoredOrder& order : Orders()) {
        EXPECT_NE(order.hbname, "不应保存");
    }
}

TEST_F(DeskTest, DeleteTickedRemovesTheTickedOrdersOnly)
{
    InsertOrders({"1", "2", "3", "4", "5"});
    StartDesk();
    Click("按钮_删除选中");
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(Utf8(boxes_.boxes[0].text), "请勾选需要删除的数据！");
    EXPECT_EQ(Utf8(boxes_.boxes[0].title), "信息：");
    EXPECT_EQ(Orders().size(), 5u);

    for (const int row : {1, 3, 4}) {
        // Rows 1, 3 and 4 hold hids 2, 4 and 5.
        ClickCell(row, kTickColumn);
    }
    // One of the ticked orders is removed meanwhile; the other two still go.
    Sql("DELETE FROM bpt WHERE hid=4");
    Click("按钮_删除选中");
    std::vector<int> left;
    for (const StoredOrder& order : Orders()) {
        left.push_back(order.hid);
    }
    EXPECT_EQ(left, (std::vector<int>{1, 3}));
    EXPECT_EQ(ListedIds(), left);
    EXPECT_TRUE(state_.TickedOrders.empty());
    EXPECT_EQ(boxes_.boxes.size(), 1u);
}

TEST_F(DeskTest, ClearAsksAndRequeriesWhateverTheAnswer)
{
    InsertOrders({"1", "2", "3"});
    StartDesk();
    ClickCell(0, kTickColumn);
    // One scripted answer per clear: No for the first click, Yes for the second.
    boxes_.script = {platform::Answer::No, platform::Answer::Yes};
    Click("按钮_清空数据库");
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(Utf8(boxes_.boxes[0].text), "清空批量自由打印数据库不可恢复，是否继续？");
    EXPECT_EQ(Utf8(boxes_.boxes[0].title), "提示:");
    EXPECT_EQ(boxes_.boxes[0].buttons, platform::Buttons::YesNo);
    EXPECT_EQ(Orders().size(), 3u);
    // Even though the answer was No, the list is requeried and the tick on hid 1 is lost.
    EXPECT_TRUE(state_.TickedOrders.empty());

    Click("按钮_清空数据库");
    EXPECT_TRUE(Orders().empty());
    EXPECT_TRUE(ListedIds().empty());
    // Ids are never reused after a clear.
    Click("按钮_添加新条目");
    ASSERT_EQ(Orders().size(), 1u);
    // The three cleared orders held hids 1 to 3, and the new order gets 4.
    EXPECT_EQ(Orders()[0].hid, 4);
}

}  // namespace
