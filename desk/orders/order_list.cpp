/*
 * Builds and reruns the order list's query, keeps the tick list in step with the tick field and
 * pictures of the report's rows, and colours, sizes and handles clicks on the list.
 * BindOrderListEvents wires the report's layout and section events and the viewer's click events
 * to the handlers here, all sharing the window state's tick list. The tick list, not the field, is
 * what survives a refresh: FormatOrderRow rewrites each row's field and picture from it, and every
 * rebuild through RunOrderListQuery empties it first. Walks over all rows let window messages run
 * between batches.
 */
#include "desk/orders/order_list.h"

#include "common/paths.h"
#include "desk/forms/control_text.h"
#include "desk/forms/desk_window.h"
#include "desk/orders/order_list_names.h"
#include "desk/orders/ticked_orders.h"
#include "desk/state/database_action.h"
#include "desk/state/desk_state.h"
#include "platform/ini_file.h"
#include "report/report.h"
#include "report/viewer.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <charconv>
#include <chrono>
#include <string_view>

namespace desk::orders {

namespace {

// Row backgrounds picked by OrderRowColour; since an unticked row's colour depends only on its
// hid, it stays the same when rows around it are added or removed.
constexpr std::uint32_t kTickedColour = 0xFFDBB7;
constexpr std::uint32_t kOddColour = 0xF4F4F4;
constexpr std::uint32_t kEvenColour = 0xFFFFFF;

// The columns that the keyword is searched in, in the order of the filter.
constexpr const char* kKeywordColumns[] = {
    "hbuyer_nick", "hbstate", "hbcity", "hbdistrict", "hbaddress", "hbname",       "hbmobile",       "hbphone",
    "hpno",        "hgoods",  "hbcom",  "hexpno",     "hkey",      "hseller_memo", "hbuyer_message", "hnote1",
};

// How long a walk over the rows goes on before pending window messages run: short
// enough for the window to stay responsive, long enough for them to cost little per
// row.
constexpr auto kMessagesInterval = std::chrono::milliseconds(50);

// Sets every row's tick field and picture to ticked or not, appending or removing the
// rows' hids in list order. The tick list takes the rows walked so far before pending
// window messages run, so that whatever runs then finds them ticked or unticked.
// False when the list has no report or no tick field.
bool WalkTicks(std::vector<int>& tickedOrders, report::Viewer* viewer, bool tick)
{
    // A missing viewer, report or tick field ends the walk before any row or the tick list is
    // touched.
    report::Report* report = viewer != nullptr ? viewer->Report() : nullptr;
    if (report == nullptr || report->FieldByName(TickFieldName()).IsNull()) {
        return false;
    }
    report::Field& tickField = report->FieldByName(TickFieldName());
    report::Field& hidField = report->FieldByName("hid");
    std::vector<int> walked;
    // Moves the hids walked since the last flush into the tick list and empties the batch; for
    // example, three rows walked before any deadline passes reach the list in one call at the end.
    const auto takeWalked = [&tickedOrders, &walked, tick] {
        if (tick) {
            AddTickedOrders(tickedOrders, walked);
        } else {
            RemoveTickedOrders(tickedOrders, walked);
        }
        walked.clear();
    };
    auto messagesDue = std::chrono::steady_clock::now() + kMessagesInterval;
    report::Recordset& records = report->DetailGrid().Recordset();
    records.First();
    while (!records.Eof()) {
        // Each row is opened for edit, its field and picture are set and its hid is recorded
        // before Post, so the written tick and the batch agree row for row.
        records.Edit();
        tickField.SetAsInteger(tick ? 1 : 0);
        report->ControlByName(RowPictureName()).AsPictureBox().SetImageIndex(tick ? 2 : 1);
        walked.push_back(hidField.AsInteger());
        records.Post();
        records.Next();
        // The deadline is checked after each row, so a slow row can overshoot it; the batch is
        // flushed before messages run, and the clock restarts only after they return, so their
        // time is not charged to the next batch.
        if (std::chrono::steady_clock::now() >= messagesDue) {
            takeWalked();
            LetPendingMessagesRun();
            messagesDue = std::chrono::steady_clock::now() + kMessagesInterval;
        }
    }
    // Flushes the rows walked since the last deadline, which also covers a list walked within one
    // interval.
    takeWalked();
    return true;
}

}  // namespace

OrderListQuery OrderListStatement(int filterIndex, const std::string& keyword)
{
    static constexpr const char* kBase[] = {
        "select * from [bpt] where hid>0",
        "select * from [bpt] where (hprinted=0 or hprinted is null)",
        "select * from [bpt] where hprinted=1",
    };
    // A filter index outside 0 to 2 gives an empty statement, which RunOrderListQuery takes as
    // keeping the report's current query.
    if (filterIndex < 0 || filterIndex > 2) {
        return {};
    }
    OrderListQuery query{kBase[filterIndex], {}};
    // With keyword "ab" the base is followed by " and (hbuyer_nick Like ? or ... or hnote1 Like
    // ?)" and 16 parameters, each "%ab%"; the parentheses keep the or-chain inside the base
    // filter's and.
    if (!keyword.empty()) {
        const char* separator = " and (";
        for (const char* column : kKeywordColumns) {
            query.statement += separator + std::string(column) + " Like ?";
            query.parameters.push_back("%" + keyword + "%");
            separator = " or ";
        }
        query.statement += ")";
    }
    query.statement += " order by hid asc";
    return query;
}

std::uint32_t OrderRowColour(int hid, bool ticked)
{
    if (ticked) {
        return kTickedColour;
    }
    // For example hid 7 gives kOddColour and hid 8 kEvenColour; a negative odd hid also has a
    // nonzero remainder, so it counts as odd.
    return hid % 2 != 0 ? kOddColour : kEvenColour;
}

std::optional<double> ListColumnWidth(const std::string& setting)
{
    // Only the exact text "-1" keeps the layout's width; " -1" or "-1.0" go on to be parsed as
    // negative and end up 0.
    if (setting == "-1") {
        return std::nullopt;
    }
    // The number is read in the C notation whatever the user's locale, like the leading
    // part of the text that forms a number (0 when none does).
    std::string_view text(setting);
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    float width = 0;
    // When no number can be read, from_chars leaves width at 0; text after the number is ignored,
    // so "12.5cm" reads as 12.5.
    std::from_chars(text.data(), text.data() + text.size(), width);
    // Widths not above 0.2 become 0: "0.15" gives 0, "12.5" gives 12.5.
    return static_cast<double>(width) - 0.2 > 0.0000001 ? static_cast<double>(width) : 0.0;
}

void QueryOrderList(forms::DeskWindow& window)
{
    state::DeskState& state = window.State();
    const forms::MainControls& controls = window.Controls();
    RunOrderListQuery(state.TickedOrders, state.OrderListViewer(), state.OrderListReport(),
                      OrderListStatement(controls.listFilter->currentIndex(), forms::ControlText(*controls.keyword)));
}

void RunOrderListQuery(std::vector<int>& tickedOrders, report::Viewer* viewer, report::Report* report,
                       OrderListQuery query)
{
    const state::DatabaseAction action;
    // The old rows are unticked while still loaded; ResetTicks then empties the list whether or
    // not that walk ran and shows the header as not all ticked.
    UntickAllOrders(tickedOrders, viewer);
    ResetTicks(tickedOrders, report);
    // An empty statement leaves the report's SQL and parameters as they were, so Refresh reruns
    // the previous query.
    if (report != nullptr && !query.statement.empty()) {
        report::Recordset& records = report->DetailGrid().Recordset();
        records.SetQuerySQL(query.statement);
        records.SetQueryParameters(std::move(query.parameters));
    }
    if (viewer != nullptr) {
        viewer->Refresh();
        // A new list has no row chosen yet.
        viewer->SetSelRowNo(-1);
    }
}

int SelectedOrderId(report::Viewer* viewer)
{
    report::Report* report = viewer != nullptr ? viewer->Report() : nullptr;
    // Without a viewer the row is taken as -1, so both null cases return 0.
    const int row = viewer != nullptr ? viewer->SelRowNo() : -1;
    if (report == nullptr || row < 0) {
        return 0;
    }
    report::Recordset& records = report->DetailGrid().Recordset();
    // A selected row number past the last record also gives 0 instead of moving the cursor out of
    // range.
    if (row >= records.RecordCount()) {
        return 0;
    }
    // This leaves the record set's cursor on the selected row.
    records.MoveTo(row);
    return records.Fields().Item("hid").AsInteger();
}

void RefreshOrderListKeepRow(report::Viewer* viewer)
{
    if (viewer == nullptr) {
        return;
    }
    const state::DatabaseAction action;
    // The hid is read before Refresh because the refresh may add, remove or reorder rows, so the
    // old row number could point at another order.
    const int hid = SelectedOrderId(viewer);
    viewer->Refresh();
    int row = -1;
    if (report::Report* report = viewer->Report(); report != nullptr && hid > 0) {
        report::Recordset& records = report->DetailGrid().Recordset();
        // The search stops at the first row with that hid; a hid of 0 (no selection) skips it and
        // leaves row at -1.
        for (int i = 0; i < records.RecordCount() && row < 0; ++i) {
            records.MoveTo(i);
            if (records.Fields().Item("hid").AsInteger() == hid) {
                row = i;
            }
        }
    }
    viewer->SetSelRowNo(row);
}

void UntickAllOrders(std::vector<int>& tickedOrders, report::Viewer* viewer)
{
    // The list is cleared only after a walk ran, which also drops ticked hids that are not among
    // the listed rows; with no report or tick field the list is left as it was.
    if (WalkTicks(tickedOrders, viewer, false)) {
        tickedOrders.clear();
    }
}

void TickAllOrders(std::vector<int>& tickedOrders, report::Viewer* viewer)
{
    WalkTicks(tickedOrders, viewer, true);
}

void ApplyListColumnWidths(report::Report* report)
{
    if (report == nullptr) {
        return;
    }
    const std::string layout = common::ProgramFile("inc\\portlayout.ini");
    report::Columns& columns = report->DetailGrid().Columns();
    const int count = columns.Count();
    // Columns are numbered from 1 here; each is looked up by name under [bulkprint] with "-1" as
    // the default, so a missing key leaves the layout's width.
    for (int i = 1; i <= count; ++i) {
        const std::string name = columns.Item(i).Name();
        const std::optional<double> width = ListColumnWidth(platform::ReadIniText(layout, "bulkprint", name, "-1"));
        if (width) {
            columns.Item(name).SetWidth(*width);
        }
    }
}

void FormatOrderRow(const std::vector<int>& tickedOrders, report::Report* report, report::Section& section)
{
    // Only content rows are formatted, and below only while the report is shown in the viewer and
    // has a tick field.
    if (report == nullptr || section.SectionType() != report::kColumnContent) {
        return;
    }
    report::DetailGrid& grid = report->DetailGrid();
    report::Recordset& records = grid.Recordset();
    if (records.Fields().Item(TickFieldName()).IsNull() || report->DisplayMode() != report::kShownInViewer) {
        return;
    }
    grid.ColumnContent().SetVisible(true);
    records.Edit();
    const int hid = records.Fields().Item("hID").AsInteger();
    // The tick list decides the state and the field and picture are rewritten from it, so rows
    // reloaded by a refresh that keeps the ticks still show them.
    const bool ticked = IsOrderTicked(tickedOrders, hid) != 0;
    grid.ColumnContent().SetCellsBackColor(OrderRowColour(hid, ticked));
    report->ControlByName(RowPictureName()).AsPictureBox().SetImageIndex(ticked ? 2 : 1);
    report->FieldByName(TickFieldName()).SetAsInteger(ticked ? 1 : 0);
    records.Post();
}

void HandleHeaderTickClick(std::vector<int>& tickedOrders, report::Viewer* viewer, report::Control& control)
{
    if (control.Name() != HeaderPictureName()) {
        return;
    }
    report::PictureBox& picture = control.AsPictureBox();
    // Image 2 marks the header as all ticked, so a click unticks every row; any other image ticks
    // them all.
    if (picture.ImageIndex() == 2) {
        picture.SetImageIndex(1);
        UntickAllOrders(tickedOrders, viewer);
    } else {
        picture.SetImageIndex(2);
        TickAllOrders(tickedOrders, viewer);
    }
    if (viewer != nullptr) {
        viewer->UpdateColumnView();
    }
}

void HandleListCellClick(forms::DeskWindow& window, report::Viewer* viewer, report::Cell& cell)
{
    state::DeskState& state = window.State();
    report::Report* report = viewer != nullptr ? viewer->Report() : nullptr;
    if (report == nullptr) {
        return;
    }
    // Only a click in the tick column toggles; the state is read from the clicked row's field, and
    // the single add or remove ignores a hid already present or absent.
    if (cell.Column().TitleCell().Name() == TickFieldName()) {
        report->DetailGrid().Recordset().Edit();
        report::Field& tick = report->FieldByName(TickFieldName());
        report::PictureBox& picture = report->ControlByName(RowPictureName()).AsPictureBox();
        const int hid = report->FieldByName("hid").AsInteger();
        if (tick.AsInteger() == 0) {
            tick.SetAsInteger(1);
            picture.SetImageIndex(2);
            AddTickedOrder(state.TickedOrders, hid);
        } else {
            tick.SetAsInteger(0);
            picture.SetImageIndex(1);
            RemoveTickedOrder(state.TickedOrders, hid);
        }
        report->DetailGrid().Recordset().Post();
        viewer->UpdateSelCell();
    }
    // Pending messages run before the row is copied into the boxes, with user input still held
    // back.
    LetPendingMessagesRun();
    // The boxes are filled through a lookup that reads each named field of the record set's
    // current row as text.
    window.Order().Show([report](const char* column) { return report->FieldByName(column).AsString(); });
}

void BindOrderListEvents(forms::DeskWindow& window, report::Report* report, report::Viewer* viewer)
{
    // The bound handlers keep references to this tick list and to the window, so the window and
    // its state must outlive the report and viewer they are bound to.
    std::vector<int>& tickedOrders = window.State().TickedOrders;
    if (report != nullptr) {
        report->BindBeforeLayout([](report::Report& laidOut) { ApplyListColumnWidths(&laidOut); });
        report->BindSectionFormatted(
            [&tickedOrders, report](report::Section& section) { FormatOrderRow(tickedOrders, report, section); });
    }
    if (viewer != nullptr) {
        viewer->BindControlClicked([&tickedOrders, viewer](report::Control& control) {
            HandleHeaderTickClick(tickedOrders, viewer, control);
        });
        viewer->BindCellClicked([&window, viewer](report::Cell& cell) { HandleListCellClick(window, viewer, cell); });
    }
}

void LetPendingMessagesRun()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace desk::orders
