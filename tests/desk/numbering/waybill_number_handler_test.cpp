/*
 * Checks the handler that writes waybill numbers into the orders of a SQLite order file. The
 * fixture fills table bpt with three orders and can add a trigger that aborts every update of one
 * order. It reads the stored numbers back through its own sqlite handle. NumberTickedOrders and
 * StoreWaybillNumber are called directly first, then the main window's rule box, start box and
 * submit button are driven, with message boxes recorded instead of shown. The fixture connection
 * orders_ is closed before a window opens its own connection to the same file.
 */
#include "desk/numbering/waybill_number_handler.h"
#include "common/db/ado_connection.h"
#include "common/report_registration.h"
#include "desk/app/main_window.h"
#include "desk/state/desk_state.h"
#include "platform/gbk.h"
#include "platform/message_box.h"
#include "report/viewer.h"
#include "tests/support/case_names.h"
#include "tests/support/temp_program_directory.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <map>
#include <string>
#include <vector>

namespace {

// Orders 5, 9 and 12 of a copy of the shipped order database, each with the waybill
// number "old"; optionally a trigger that makes every update of one order fail.
class WaybillNumberRunTest : public testing::Test {
protected:
    // A zero id means no refusing trigger, so every test starts with all three orders updatable.
    void SetUp() override { PrepareOrders(0); }
    void TearDown() override { orders_.Close(); }

    void PrepareOrders(int failingHid)
    {
        // Closing first lets a second call, as in AFailedStoreDoesNotStopTheRun, rewrite the table
        // and reopen orders_ with the trigger already in place.
        orders_.Close();
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(DbPath().c_str(), &db), SQLITE_OK);
        std::string script =
            "DELETE FROM bpt;"
            "INSERT INTO bpt (hid, hbname, hexpno) VALUES (5, 'a', 'old'), (9, 'b', 'old'), (12, 'c', 'old');";
        // For example, PrepareOrders(9) adds a trigger that raises ABORT on any update of order 9,
        // so only that order's store fails.
        if (failingHid != 0) {
            script += "CREATE TRIGGER refuse_one BEFORE UPDATE ON bpt WHEN OLD.hid = " + std::to_string(failingHid) +
                      " BEGIN SELECT RAISE(ABORT, 'refused'); END;";
        }
        // EXPECT rather than ASSERT, so the raw handle is still closed when the script fails; the
        // sqlite message is printed with the failure.
        EXPECT_EQ(sqlite3_exec(db, script.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
        // A failed ASSERT here only returns from PrepareOrders, not from the calling test.
        ASSERT_TRUE(orders_.OpenAccess(DbPath()));
    }

    std::string DbPath() const { return dir_.File("data\\rebptmp.db"); }

    // Returns every order's hexpno keyed by hid, read through a separate handle, so it reflects
    // what reached the file.
    std::map<int, std::string> WaybillNumbers() const
    {
        std::map<int, std::string> numbers;
        sqlite3* db = nullptr;
        sqlite3_open(DbPath().c_str(), &db);
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, "SELECT hid, hexpno FROM bpt", -1, &statement, nullptr);
        while (sqlite3_step(statement) == SQLITE_ROW) {
            const auto* text = sqlite3_column_text(statement, 1);
            // A NULL hexpno becomes an empty string, so a cleared number compares equal to "".
            numbers[sqlite3_column_int(statement, 0)] = text != nullptr ? reinterpret_cast<const char*>(text) : "";
        }
        sqlite3_finalize(statement);
        sqlite3_close(db);
        return numbers;
    }

    testing_support::TempProgramDirectory dir_;
    common::db::AdoConnection orders_;
};

// One row of the table below: the rule and start passed in, the expected outcome, the full
// id-to-number map afterwards, and the tick list expected after the call.
struct RunCase {
    const char* name;
    desk::numbering::NumberingRule rule;
    std::string start;
    desk::numbering::WaybillRunOutcome outcome;
    std::map<int, std::string> numbers;
    std::vector<int> ticksAfter;
};

class WaybillRunCaseTest : public WaybillNumberRunTest, public testing::WithParamInterface<RunCase> {};

// Orders ticked 12, 5, 9 are numbered in ascending id order and the tick list stays
// sorted; a short or uncountable start changes nothing; the reverse rule stops at zero.
TEST_P(WaybillRunCaseTest, NumbersTheTickedOrdersInIdOrder)
{
    const RunCase& c = GetParam();
    // Deliberately unsorted, so a case can show whether the call sorted the list in place.
    std::vector<int> ticks{12, 5, 9};
    EXPECT_EQ(desk::numbering::NumberTickedOrders(orders_, c.rule, c.start, ticks), c.outcome);
    EXPECT_EQ(WaybillNumbers(), c.numbers);
    EXPECT_EQ(ticks, c.ticksAfter);
}

// Expected tick list when a run is refused before any order is numbered.
const std::vector<int> kUnsorted{12, 5, 9};
const std::vector<int> kSorted{5, 9, 12};
// All three orders still hold the fixture's "old" number.
const std::map<int, std::string> kUntouched{{5, "old"}, {9, "old"}, {12, "old"}};

// Traced: Sequential from "000998" gives order 5 "000998", 9 "000999", 12 "001000", keeping six
// digits across the carry. "12345" is numbered but "1234" comes back TooShort. With Reverse from
// "00001", order 5 gets "00001" and 9 "00000"; the next step would go below zero, so 12 keeps
// "old" and the outcome is StoppedAtZero.
INSTANTIATE_TEST_SUITE_P(
    Cases, WaybillRunCaseTest,
    testing::Values(RunCase{"SequentialInIdOrder",
                            desk::numbering::NumberingRule::Sequential,
                            "000998",
                            desk::numbering::WaybillRunOutcome::Numbered,
                            {{5, "000998"}, {9, "000999"}, {12, "001000"}},
                            kSorted},
                    RunCase{"EmsInIdOrder",
                            desk::numbering::NumberingRule::Ems,
                            "EA123456785CN",
                            desk::numbering::WaybillRunOutcome::Numbered,
                            {{5, "EA123456785CN"}, {9, "EA123456799CN"}, {12, "EA123456808CN"}},
                            kSorted},
                    RunCase{"SequentialFiveDigits",
                            desk::numbering::NumberingRule::Sequential,
                            "12345",
                            desk::numbering::WaybillRunOutcome::Numbered,
                            {{5, "12345"}, {9, "12346"}, {12, "12347"}},
                            kSorted},
                    RunCase{"SequentialTooShort", desk::numbering::NumberingRule::Sequential, "1234",
                            desk::numbering::WaybillRunOutcome::TooShort, kUntouched, kUnsorted},
                    RunCase{"SequentialLettersRefused", desk::numbering::NumberingRule::Sequential, "AB12345",
                            desk::numbering::WaybillRunOutcome::Refused, kUntouched, kUnsorted},
                    RunCase{"ZjsCheckNineRefused", desk::numbering::NumberingRule::Zjs, "12345679",
                            desk::numbering::WaybillRunOutcome::Refused, kUntouched, kUnsorted},
                    RunCase{"ReverseStopsAtZero",
                            desk::numbering::NumberingRule::Reverse,
                            "00001",
                            desk::numbering::WaybillRunOutcome::StoppedAtZero,
                            {{5, "00001"}, {9, "00000"}, {12, "old"}},
                            kSorted}),
    testing_support::CaseName());

// Order 9 is refused by the trigger, yet the run reports Numbered and order 12 still gets
// "001000", the third number, so positions do not shift after a failure.
TEST_F(WaybillNumberRunTest, AFailedStoreDoesNotStopTheRun)
{
    PrepareOrders(9);
    std::vector<int> ticks{12, 5, 9};
    EXPECT_EQ(desk::numbering::NumberTickedOrders(orders_, desk::numbering::NumberingRule::Sequential, "000998", ticks),
              desk::numbering::WaybillRunOutcome::Numbered);
    EXPECT_EQ(WaybillNumbers(), (std::map<int, std::string>{{5, "000998"}, {9, "old"}, {12, "001000"}}));
}

// The number is a bound value: a quote is stored as typed, an empty number clears.
TEST_F(WaybillNumberRunTest, StoresANumberAsTyped)
{
    // A spliced quote would break an SQL text, so storing "12'34" unchanged shows the value is
    // bound.
    desk::numbering::StoreWaybillNumber(orders_, 5, "12'34");
    desk::numbering::StoreWaybillNumber(orders_, 9, "");
    EXPECT_EQ(WaybillNumbers(), (std::map<int, std::string>{{5, "12'34"}, {9, ""}, {12, "old"}}));
}

// The button on the main window: the trimmed start goes back into the box, the chosen
// rule numbers the ticked orders, and an uncountable start gets a message.
TEST_F(WaybillNumberRunTest, SubmitButtonRunsTheChosenRule)
{
    // The window's state opens its own OrdersConnection on the same file below.
    orders_.Close();
    platform::RecordingMessageBoxes boxes;
    platform::ScopedMessageBoxes scoped(boxes);
    desk::app::MainWindow window;
    desk::state::DeskState& state = window.State();
    ASSERT_TRUE(state.OrdersConnection().OpenAccess(DbPath()));
    QComboBox* rule = window.Controls().numberingRule;
    QLineEdit* start = window.Controls().startNumber;
    QPushButton* submit = window.Controls().submitNumbers;
    ASSERT_TRUE(rule && start && submit);
    // The combo's index equals the NumberingRule value; the window starts on Manual.
    EXPECT_EQ(rule->currentIndex(), static_cast<int>(desk::numbering::NumberingRule::Manual));

    state.TickedOrders = {12, 5, 9};
    rule->setCurrentIndex(static_cast<int>(desk::numbering::NumberingRule::Sequential));
    // The spaces are trimmed and written back into the box; the letters make the start
    // uncountable, so nothing is stored and one box is shown.
    start->setText(QStringLiteral("  AB12345 "));
    submit->click();
    EXPECT_EQ(start->text(), QStringLiteral("AB12345"));
    EXPECT_EQ(WaybillNumbers(), kUntouched);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    // The recorded text is GBK, so it is converted before comparing with the UTF-8 literal.
    EXPECT_EQ(platform::GbkToUtf8(boxes.boxes[0].text), "起始单号格式不正确，请检查后重新输入。");
    EXPECT_EQ(boxes.boxes[0].title, platform::DefaultMessageTitle());

    // The leading space is trimmed again; this start counts, so all three orders are numbered, the
    // state's tick list ends up sorted, and no further box appears.
    start->setText(QStringLiteral(" 000998"));
    submit->click();
    EXPECT_EQ(WaybillNumbers(), (std::map<int, std::string>{{5, "000998"}, {9, "000999"}, {12, "001000"}}));
    EXPECT_EQ(state.TickedOrders, kSorted);
    EXPECT_EQ(boxes.boxes.size(), 1u);

    // The reverse rule stops at zero and says that the last order got no number.
    rule->setCurrentIndex(static_cast<int>(desk::numbering::NumberingRule::Reverse));
    start->setText(QStringLiteral("00001"));
    submit->click();
    // Orders 5 and 9 are overwritten by the reverse run, while order 12 keeps "001000" from the
    // previous run and a second box reports the stop.
    EXPECT_EQ(WaybillNumbers(), (std::map<int, std::string>{{5, "00001"}, {9, "00000"}, {12, "001000"}}));
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(platform::GbkToUtf8(boxes.boxes[1].text), "单号已减到0，其余勾选的订单未分配单号。");
}

// The single-order rule on the started desk: the typed number, also an empty one, goes
// into the selected order only; without a selected order nothing is stored.
TEST_F(WaybillNumberRunTest, ManualRuleStoresIntoTheSelectedOrderOnly)
{
    // This test needs the report engine and designer registered and OnCreated run, so that the
    // order list viewer exists.
    orders_.Close();
    ASSERT_TRUE(common::RegisterReportEngine());
    ASSERT_TRUE(common::RegisterReportDesigner());
    platform::RecordingMessageBoxes boxes;
    platform::ScopedMessageBoxes scoped(boxes);
    {
        desk::app::MainWindow window;
        desk::state::DeskState& state = window.State();
        state.CreateReportObjects();
        window.OnCreated();
        // These ticks are left alone by the manual rule: neither numbered nor sorted.
        state.TickedOrders = {12, 5};
        report::Viewer* viewer = state.OrderListViewer();
        ASSERT_NE(viewer, nullptr);
        QLineEdit* start = window.Controls().startNumber;
        QPushButton* submit = window.Controls().submitNumbers;
        ASSERT_TRUE(start && submit);

        // Row 1 of the list is order 9 here, so only order 9 receives the number.
        viewer->SetSelRowNo(1);
        start->setText(QStringLiteral(" 1 "));  // no length limit on this road
        // The spaces are trimmed and the one-digit "1" is accepted.
        submit->click();
        EXPECT_EQ(WaybillNumbers(), (std::map<int, std::string>{{5, "old"}, {9, "1"}, {12, "old"}}));
        // Storing does not move the list selection.
        EXPECT_EQ(viewer->SelRowNo(), 1);

        // An empty box clears the selected order's number instead of being refused.
        start->clear();
        submit->click();
        EXPECT_EQ(WaybillNumbers(), (std::map<int, std::string>{{5, "old"}, {9, ""}, {12, "old"}}));

        // With no selected row, the click stores nothing and shows no message.
        viewer->SetSelRowNo(-1);
        start->setText(QStringLiteral("SF0001"));
        submit->click();
        EXPECT_EQ(WaybillNumbers(), (std::map<int, std::string>{{5, "old"}, {9, ""}, {12, "old"}}));
        EXPECT_EQ(state.TickedOrders, (std::vector<int>{12, 5}));  // not sorted on this road
        EXPECT_TRUE(boxes.boxes.empty());
    }
}

}  // namespace
