/*
 * Stores waybill numbers from the start-number box into the orders table. The click handler trims
 * the box and writes the trimmed text back, then takes the rule from the combo's index. Under
 * Manual it stores the text into the selected order; otherwise it calls NumberTickedOrders. That
 * function checks the start, sorts the ticked hids, gets the numbers from WaybillNumberSeries and
 * stores each through StoreWaybillNumber, one transaction per order, and its outcome picks the
 * refresh and the message.
 */
#include "desk/numbering/waybill_number_handler.h"

#include "common/db/ado_connection.h"
#include "common/orders/transaction.h"
#include "common/text.h"
#include "desk/forms/control_text.h"
#include "desk/forms/desk_window.h"
#include "desk/orders/order_list.h"
#include "desk/state/database_action.h"
#include "desk/state/desk_state.h"
#include "platform/gbk.h"
#include "platform/message_box.h"
#include "report/viewer.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace desk::numbering {

namespace {

// A start number needs more than this many bytes for a run.
constexpr std::size_t kShortestRunStart = 4;

}  // namespace

void StoreWaybillNumber(common::db::AdoConnection& orders, int hid, const std::string& number)
{
    common::orders::RunInTransaction(orders, [&] {
        return orders.Execute("UPDATE [bpt] SET hexpno=? where hid=?",
                              {common::db::AdoValue(number), common::db::AdoValue(hid)});
    });
}

WaybillRunOutcome NumberTickedOrders(common::db::AdoConnection& orders, NumberingRule rule, const std::string& start,
                                     std::vector<int>& tickedOrders)
{
    // Example: "1234" is 4 bytes and ends here; "12345" goes on to the rule check.
    if (start.size() <= kShortestRunStart)
        return WaybillRunOutcome::TooShort;
    if (!IsCountableWaybillNumber(rule, start))
        return WaybillRunOutcome::Refused;
    // Sorted in place, so the lowest hid gets the start number and the state's list stays sorted
    // afterwards.
    std::sort(tickedOrders.begin(), tickedOrders.end());
    const std::vector<std::string> numbers = WaybillNumberSeries(rule, start, tickedOrders.size());
    for (std::size_t i = 0; i < numbers.size(); ++i)
        StoreWaybillNumber(orders, tickedOrders[i], numbers[i]);
    // Fewer numbers than orders means the series met an uncountable number: reverse from "0002"
    // with four ticked orders stores "0002", "0001" and "0000", and then "00-1" stops it.
    return numbers.size() < tickedOrders.size() ? WaybillRunOutcome::StoppedAtZero : WaybillRunOutcome::Numbered;
}

void OnSubmitWaybillNumbersClicked(forms::DeskWindow& window)
{
    const state::DatabaseAction action;
    state::DeskState& state = window.State();
    report::Viewer* viewer = state.OrderListViewer();
    const int hid = orders::SelectedOrderId(viewer);
    const forms::MainControls& controls = window.Controls();
    const std::string start = common::TextTrim(forms::ControlText(*controls.startNumber));
    forms::SetControlText(*controls.startNumber, start);
    const auto rule = static_cast<NumberingRule>(controls.numberingRule->currentIndex());

    // Manual skips the length and format checks: any trimmed text is stored.
    if (rule == NumberingRule::Manual) {
        // The typed number, also an empty one, goes into the selected order only.
        if (hid >= 1 && viewer->SelRowNo() >= 0) {
            StoreWaybillNumber(state.OrdersConnection(), hid, start);
            orders::RefreshOrderListKeepRow(viewer);
        }
        return;
    }
    switch (NumberTickedOrders(state.OrdersConnection(), rule, start, state.TickedOrders)) {
        case WaybillRunOutcome::TooShort:
            // A start that is too short is ignored without any message.
            break;
        case WaybillRunOutcome::Refused:
            platform::ShowMessage(platform::Utf8ToGbk("起始单号格式不正确，请检查后重新输入。"));
            break;
        case WaybillRunOutcome::Numbered:
            orders::RefreshOrderListKeepRow(viewer);
            break;
        case WaybillRunOutcome::StoppedAtZero:
            orders::RefreshOrderListKeepRow(viewer);
            platform::ShowMessage(platform::Utf8ToGbk("单号已减到0，其余勾选的订单未分配单号。"));
            break;
    }
}

void ConnectWaybillNumberHandlers(forms::DeskWindow& window)
{
    const forms::MainControls& controls = window.Controls();
    // The combo index is cast to NumberingRule on each click, so the combo's items must stay in
    // the enum's order.
    controls.numberingRule->setCurrentIndex(static_cast<int>(NumberingRule::Manual));
    QObject::connect(controls.submitNumbers, &QPushButton::clicked, &window.Widget(),
                     [&window] { OnSubmitWaybillNumbersClicked(window); });
}

}  // namespace desk::numbering
