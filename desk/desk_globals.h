#pragma once
// The desk's global objects. They exist from process start until the process ends.
//
// Plain values are globals; objects whose types live in other modules are reached
// through accessors, so this header needs only forward declarations. The report
// objects may be null: they are created from the report class before the launcher
// has had a chance to register it.

#include "common/system_routines.h"
#include "desk/printer_config.h"

#include <cstdint>
#include <string>
#include <vector>

class AdoConnection;

namespace report {
class Report;
class Viewer;
}  // namespace report

namespace desk {

// hid of each ticked order, in the order of ticking; a hid occurs at most once.
extern std::vector<int> TickedOrders;
// Path of the open workbook (GBK), its column names.
extern std::string WorkbookPath;
extern std::vector<std::string> WorkbookColumns;
// Set to 1 by the launcher when the desk must end.
extern int QuitAfterLauncher;
// The desk's version pair, set when the main window is created.
extern std::string ProgramVer1;
extern std::string ProgramVer2;
// ProgramDirectory + "data\rebptmp.db" (GBK), set by InitialiseMainWindow.
extern std::string OrdersDbPath;
// One configuration per installed printer, in the order of the printer list.
extern std::vector<PrinterConfig> PrinterConfigs;
// Filled by InitialiseMainWindow; read by the usage beacon.
extern ScreenModeRecord ScreenMode;

// The database connections: orders ("data\rebptmp.db"), senders ("data\db.db"), the
// open workbook, and the field-mapping window's workbook connection.
AdoConnection& OrdersConnection();
AdoConnection& SenderConnection();
AdoConnection& WorkbookConnection();
AdoConnection& MappingConnection();

// The order list's report and the waybill report; null when the report class could
// not be created. CreateReportObjects (re)creates both from the report class.
report::Report* OrderListReport();
report::Report* WaybillReport();
void CreateReportObjects();

// Destroys the report objects and closes the connections, in creation order: the
// exit hook of the process, also used by tests between runs of the desk.
void DestroyGlobalObjects();

// The order list's viewer, null until the start sequence created it and again once
// its widget is gone (the main window owns the widget).
report::Viewer* OrderListViewer();
void SetOrderListViewer(report::Viewer* viewer);

// The network library's global state is the common ProgramWinsockStartup().

}  // namespace desk
