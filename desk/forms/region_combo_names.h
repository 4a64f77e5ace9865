#pragma once
// The object names (UTF-8) of the main window's region combos, and the placeholder item
// that each of them offers first.

#include <string>

class QWidget;

namespace desk::forms {

struct RegionComboNames {
    const char* province;
    const char* city;
    const char* district;
};

RegionComboNames SenderRegionCombos();
RegionComboNames RecipientRegionCombos();

// The placeholder item of every region combo, "请选择" (GBK).
std::string RegionPlaceholder();
// The text of the window's box of that object name (GBK), as ControlText gives it;
// a combo of the region triple gives "" while it shows its placeholder, so an order, a
// sender entry and a waybill take no region then.
std::string BoxTextWithoutPlaceholder(const QWidget& window, const RegionComboNames& region, const char* box);

}  // namespace desk::forms
