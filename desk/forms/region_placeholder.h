#pragma once
// The placeholder item that each region combo offers first, and box texts read without
// it.

#include <string>

class QWidget;

namespace desk::forms {

struct RegionCombos;

// The placeholder item of every region combo, "请选择" (GBK).
std::string RegionPlaceholder();
// The text of a box (GBK), as ControlText gives it; a combo of the region triple gives
// "" while it shows its placeholder, so an order, a sender entry and a waybill take no
// region then.
std::string BoxTextWithoutPlaceholder(const RegionCombos& region, const QWidget& box);

}  // namespace desk::forms
