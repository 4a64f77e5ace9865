#include "desk/forms/sender_form.h"

#include "desk/forms/control_text.h"
#include "desk/forms/region_combo_names.h"

#include <utility>
#include <vector>

namespace desk::forms {

namespace {

// Each box and the part of the address it holds.
std::vector<std::pair<std::string SenderAddress::*, const char*>> SenderBoxes()
{
    const RegionComboNames region = SenderRegionCombos();
    return {
        {&SenderAddress::name, "编辑框_发件信息_发件人姓名"},
        {&SenderAddress::mobile, "编辑框_发件信息_手机"},
        {&SenderAddress::phone, "编辑框_发件信息_座机"},
        {&SenderAddress::province, region.province},
        {&SenderAddress::city, region.city},
        {&SenderAddress::district, region.district},
        {&SenderAddress::street, "编辑框_发件信息_详细地址"},
        {&SenderAddress::zip, "编辑框_发件信息_邮编"},
        {&SenderAddress::company, "编辑框_发件信息_公司"},
        {&SenderAddress::sellerId, "编辑框_发件信息_卖家ID"},
        {&SenderAddress::shopName, "编辑框_发件信息_网店名称"},
        {&SenderAddress::shopAddress, "编辑框_发件信息_网店地址"},
    };
}

}  // namespace

SenderAddress SenderForm::Read() const
{
    SenderAddress address;
    const RegionComboNames region = SenderRegionCombos();
    for (const auto& [member, box] : SenderBoxes()) {
        address.*member = BoxTextWithoutPlaceholder(window_, region, box);
    }
    return address;
}

void SenderForm::Show(const SenderAddress& address) const
{
    for (const auto& [member, box] : SenderBoxes()) {
        SetControlText(window_, box, address.*member);
    }
}

}  // namespace desk::forms
