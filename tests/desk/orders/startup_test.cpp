// The start sequence: the messages for missing databases, in order, and the start
// that stops when the skin engine fails.
#include "common/db/ado_connection.h"
#include "desk/state/desk_state.h"
#include "platform/class_registry.h"
#include "platform/gbk.h"
#include "platform/native_path.h"
#include "platform/skin.h"
#include "report/class_ids.h"
#include "tests/desk/orders/desk_fixture.h"
#include "tests/support/case_names.h"
#include "tests/support/read_only_files.h"

#include <sqlite3.h>
#include <filesystem>

namespace {

constexpr const char* kSenderMessage = "资料数据库连接异常1000!\r\n";
constexpr const char* kOrdersMessage = "资料数据库连接异常1061!\r\n";

enum class Db { Sender, Orders };

struct MissingCase {
    const char* name;
    std::vector<const char*> missing;
    std::vector<Db> messages;  // each message: its text, then that connection's last error
};

void PrintTo(const MissingCase& missingCase, std::ostream* out)
{
    *out << missingCase.name;
}

class MissingDatabaseTest : public DeskTest, public testing::WithParamInterface<MissingCase> {};

TEST_P(MissingDatabaseTest, MessagesComeInOrderAndTheFilesStayMissing)
{
    const MissingCase& start = GetParam();
    InsertOrders({"甲", "乙"});
    for (const char* file : start.missing) {
        std::filesystem::remove(dir_.File(file));
    }
    StartDesk();
    ASSERT_EQ(boxes_.boxes.size(), start.messages.size());
    for (std::size_t i = 0; i < start.messages.size(); ++i) {
        const bool sender = start.messages[i] == Db::Sender;
        const std::string lastError = (sender ? state_.SenderConnection() : state_.OrdersConnection()).LastError();
        // The cause in Chinese first, the engine's own text after it.
        EXPECT_EQ(lastError.rfind(platform::Utf8ToGbk("找不到数据库文件。\r\nCould not find file"), 0), 0u)
            << Utf8(lastError);
        EXPECT_EQ(boxes_.boxes[i].text, platform::Utf8ToGbk(sender ? kSenderMessage : kOrdersMessage) + lastError);
        EXPECT_EQ(Utf8(boxes_.boxes[i].title), "信息：");
        EXPECT_EQ(boxes_.boxes[i].buttons, platform::Buttons::Ok);
    }
    for (const char* file : start.missing) {
        EXPECT_FALSE(std::filesystem::exists(dir_.File(file))) << file;
    }
    // The list reads the orders through its own connection whenever their file exists.
    const bool ordersThere = std::filesystem::exists(dir_.File("data\\rebptmp.db"));
    const std::vector<int> listed = ordersThere ? std::vector<int>{1, 2} : std::vector<int>{};
    EXPECT_EQ(ListedIds(), listed);
    EXPECT_EQ(state_.OrdersConnection().IsOpen(), ordersThere);
}

INSTANTIATE_TEST_SUITE_P(
    Starts, MissingDatabaseTest,
    testing::Values(MissingCase{"both_present", {}, {}}, MissingCase{"sender_missing", {"data\\db.db"}, {Db::Sender}},
                    MissingCase{"orders_missing", {"data\\rebptmp.db"}, {Db::Orders}},
                    MissingCase{"both_missing", {"data\\db.db", "data\\rebptmp.db"}, {Db::Sender, Db::Orders}}),
    testing_support::CaseName());

// Order data that nobody may change, in a folder where nothing can be made, as a shop
// that locks its files down has it (files an earlier version left in write-ahead mode):
// the desk starts without a message and lists the orders; a save says it was not made.
TEST_F(DeskTest, ReadOnlyOrderDataIsListedWithoutAMessage)
{
    InsertOrders({"甲", "乙"});
    for (const char* file : {"data\\db.db", "data\\rebptmp.db"}) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(dir_.File(file).c_str(), &db), SQLITE_OK);
        sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    {
        const testing_support::ReadOnlyFiles readOnly(
            {dir_.File("data\\db.db"), dir_.File("data\\rebptmp.db"), dir_.File("data")});
        if (!readOnly.Works()) {
            GTEST_SKIP() << "files cannot be made read-only here";
        }
        StartDesk();
        EXPECT_TRUE(boxes_.boxes.empty()) << (boxes_.boxes.empty() ? "" : Utf8(boxes_.boxes[0].text));
        EXPECT_EQ(ListedIds(), (std::vector<int>{1, 2}));
        ClickCell(0, 3);
        Type("编辑框_收件信息_收件人姓名", "改");
        Click("按钮_保存修改");
        ASSERT_EQ(boxes_.boxes.size(), 1u);
        EXPECT_EQ(Utf8(boxes_.boxes[0].text), "订单未保存：数据库正忙或无法写入，请稍后再试。");
        window_.reset();
    }
    EXPECT_EQ(Column(1, "hbname"), "甲");
}

// A program directory whose path holds ";", braces and a quote: the list reads the
// orders database that the path names.
TEST_F(DeskTest, AProgramDirectoryOfAnyNameListsItsOrders)
{
    InsertOrders({"甲", "乙"});
    const std::filesystem::path odd = std::filesystem::path(dir_.Path()) / "'a;Data Source=x;{b}" / "c";
    std::filesystem::create_directories(odd);
    for (const char* folder : {"data", "grs", "inc"}) {
        std::filesystem::copy(dir_.File(folder), odd / folder, std::filesystem::copy_options::recursive);
    }
    platform::SetProgramDirectoryOverride(platform::Utf8ToGbk(odd.string() + "/"));
    StartDesk();
    EXPECT_TRUE(boxes_.boxes.empty());
    EXPECT_EQ(ListedIds(), (std::vector<int>{1, 2}));
}

TEST_F(DeskTest, ClosingTheWindowForgetsTheOpenWorkbook)
{
    StartDesk();
    state_.WorkbookPath = "orders.csv";
    state_.WorkbookColumns = {"name", "address"};
    ASSERT_TRUE(state_.WorkbookConnection().OpenAccess(dir_.File("data\\rebptmp.db"), "", 0));
    window_->OnDestroying();
    EXPECT_EQ(state_.WorkbookPath, "");
    EXPECT_TRUE(state_.WorkbookColumns.empty());
    EXPECT_FALSE(state_.WorkbookConnection().IsOpen());
}

TEST_F(DeskTest, LauncherEndingTheDeskOpensNoDatabase)
{
    // With the engine's classes missing, the launcher registers them and asks for a restart.
    ASSERT_TRUE(platform::UnregisterClasses(report::kEngineClasses));
    StartDesk();
    EXPECT_EQ(state_.QuitAfterLauncher, 1);
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(Utf8(boxes_.boxes[0].text), "已完成组件注册，请重新启动打印软件。");
    EXPECT_FALSE(state_.OrdersConnection().IsOpen());
    EXPECT_FALSE(state_.SenderConnection().IsOpen());
    EXPECT_EQ(Viewer(), nullptr);
    EXPECT_FALSE(window_->isVisible());
}

TEST_F(DeskTest, FailedSkinEngineStopsTheStartAndTheButtonsStaySafe)
{
    InsertOrders({"甲"});
    platform::SetSkinEngineAvailable(false);
    StartDesk();
    platform::SetSkinEngineAvailable(true);
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(Utf8(boxes_.boxes[0].text), "初始化SUI界面引擎失败!");
    EXPECT_EQ(Utf8(boxes_.boxes[0].title), "信息：");
    EXPECT_EQ(Viewer(), nullptr);
    EXPECT_FALSE(state_.OrdersConnection().IsOpen());
    EXPECT_FALSE(state_.SenderConnection().IsOpen());
    EXPECT_TRUE(window_->isVisible());

    boxes_.defaultAnswer = platform::Answer::Yes;
    Type("编辑框_收件信息_收件人姓名", "乙");
    for (const char* button :
         {"按钮_查询", "按钮_添加新条目", "按钮_保存修改", "按钮_删除选中", "按钮_清空数据库", "按钮_刷新显示"}) {
        Click(button);
    }
    ASSERT_EQ(Orders().size(), 1u);
    EXPECT_EQ(Orders()[0].hbname, "甲");
}

}  // namespace
