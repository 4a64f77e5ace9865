/*
 * Maps the recipient's boxes, the copies box and the print-number box to order columns: Read
 * gathers their texts into an OrderRecord, and Show fills them from a per-column callback. Both
 * walk the same list built by OrderBoxes, so the list's order is the order in which boxes are read
 * and shown.
 */
#include "desk/forms/order_form.h"

#include "common/orders/order_columns.h"
#include "desk/forms/control_text.h"
#include "desk/forms/main_controls.h"
#include "desk/forms/region_placeholder.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <string_view>
#include <utility>
#include <vector>

namespace desk::forms {

namespace {

// Each box and the column it shows, in the order in which a row is shown.
std::vector<std::pair<const char*, QWidget*>> OrderBoxes(const MainControls& controls)
{
    // The handles are dereferenced by Read and Show, so they must come from a successful
    // FindMainControls.
    const RecipientBoxes& boxes = controls.recipient;
    return {
        {"hbname", boxes.name},
        {"hbzip", boxes.zip},
        {"hbcom", boxes.company},
        {"hbuyer_nick", boxes.buyerId},
        {"hbmobile", boxes.mobile},
        {"hbphone", boxes.phone},
        {"hbstate", boxes.region.province},
        {"hbcity", boxes.region.city},
        {"hbdistrict", boxes.region.district},
        {"hbaddress", boxes.street},
        {"hpnum", controls.copies},
        {"hgoods", boxes.goods},
        {"hnote1", boxes.note},
        {"hpno", controls.printNumber},
    };
}

}  // namespace

common::orders::OrderRecord OrderForm::Read(std::string& copies) const
{
    common::orders::OrderRecord record;
    for (const auto& [column, box] : OrderBoxes(controls_)) {
        // A region combo still showing its placeholder reads as "".
        std::string text = BoxTextWithoutPlaceholder(controls_.recipient.region, *box);
        // The copies text goes to the caller instead of the record.
        if (std::string_view(column) == "hpnum") {
            copies = std::move(text);
            continue;
        }
        // A column that EnteredOrderColumns does not list is dropped; one listed twice is set once
        // per entry.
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
    for (const auto& [column, box] : OrderBoxes(controls_)) {
        // columnText is called once per box, in list order, and a combo that cannot be edited
        // picks the item of that text.
        SetControlText(*box, columnText(column));
    }
}

}  // namespace desk::forms
