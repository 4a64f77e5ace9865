/*
 * Runs the main window's start in a fixed order: version pair, launcher, skin engine, order list
 * viewer, then the databases, the report binding, the lists and combos, the display mode and the
 * usage beacon, and finally a first refresh. The launcher's quit flag or a failed skin engine ends
 * the start before anything else is created. The viewer is made before InitialiseMainWindow so the
 * order list report can be handed to it. OnDestroying drops only the workbook's state and
 * connection.
 */
#include "desk/start_sequence.h"

#include "common/db/ado_connection.h"
#include "common/paths.h"
#include "common/system_routines.h"
#include "desk/desk_globals.h"
#include "desk/main_window.h"
#include "desk/order_list.h"
#include "desk/region_combos.h"
#include "desk/workbook_import.h"
#include "platform/gbk.h"
#include "platform/message_box.h"
#include "platform/skin.h"
#include "report/create.h"

#include <QComboBox>

namespace {

// Creates the order list's viewer as a child of the window, on top of its siblings.
void CreateOrderListViewer(MainWindow& window)
{
    // When the report component gives no viewer, nothing is registered and the later steps that
    // check for a null viewer skip it.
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
    // Raising keeps the viewer above the form's other children, which would otherwise cover it.
    widget->raise();
    // The window owns the widget now, and the widget its viewer.
    desk::SetOrderListViewer(viewer.release());
}

// Opens an Access database through the provider, then through the driver; when both
// fail, shows the message with the connection's last error and goes on.
void OpenDatabase(AdoConnection& connection, const std::string& path, const char* failureText)
{
    // The second mode is tried only after the first fails; an open database in either mode ends
    // the call with no message.
    if (connection.OpenAccess(path, std::string(), 0) || connection.OpenAccess(path, std::string(), 1)) {
        return;
    }
    // The start goes on after the message; the caller is not told of the failure.
    platform::ShowMessage(platform::Utf8ToGbk(failureText) + connection.LastError());
}

}  // namespace

void MainWindow::OnCreated()
{
    // Set before the launcher, which reads the version pair.
    desk::ProgramVer1 = "1";
    desk::ProgramVer2 = "92727";
    RunLauncher();
    // The launcher's quit flag skips everything else: no skin engine, viewer or databases.
    if (desk::QuitAfterLauncher == 1) {
        return;
    }
    if (!platform::StartSkinEngine()) {
        platform::ShowMessage(platform::Utf8ToGbk("初始化SUI界面引擎失败!"));
        return;
    }
    CreateOrderListViewer(*this);
    InitialiseMainWindow();
    OnRefreshClicked();
}

void MainWindow::InitialiseMainWindow()
{
    const std::string senderDbPath = ProgramFile("data\\db.db");
    desk::OrdersDbPath = ProgramFile("data\\rebptmp.db");
    OpenDatabase(desk::SenderConnection(), senderDbPath, "资料数据库连接异常1000!\r\n");
    OpenDatabase(desk::OrdersConnection(), desk::OrdersDbPath, "资料数据库连接异常1061!\r\n");

    report::Report* report = desk::OrderListReport();
    report::Viewer* viewer = desk::OrderListViewer();
    if (report != nullptr) {
        report->LoadFromFile(ProgramFile("grs\\bp1f.grf"));
        // Built from the same path as the orders connection, so the report reads the same database
        // file.
        report->DetailGrid().Recordset().SetConnectionString("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" +
                                                             desk::OrdersDbPath);
    }
    // Either object may be null here, when creation failed or the viewer's widget is gone.
    if (viewer != nullptr) {
        viewer->SetReport(report);
    }
    BindOrderListEvents(*this, report, viewer);
    desk::TickedOrders.clear();

    FillPrinterConfigList(*this);
    const std::string placeholder = desk::RegionPlaceholder();
    // For the sender and recipient groups, e.g. "发件信息" gives the combos "组合框_发件信息_省", "_市" and
    // "_区", all reset to the same placeholder.
    for (const char* group : {"发件信息", "收件信息"}) {
        const std::string prefix = std::string("组合框_") + group + "_";
        FillRegionCombos(*Find<QComboBox>((prefix + "省").c_str()), *Find<QComboBox>((prefix + "市").c_str()),
                         *Find<QComboBox>((prefix + "区").c_str()), placeholder, placeholder, placeholder);
    }
    FillSenderList(*this);
    ScreenModeRecord& mode = desk::ScreenMode;
    // Filled in place, before the beacon starts, since the beacon reads the screen mode.
    GetDisplayMode(mode.colourBits, mode.width, mode.height, mode.refreshRate);
    StartUsageBeacon();
}

void MainWindow::OnDestroying()
{
    // Only the workbook's state is dropped here; the other connections stay open.
    desk::WorkbookColumns.clear();
    desk::WorkbookPath.clear();
    desk::WorkbookConnection().Close();
}

void MainWindow::OnRefreshClicked()
{
    // Imports the open workbook, if any, then lists the orders.
    ImportWorkbook(*this);
}
