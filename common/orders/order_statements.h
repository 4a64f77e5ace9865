#pragma once
// The statements on table [bpt] that write or read whole order rows, built from a column
// list, every value bound as a parameter.

#include "common/db/ado_types.h"
#include "common/orders/order_columns.h"

#include <string>
#include <vector>

namespace common::db {
class AdoConnection;
class AdoRecordset;
}  // namespace common::db

namespace common::orders {

// "INSERT INTO [bpt] (a,b,...) VALUES (?,?,...)" over the columns.
std::string InsertOrderStatement(const OrderColumns& columns);
// "UPDATE [bpt] SET a=?,b=?,... where hid=?" over the columns.
std::string UpdateOrderStatement(const OrderColumns& columns);
// The record's values of the columns, in their order.
std::vector<db::AdoValue> OrderValues(const OrderRecord& record, const OrderColumns& columns);

// Inserts the record's columns as a new row; the database assigns hid.
bool InsertOrder(db::AdoConnection& connection, const OrderRecord& record, const OrderColumns& columns);
// Writes the record's columns into the row record.hid.
bool UpdateOrder(db::AdoConnection& connection, const OrderRecord& record, const OrderColumns& columns);
// Reads the columns of the record set's current row as texts ("" when missing); a
// number column takes the leading integer of its text.
void ReadOrder(db::AdoRecordset& row, const OrderColumns& columns, OrderRecord& record);

}  // namespace common::orders
