#include "desk/forms/order_form.h"

#include "common/orders/order_columns.h"
#include "desk/forms/control_text.h"
#include "desk/forms/region_combo_names.h"

#include <string_view>
#include <utility>
#include <vector>

namespace desk::forms {

namespace {

// Each box and the column it shows, in the order in which a row is shown.
std::vector<std::pair<const char*, const char*>> OrderBoxes()
{
    const RegionComboNames region = RecipientRegionCombos();
    return {
        {"hbname", "编辑框_收件信息_收件人姓名"},
        {"hbzip", "编辑框_收件信息_邮编"},
        {"hbcom", "编辑框_收件信息_公司"},
        {"hbuyer_nick", "编辑框_收件信息_买家ID"},
        {"hbmobile", "编辑框_收件信息_手机"},
        {"hbphone", "编辑框_收件信息_座机"},
        {"hbstate", region.province},
        {"hbcity", region.city},
        {"hbdistrict", region.district},
        {"hbaddress", "编辑框_收件信息_详细地址"},
        {"hpnum", "编辑框_打印份数"},
        {"hgoods", "编辑框_收件信息_订单详情"},
        {"hnote1", "编辑框_收件信息_自定义备注"},
        {"hpno", "编辑框_打印编号"},
    };
}

}  // namespace

common::orders::OrderRecord OrderForm::Read(std::string& copies) const
{
    common::orders::OrderRecord record;
    const RegionComboNames region = RecipientRegionCombos();
    for (const auto& [column, box] : OrderBoxes()) {
        std::string text = BoxTextWithoutPlaceholder(window_, region, box);
        if (std::string_view(column) == "hpnum") {
            copies = std::move(text);
            continue;
        }
        for (const common::orders::OrderColumn& known : common::orders::EnteredOrderColumns()) {
            if (std::string_view(known.name) == column) {
                common::orders::SetOrderText(record, known, std::move(text));
            }
        }
    }
    return record;
}

void OrderForm::Show(const std::function<std::string(const char* column)>& columnText) const
{
    for (const auto& [column, box] : OrderBoxes()) {
        SetControlText(window_, box, columnText(column));
    }
}

}  // namespace desk::forms
