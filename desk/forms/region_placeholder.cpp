/*
 * Reads a box's GBK text and returns "" instead when the box is one of the given region combos and
 * shows the region placeholder.
 */
#include "desk/forms/region_placeholder.h"

#include "desk/forms/control_text.h"
#include "desk/forms/main_controls.h"

#include <QComboBox>

namespace desk::forms {

std::string RegionPlaceholder()
{
    return "\xC7\xEB\xD1\xA1\xD4\xF1";
}

std::string BoxTextWithoutPlaceholder(const RegionCombos& region, const QWidget& box)
{
    std::string text = ControlText(box);
    // The box is matched by address, so a box outside this triple keeps even a placeholder text.
    const bool regionCombo = &box == region.province || &box == region.city || &box == region.district;
    return regionCombo && text == RegionPlaceholder() ? std::string() : text;
}

}  // namespace desk::forms
