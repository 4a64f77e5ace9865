#pragma once
// The tick list: the hid of each ticked order, in the order of ticking, each at most
// once.

#include <vector>

namespace report {
class Report;
}

namespace desk::orders {

// 1 when hid was appended, 0 when it was present already.
int AddTickedOrder(std::vector<int>& ticks, int hid);
// 1 when the first occurrence of hid was removed, 0 when it was absent.
int RemoveTickedOrder(std::vector<int>& ticks, int hid);
// 1 when hid is present, else 0.
int IsOrderTicked(const std::vector<int>& ticks, int hid);
// AddTickedOrder and RemoveTickedOrder for each of hids in turn, in time linear in the
// lengths of both lists.
void AddTickedOrders(std::vector<int>& ticks, const std::vector<int>& hids);
void RemoveTickedOrders(std::vector<int>& ticks, const std::vector<int>& hids);
// Empties the list and shows the list header's picture as "not all ticked" (report
// may be null).
void ResetTicks(std::vector<int>& ticks, report::Report* report);

}  // namespace desk::orders
