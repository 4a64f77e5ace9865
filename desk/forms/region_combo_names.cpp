/*
 * Gives the object names of the sender and recipient region combos and reads a box by object name,
 * turning the region placeholder into "" for the three combos of the given triple.
 */
#include "desk/forms/region_combo_names.h"

#include "desk/forms/control_text.h"

#include <string_view>

namespace desk::forms {

RegionComboNames SenderRegionCombos()
{
    return {"组合框_发件信息_省", "组合框_发件信息_市", "组合框_发件信息_区"};
}

RegionComboNames RecipientRegionCombos()
{
    return {"组合框_收件信息_省", "组合框_收件信息_市", "组合框_收件信息_区"};
}

std::string RegionPlaceholder()
{
    // The GBK placeholder text; it must equal the region combos' first item as ControlText returns
    // it, or the placeholder is kept as a region.
    return "\xC7\xEB\xD1\xA1\xD4\xF1";
}

std::string BoxTextWithoutPlaceholder(const QWidget& window, const RegionComboNames& region, const char* box)
{
    std::string text = ControlText(window, box);
    const std::string_view name(box);
    // string_view compares the name's characters with each const char*, so the match is by
    // content, not by pointer.
    const bool regionCombo = name == region.province || name == region.city || name == region.district;
    // Only an exact match with the placeholder is cleared; every other text is returned unchanged.
    return regionCombo && text == RegionPlaceholder() ? std::string() : text;
}

}  // namespace desk::forms
