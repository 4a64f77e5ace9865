#pragma once
// The viewer: a widget that shows a report's detail grid as a list.
//
// Refresh runs the grid's query, raises the report's before-layout event, and lays the
// list out. Rows are formatted when they are drawn: for each one the record set's
// current record is that row while the report's section-formatted event runs, and
// what the handler sets (field values, ColumnContent::SetCellsBackColor, picture
// indexes of the content cell's controls) is what that row shows. Afterwards the
// current record is the selected row again.
//
// A click on a control in the title row or in a content cell raises control clicked
// (the engine's viewer event 1) with the control; a click on a content cell makes its
// row the selected row and the current record, then (after control clicked for a
// control in it) raises cell clicked (the engine's viewer event 5) with the cell, the
// clicked row being the current record again at that moment.
// Clear or LoadFromFile on the shown report drops the selection and the rows shown
// until the next Refresh.

#include "report/detail_grid.h"
#include "report/object.h"
#include "report/report.h"

#include <functional>

class QWidget;

namespace report {

class Viewer : public Object {
public:
    Viewer* AsViewer() override { return this; }

    // The widget to place in a window. Deleting the viewer deletes the widget; when a
    // parent widget is destroyed first it deletes the viewer with it, so the owner
    // releases its pointer in that case.
    virtual QWidget* Widget() = 0;

    // The report shown (not owned); null shows nothing.
    virtual report::Report* Report() const = 0;
    virtual void SetReport(report::Report* report) = 0;

    // 0 none, 1 single line, 2 raised, 3 sunken.
    virtual int BorderStyle() const = 0;
    virtual void SetBorderStyle(int style) = 0;
    virtual bool AlwaysShowSelection() const = 0;
    virtual void SetAlwaysShowSelection(bool value) = 0;
    virtual bool RowSelection() const = 0;
    virtual void SetRowSelection(bool value) = 0;

    virtual void Refresh() = 0;
    // 0-based selected row, -1 for none. Setting it makes the row the current record.
    virtual int SelRowNo() const = 0;
    virtual void SetSelRowNo(int row) = 0;
    // Redraws the title row and the columns; UpdateSelCell redraws the selected row.
    virtual void UpdateColumnView() = 0;
    virtual void UpdateSelCell() = 0;

    virtual void BindControlClicked(std::function<void(Control&)> handler) = 0;
    virtual void BindCellClicked(std::function<void(Cell&)> handler) = 0;
};

}  // namespace report
