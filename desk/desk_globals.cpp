/*
 * Defines the desk's global values and holds the four database connections, the two report objects
 * and the order list's viewer handle in function-local statics, so each accessor returns the same
 * object on every call and builds it on first use. OrderListReport and WaybillReport give null
 * until CreateReportObjects has run, and again after DestroyGlobalObjects has reset them. The
 * viewer handle keeps a QPointer to the viewer's widget beside the raw viewer pointer, so a viewer
 * whose widget is gone reads as null.
 */
#include "desk/desk_globals.h"

#include "common/db/ado_connection.h"
#include "report/create.h"

#include <QPointer>
#include <QWidget>
#include <memory>

namespace desk {

std::vector<int> TickedOrders;
std::string WorkbookPath;
std::vector<std::string> WorkbookColumns;
int QuitAfterLauncher = 0;
std::string ProgramVer1;
std::string ProgramVer2;
std::string OrdersDbPath;
std::vector<PrinterConfig> PrinterConfigs;
ScreenModeRecord ScreenMode;

namespace {

std::unique_ptr<report::Report>& OrderListReportObject()
{
    static std::unique_ptr<report::Report> object;
    return object;
}

std::unique_ptr<report::Report>& WaybillReportObject()
{
    static std::unique_ptr<report::Report> object;
    return object;
}

// Qt clears the QPointer when the widget is destroyed; the raw viewer pointer is never cleared by
// itself, so OrderListViewer must consult widget before handing it out.
struct ViewerHandle {
    report::Viewer* viewer = nullptr;
    QPointer<QWidget> widget;
};

ViewerHandle& Viewer()
{
    static ViewerHandle handle;
    return handle;
}

}  // namespace

AdoConnection& OrdersConnection()
{
    static AdoConnection connection;
    return connection;
}

AdoConnection& SenderConnection()
{
    static AdoConnection connection;
    return connection;
}

AdoConnection& WorkbookConnection()
{
    static AdoConnection connection;
    return connection;
}

AdoConnection& MappingConnection()
{
    static AdoConnection connection;
    return connection;
}

report::Report* OrderListReport()
{
    return OrderListReportObject().get();
}

report::Report* WaybillReport()
{
    return WaybillReportObject().get();
}

void CreateReportObjects()
{
    // Assigning the new unique_ptr destroys any report object a previous call created, so calling
    // this again replaces both objects.
    OrderListReportObject() = report::CreateReport();
    WaybillReportObject() = report::CreateReport();
}

// Each connection is closed but stays alive as its static, so the accessors still return usable
// objects afterwards; the reports become null until CreateReportObjects runs again.
void DestroyGlobalObjects()
{
    OrdersConnection().Close();
    OrderListReportObject().reset();
    WorkbookConnection().Close();
    SenderConnection().Close();
    WaybillReportObject().reset();
    MappingConnection().Close();
}

report::Viewer* OrderListViewer()
{
    ViewerHandle& handle = Viewer();
    // A viewer that was set but whose widget has since been destroyed yields null here, as does a
    // viewer that was never set.
    return handle.widget.isNull() ? nullptr : handle.viewer;
}

void SetOrderListViewer(report::Viewer* viewer)
{
    ViewerHandle& handle = Viewer();
    handle.viewer = viewer;
    // Passing null clears both members, so OrderListViewer returns null from then on.
    handle.widget = viewer != nullptr ? viewer->Widget() : nullptr;
}

}  // namespace desk
