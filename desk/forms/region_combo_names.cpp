#include "desk/forms/region_combo_names.h"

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
    return "\xC7\xEB\xD1\xA1\xD4\xF1";
}

std::string RegionTextOrEmpty(const std::string& text)
{
    return text == RegionPlaceholder() ? std::string() : text;
}

}  // namespace desk::forms
