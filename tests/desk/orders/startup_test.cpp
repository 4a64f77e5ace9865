// The start sequence: the messages for missing databases, in order, and the start
// that stops when the skin engine fails.
#include "common/db/ado_connection.h"
#include "desk/state/desk_state.h"
#include "platform/class_registry.h"
#include "platform/gbk.h"
#include "platform/skin.h"
#include "report/class_ids.h"
#include "tests/desk/orders/desk_fixture.h"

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
        EXPECT_FALSE(lastError.empty());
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
    [](const testing::TestParamInfo<MissingCase>& info) { return std::string(info.param.name); });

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
