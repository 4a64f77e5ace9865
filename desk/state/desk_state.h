#pragma once
// What the desk's features share while the desk runs: the database connections, the
// report objects and the order list's viewer, the tick list, the open workbook, the
// printer configurations, the launcher's outcome, what the start sequence sets for the
// features to read (version pair, screen mode, region table), the report component's
// registration and the installed printers. One object, made by the main window and
// handed to the features.
//
// The report objects may be null: they are created from the report class before the
// launcher has had a chance to register it.

#include "common/db/ado_connection.h"
#include "common/system_routines.h"
#include "common/version_pair.h"
#include "desk/state/launcher_components.h"
#include "desk/state/printer_config.h"
#include "desk/state/printer_list.h"
#include "desk/state/region_record.h"

#include <QPointer>
#include <QWidget>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace report {
class Report;
class Viewer;
}  // namespace report

namespace desk::state {

class DeskState {
public:
    DeskState();
    ~DeskState();
    DeskState(const DeskState&) = delete;
    DeskState& operator=(const DeskState&) = delete;

    // hid of each ticked order, in the order of ticking; a hid occurs at most once.
    std::vector<int> TickedOrders;
    // Path of the open workbook (GBK), its column names.
    std::string WorkbookPath;
    std::vector<std::string> WorkbookColumns;
    // Set to 1 by the launcher when the desk must end.
    int QuitAfterLauncher = 0;
    // 1 when this start registered the report libraries, or when the user declined the
    // reboot after a failed registration; the desk then asks for a restart and ends.
    int ComponentsRegistered = 0;
    // One configuration per installed printer, in the order of the printer list.
    std::vector<PrinterConfig> PrinterConfigs;

    // The desk's version pair (ProgramVer1, ProgramVer2), set when the main window is
    // created; read by the launcher and the usage beacon.
    const common::VersionPair& ProgramVersion() const { return programVersion_; }
    void SetProgramVersion(common::VersionPair version) { programVersion_ = std::move(version); }
    // The display mode, filled by InitialiseMainWindow; read by the usage beacon.
    const common::ScreenModeRecord& ScreenMode() const { return screenMode_; }
    void SetScreenMode(const common::ScreenModeRecord& mode) { screenMode_ = mode; }
    // The source of the region combos' items, in the order they are offered. It starts
    // empty and the desk loads none, so the combos offer only their placeholders.
    const std::vector<RegionRecord>& RegionTable() const { return regionTable_; }
    void SetRegionTable(std::vector<RegionRecord> table) { regionTable_ = std::move(table); }

    // The database connections: orders ("data\rebptmp.db"), senders ("data\db.db"), the
    // open workbook, and the field-mapping window's workbook connection.
    common::db::AdoConnection& OrdersConnection() { return orders_; }
    common::db::AdoConnection& SenderConnection() { return senders_; }
    common::db::AdoConnection& WorkbookConnection() { return workbook_; }
    common::db::AdoConnection& MappingConnection() { return mapping_; }

    // The order list's report and the waybill report; null when the report class could
    // not be created. CreateReportObjects (re)creates both from the report class.
    report::Report* OrderListReport() const { return orderListReport_.get(); }
    report::Report* WaybillReport() const { return waybillReport_.get(); }
    void CreateReportObjects();

    // Destroys the report objects and closes the connections, in creation order; the
    // destructor does the same.
    void DestroyObjects();

    // The order list's viewer, null until the start sequence created it and again once
    // its widget is gone (the main window owns the widget).
    report::Viewer* OrderListViewer() const;
    void SetOrderListViewer(report::Viewer* viewer);

    // The report component's classes as the launcher registers them, and the installed
    // printers: the machine's own unless another was set (not owned; nullptr sets the
    // machine's again).
    LauncherComponents& Components() const { return *components_; }
    void SetComponents(LauncherComponents* components);
    PrinterList& Printers() const { return *printers_; }
    void SetPrinters(PrinterList* printers);

private:
    common::VersionPair programVersion_;
    common::ScreenModeRecord screenMode_;
    std::vector<RegionRecord> regionTable_;
    common::db::AdoConnection orders_;
    common::db::AdoConnection senders_;
    common::db::AdoConnection workbook_;
    common::db::AdoConnection mapping_;
    std::unique_ptr<report::Report> orderListReport_;
    std::unique_ptr<report::Report> waybillReport_;
    report::Viewer* viewer_ = nullptr;
    QPointer<QWidget> viewerWidget_;
    SystemLauncherComponents systemComponents_;
    LauncherComponents* components_ = &systemComponents_;
    SystemPrinterList systemPrinters_;
    PrinterList* printers_ = &systemPrinters_;
};

}  // namespace desk::state
