/*
 * Keeps the tick list as a plain vector of hids with no repeats: single adds and removes search it
 * linearly, while the batch forms build a hash set so that a long walk over the list costs linear
 * rather than quadratic time.
 */
#include "desk/orders/ticked_orders.h"

#include "desk/orders/order_list_names.h"
#include "report/report.h"

#include <algorithm>
#include <unordered_set>

namespace desk::orders {

int AddTickedOrder(std::vector<int>& ticks, int hid)
{
    if (IsOrderTicked(ticks, hid) != 0) {
        return 0;
    }
    ticks.push_back(hid);
    return 1;
}

int RemoveTickedOrder(std::vector<int>& ticks, int hid)
{
    const auto found = std::find(ticks.begin(), ticks.end(), hid);
    if (found == ticks.end()) {
        return 0;
    }
    ticks.erase(found);
    return 1;
}

int IsOrderTicked(const std::vector<int>& ticks, int hid)
{
    return std::find(ticks.begin(), ticks.end(), hid) != ticks.end() ? 1 : 0;
}

void AddTickedOrders(std::vector<int>& ticks, const std::vector<int>& hids)
{
    std::unordered_set<int> present(ticks.begin(), ticks.end());
    for (const int hid : hids) {
        // The set also catches repeats within hids, so {4, 4} appends 4 once.
        if (present.insert(hid).second) {
            ticks.push_back(hid);
        }
    }
}

void RemoveTickedOrders(std::vector<int>& ticks, const std::vector<int>& hids)
{
    // A hid occurs at most once in the list, so removing every occurrence removes the
    // first one.
    const std::unordered_set<int> removed(hids.begin(), hids.end());
    std::erase_if(ticks, [&removed](int hid) { return removed.contains(hid); });
}

void ResetTicks(std::vector<int>& ticks, report::Report* report)
{
    ticks.clear();
    // The list is emptied even with a null report; only the header picture needs one.
    if (report != nullptr) {
        report->ControlByName(HeaderPictureName()).AsPictureBox().SetImageIndex(1);
    }
}

}  // namespace desk::orders
