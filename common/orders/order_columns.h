#pragma once
// The columns of [bpt] that each writer and reader of an order row uses, in the order
// of its statements, each tied to its member of OrderRecord.

#include "common/orders/order_record.h"

#include <string>
#include <variant>
#include <vector>

namespace common::orders {

struct OrderColumn {
    const char* name;
    std::variant<std::string OrderRecord::*, int OrderRecord::*> member;
};
using OrderColumns = std::vector<OrderColumn>;

// Sets the column's member from its text; a number column takes the text's leading
// integer.
void SetOrderText(OrderRecord& record, const OrderColumn& column, std::string text);

// Every column but hid: an order taken from an order page.
const OrderColumns& ExtractedOrderColumns();
// The recipient boxes' columns: an order added or saved by hand (the rest stay empty).
const OrderColumns& EnteredOrderColumns();
// A workbook row: the mapped columns, the key and the printed flag.
const OrderColumns& ImportedOrderColumns();
// What a print batch reads of each order: what a waybill shows, and the copies.
const OrderColumns& PrintedOrderColumns();

}  // namespace common::orders
