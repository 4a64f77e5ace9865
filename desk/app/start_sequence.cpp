// The desk's start sequence: MainWindow::OnCreated and the steps that follow it, and
// OnDestroying, which forgets the open workbook when the window goes.
#include "desk/app/main_window.h"

#include "common/db/ado_connection.h"
#include "common/paths.h"
#include "common/system_routines.h"
#include "desk/app/program_version.h"
#include "desk/forms/region_placeholder.h"
#include "desk/import/workbook_import.h"
#include "desk/launcher/launcher_window.h"
#include "desk/launcher/usage_beacon.h"
#include "desk/orders/order_list.h"
#include "desk/senders/region_combos.h"
#include "desk/senders/sender_book.h"
#include "desk/state/database_action.h"
#include "desk/state/desk_state.h"
#include "desk/templates/printer_configs.h"
#include "platform/ado/connection_string.h"
#include "platform/gbk.h"
#include "platform/message_box.h"
#include "platform/skin.h"
#include "report/create.h"

#include <QComboBox>

namespace desk::app {

namespace {

// Creates the order list's viewer as a child of the window, on top of its siblings.
void CreateOrderListViewer(MainWindow& window)
{
    state::DeskState& state = window.State();
    std::unique_ptr<report::Viewer> viewer = report::CreateViewer();
    if (!viewer) {
        return;
    }
    QWidget* widget = viewer->Widget();
    widget->setParent(&window);
    widget->setObjectName(QStringLiteral("OrderListViewer"));
    widget->setGeometry(9, 97, 748, 390);
    viewer->SetBorderStyle(3);
    viewer->SetAlwaysShowSelection(true);
    viewer->SetRowSelection(true);
    widget->show();
    widget->raise();
    // The window owns the widget now, and the widget its viewer.
    state.SetOrderListViewer(viewer.release());
}

// Opens an Access database through the provider, then through the driver; when both
// fail, shows the message with the connection's last error and goes on.
void OpenDatabase(common::db::AdoConnection& connection, const std::string& path, const char* failureText)
{
    if (connection.OpenAccess(path, std::string(), 0) || connection.OpenAccess(path, std::string(), 1)) {
        return;
    }
    platform::ShowMessage(platform::Utf8ToGbk(failureText) + connection.LastError());
}

}  // namespace

void MainWindow::OnCreated()
{
    state_->SetProgramVersion({kProgramVer1, kProgramVer2});
    launcher::RunLauncher(*state_);
    if (state_->QuitAfterLauncher == 1) {
        return;
    }
    if (!platform::StartSkinEngine()) {
        platform::ShowMessage(platform::Utf8ToGbk("初始化SUI界面引擎失败!"));
        return;
    }
    CreateOrderListViewer(*this);
    // Opening the databases and the first list share one bounded wait.
    const state::DatabaseAction action;
    InitialiseMainWindow();
    OnRefreshClicked();
}

void MainWindow::InitialiseMainWindow()
{
    const std::string senderDbPath = common::ProgramFile("data\\db.db");
    const std::string ordersDbPath = common::ProgramFile("data\\rebptmp.db");
    OpenDatabase(state_->SenderConnection(), senderDbPath, "资料数据库连接异常1000!\r\n");
    OpenDatabase(state_->OrdersConnection(), ordersDbPath, "资料数据库连接异常1061!\r\n");

    report::Report* report = state_->OrderListReport();
    report::Viewer* viewer = state_->OrderListViewer();
    if (report != nullptr) {
        report->LoadFromFile(common::ProgramFile("grs\\bp1f.grf"));
        // Any path that the file system allows stands in the string as one value.
        report->DetailGrid().Recordset().SetConnectionString("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" +
                                                             platform::ado::ConnectionStringValue(ordersDbPath));
    }
    if (viewer != nullptr) {
        viewer->SetReport(report);
    }
    orders::BindOrderListEvents(*this, report, viewer);
    state_->TickedOrders.clear();

    templates::FillPrinterConfigList(*this);
    const std::string placeholder = forms::RegionPlaceholder();
    for (const forms::RegionCombos& group : {controls_.sender.region, controls_.recipient.region}) {
        senders::FillRegionCombos(state_->RegionTable(), *group.province, *group.city, *group.district, placeholder,
                                  placeholder, placeholder);
    }
    senders::FillSenderList(*this);
    common::ScreenModeRecord mode;
    common::GetDisplayMode(mode.colourBits, mode.width, mode.height, mode.refreshRate);
    state_->SetScreenMode(mode);
    launcher::StartUsageBeacon(*state_);
}

void MainWindow::OnDestroying()
{
    state_->WorkbookColumns.clear();
    state_->WorkbookPath.clear();
    state_->WorkbookConnection().Close();
}

void MainWindow::OnRefreshClicked()
{
    // Imports the open workbook, if any, then lists the orders.
    import::ImportWorkbook(*this);
}

}  // namespace desk::app
