#pragma once
// The object names (UTF-8) of the main window's region combos, and the placeholder item
// that each of them offers first.

#include <string>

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
// A region combo's text as a waybill shows it: "" for the placeholder.
std::string RegionTextOrEmpty(const std::string& text);

}  // namespace desk::forms
