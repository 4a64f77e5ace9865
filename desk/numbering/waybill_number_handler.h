#pragma once
// The "提交单号" button: stores waybill numbers into the orders, either the typed number
// into the selected order or a run of numbers into the ticked orders.

#include "desk/numbering/waybill_numbers.h"

#include <string>
#include <vector>

namespace common::db {
class AdoConnection;
}  // namespace common::db

namespace desk::forms {
class DeskWindow;
}  // namespace desk::forms

namespace desk::numbering {

// Writes one order's waybill number (column hexpno) in a transaction of its own:
// committed when the update ran, rolled back otherwise. Failures are not reported.
void StoreWaybillNumber(common::db::AdoConnection& orders, int hid, const std::string& number);

enum class WaybillRunOutcome {
    TooShort,       // a start of 4 bytes or fewer: nothing done
    Refused,        // the start cannot be counted under the rule: nothing written
    Numbered,       // every ticked order was given its number
    StoppedAtZero,  // the reverse rule reached zero; the orders after keep their numbers
};

// A run under a stepping rule: sorts tickedOrders by ascending hid (the order stays, a
// print batch walks it) and stores the start number into the first order and each next
// number into the next one, whether or not the store before succeeded.
WaybillRunOutcome NumberTickedOrders(common::db::AdoConnection& orders, NumberingRule rule, const std::string& start,
                                     std::vector<int>& tickedOrders);

// The clicked handler of "提交单号".
void OnSubmitWaybillNumbersClicked(forms::DeskWindow& window);

// Selects the default rule (the single-order one) and connects the button.
void ConnectWaybillNumberHandlers(forms::DeskWindow& window);

}  // namespace desk::numbering
