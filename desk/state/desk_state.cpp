/*
 * Creates and destroys the shared report objects and connections, tracks the order list viewer
 * through a guarded pointer to its widget, and switches the launcher components and printer list
 * between the machine's and injected ones.
 */
#include "desk/state/desk_state.h"

#include "report/create.h"
#include "report/report.h"
#include "report/viewer.h"

namespace desk::state {

DeskState::DeskState() = default;

DeskState::~DeskState()
{
    DestroyObjects();
}

void DeskState::CreateReportObjects()
{
    orderListReport_ = report::CreateReport();
    waybillReport_ = report::CreateReport();
}

void DeskState::DestroyObjects()
{
    orders_.Close();
    orderListReport_.reset();
    workbook_.Close();
    senders_.Close();
    waybillReport_.reset();
    mapping_.Close();
}

report::Viewer* DeskState::OrderListViewer() const
{
    // QPointer becomes null once the window deletes the widget, so a viewer whose widget is gone
    // is never returned.
    return viewerWidget_.isNull() ? nullptr : viewer_;
}

void DeskState::SetOrderListViewer(report::Viewer* viewer)
{
    viewer_ = viewer;
    viewerWidget_ = viewer != nullptr ? viewer->Widget() : nullptr;
}

void DeskState::SetComponents(LauncherComponents* components)
{
    // Null restores the machine's own, so components_ is never null and Components() can
    // dereference it.
    components_ = components != nullptr ? components : &systemComponents_;
}

void DeskState::SetPrinters(PrinterList* printers)
{
    printers_ = printers != nullptr ? printers : &systemPrinters_;
}

}  // namespace desk::state
