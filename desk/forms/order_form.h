#pragma once
// The main window's boxes that show one order row: the recipient's boxes, the copies
// and the print number.

#include "common/orders/order_record.h"

#include <functional>
#include <string>

namespace desk::forms {

struct MainControls;

class OrderForm {
public:
    explicit OrderForm(const MainControls& controls) : controls_(controls) {}

    // The row the boxes show (GBK texts, as typed); the copies box's text, which the
    // caller checks, goes to copies and hpnum keeps its default.
    common::orders::OrderRecord Read(std::string& copies) const;
    // Shows a row: each box gets the text of its column, given by columnText.
    void Show(const std::function<std::string(const char* column)>& columnText) const;

private:
    const MainControls& controls_;
};

}  // namespace desk::forms
