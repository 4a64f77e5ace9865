#pragma once
// The order list: the viewer showing the orders of table [bpt], its query with the
// display filter and the keyword, the ticks, the row colours, the column widths and
// the copy of a clicked row into the edit boxes.
//
// Every routine takes a null viewer or report (the start stopped early, or the report
// class was missing) as "nothing to do".

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace report {
class Cell;
class Control;
class Report;
class Section;
class Viewer;
}  // namespace report

namespace desk::forms {
class DeskWindow;
}  // namespace desk::forms

namespace desk::orders {

// The list query for a display filter item (0 全部, 1 未打印, 2 已打印) and a keyword
// (GBK, as typed; "" for none); an empty statement for any other item. The keyword
// never enters the statement: each searched column is tested with "Like ?", and each
// parameter is "%" + keyword + "%", so "%" and "_" in the keyword stay wildcards and
// a quote is an ordinary character.
struct OrderListQuery {
    std::string statement;
    std::vector<std::string> parameters;  // GBK, one per "?" in order
};
OrderListQuery OrderListStatement(int filterIndex, const std::string& keyword);

// Background of a list row, 0x00BBGGRR: light blue when ticked, else light grey for
// an odd hid and white for an even one.
std::uint32_t OrderRowColour(int hid, bool ticked);

// A column width setting of "inc\portlayout.ini": nothing for "-1" (keep the layout's
// width), else the width to set, 0 hiding the column.
std::optional<double> ListColumnWidth(const std::string& setting);

// Rebuilds the list with the current filter and keyword; empties the ticks.
void QueryOrderList(forms::DeskWindow& window);
// Rebuilds the list of the viewer showing the report with a query (an empty statement
// runs the report's query as it was); empties the ticks.
void RunOrderListQuery(std::vector<int>& tickedOrders, report::Viewer* viewer, report::Report* report,
                       OrderListQuery query);
// Refreshes the list keeping the ticks and the selected order (found again by its
// hid; no row is selected when the order is no longer listed).
void RefreshOrderListKeepRow(report::Viewer* viewer);
// Unticks or ticks every listed order, in the tick list too.
void UntickAllOrders(std::vector<int>& tickedOrders, report::Viewer* viewer);
void TickAllOrders(std::vector<int>& tickedOrders, report::Viewer* viewer);

// Before layout: the column widths of "inc\portlayout.ini" [bulkprint].
void ApplyListColumnWidths(report::Report* report);
// Section formatted: tick field, tick picture and colour of the row being formatted.
void FormatOrderRow(const std::vector<int>& tickedOrders, report::Report* report, report::Section& section);
// Control clicked: a click on the header's all-ticked picture ticks or unticks all.
void HandleHeaderTickClick(std::vector<int>& tickedOrders, report::Viewer* viewer, report::Control& control);
// Cell clicked: a click in the tick column toggles the row's tick; a click on any
// cell copies the row into the edit boxes.
void HandleListCellClick(forms::DeskWindow& window, report::Viewer* viewer, report::Cell& cell);

// Binds the report's and the viewer's events to the routines above (either object may
// be null).
void BindOrderListEvents(forms::DeskWindow& window, report::Report* report, report::Viewer* viewer);

// hid of the order whose row is selected, 0 when no row is.
int SelectedOrderId(report::Viewer* viewer);

// Lets pending window messages run once; user input waits until the handler returns,
// so no other handler starts in the middle of this one.
void LetPendingMessagesRun();

}  // namespace desk::orders
