// The desk started on a machine where the report classes are not registered and their
// registration fails: the user answers Yes to the reboot question, and the desk goes
// on without the report objects and without the order list's viewer. Every control
// must then stay safe, and the actions that do not need the list still reach the
// databases.
#include "common/db/ado_connection.h"
#include "desk/state/desk_state.h"
#include "desk/state/launcher_components.h"
#include "platform/class_registry.h"
#include "platform/replaceable.h"
#include "platform/session_control.h"
#include "report/class_ids.h"
#include "tests/desk/orders/desk_fixture.h"

#include <QTest>
#include <QTreeWidget>

namespace {

// Report classes that cannot be created and whose registration fails.
class FailingComponents : public desk::state::LauncherComponents {
public:
    bool EngineAvailable() override { return false; }
    bool DesignerAvailable() override { return false; }
    bool RegisterEngine() override { return false; }
    bool RegisterDesigner() override { return false; }
};

using ScopedSessionControl = platform::ScopedReplacement<platform::SessionControl, platform::SetSessionControl>;

QTreeWidgetItem* SenderRow(QTreeWidget& list, const QString& name)
{
    const QList<QTreeWidgetItem*> rows = list.findItems(name, Qt::MatchExactly, 1);
    return rows.isEmpty() ? nullptr : rows.front();
}

TEST_F(DeskTest, WithoutReportClassesEveryControlStaysSafeAndTheDatabasesStillChange)
{
    // As at a process start with no report class in the registry store.
    state_.DestroyObjects();
    ASSERT_TRUE(platform::UnregisterClasses(report::kEngineClasses));
    ASSERT_TRUE(platform::UnregisterClasses(report::kDesignerClasses));
    state_.CreateReportObjects();
    ASSERT_EQ(state_.OrderListReport(), nullptr);
    ASSERT_EQ(state_.WaybillReport(), nullptr);

    InsertOrders({"甲", "乙"});
    FailingComponents components;
    platform::RecordingSessionControl session;
    {
        state_.SetComponents(&components);
        ScopedSessionControl scopedSession(session);
        boxes_.defaultAnswer = platform::Answer::Yes;
        StartDesk();
    }
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(Utf8(boxes_.boxes[0].title), "组件冲突");
    EXPECT_EQ(boxes_.boxes[0].buttons, platform::Buttons::YesNo);
    ASSERT_EQ(session.requests.size(), 1u);
    EXPECT_EQ(session.requests[0].action, platform::SessionAction::Reboot);
    EXPECT_EQ(state_.QuitAfterLauncher, 0);
    ASSERT_TRUE(window_->isVisible());
    ASSERT_EQ(Viewer(), nullptr);
    ASSERT_EQ(state_.OrderListReport(), nullptr);
    ASSERT_TRUE(state_.OrdersConnection().IsOpen());
    ASSERT_TRUE(state_.SenderConnection().IsOpen());
    const std::vector<StoredOrder> started = Orders();
    boxes_.boxes.clear();

    // Refresh, every filter and a search: there is no list to fill, and nothing changes.
    Click("按钮_刷新显示");
    for (const int filter : {1, 2, 0}) {
        Choose("组合框_显示数据", filter);
    }
    Type("编辑框_搜索关键词", "甲");
    Click("按钮_查询");
    EXPECT_TRUE(state_.TickedOrders.empty());

    // Adding needs no list: the order is stored with copies 1 and no printed flag.
    Type("编辑框_收件信息_收件人姓名", "丙");
    Type("编辑框_打印份数", "");
    Click("按钮_添加新条目");
    std::vector<StoredOrder> orders = Orders();
    ASSERT_EQ(orders.size(), 3u);
    EXPECT_EQ(orders[2].hbname, "丙");
    EXPECT_EQ(orders[2].hpnum, 1);
    EXPECT_EQ(orders[2].hprinted, std::nullopt);

    // Saving needs a chosen row and deleting a ticked one; with no list there is none.
    Type("编辑框_收件信息_收件人姓名", "丁");
    Click("按钮_保存修改");
    EXPECT_EQ(Orders()[0].hbname, started[0].hbname);
    Click("按钮_删除选中");
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(Utf8(boxes_.boxes[0].text), "请勾选需要删除的数据！");
    EXPECT_EQ(Orders().size(), 3u);

    // Waybill numbers go to the chosen row (manual rule) or the ticked rows (a run);
    // there are neither. The start number is still written back trimmed.
    Choose("组合框_联想填充", 5);
    Type("编辑框_起始单号", " 12345 ");
    Click("按钮_提交单号");
    EXPECT_EQ(Text("编辑框_起始单号"), "12345");
    Choose("组合框_联想填充", 0);
    Click("按钮_提交单号");
    for (const StoredOrder& order : Orders()) {
        EXPECT_EQ(order.hexpno, "") << order.hid;
    }
    EXPECT_EQ(boxes_.boxes.size(), 1u);

    // The sender book works on its own database, list or no list.
    auto* senders = window_->Controls().senderList;
    ASSERT_NE(senders, nullptr);
    const int sendersBefore = senders->topLevelItemCount();
    Type("编辑框_发件信息_发件人姓名", "张三");
    Click("按钮_添加地址到数据库");
    QTreeWidgetItem* saved = SenderRow(*senders, QStringLiteral("张三"));
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(senders->topLevelItemCount(), sendersBefore + 1);
    QTest::mouseClick(senders->viewport(), Qt::LeftButton, {}, senders->visualItemRect(saved).center());
    Click("按钮_删除地址到数据库");
    EXPECT_EQ(SenderRow(*senders, QStringLiteral("张三")), nullptr);
    EXPECT_EQ(senders->topLevelItemCount(), sendersBefore);

    // Clearing asks first and, answered Yes, empties the order table.
    boxes_.boxes.clear();
    Click("按钮_清空数据库");
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(Utf8(boxes_.boxes[0].text), "清空批量自由打印数据库不可恢复，是否继续？");
    EXPECT_TRUE(Orders().empty());
    EXPECT_EQ(Viewer(), nullptr);
    EXPECT_TRUE(window_->isVisible());
}

}  // namespace
