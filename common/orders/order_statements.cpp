/*
 * Builds [bpt] statements from a column list and binds the record's values in that same order, so
 * the i-th placeholder always receives the i-th column's member. UpdateOrder appends hid after
 * them for the trailing where clause. ReadOrder goes the other way, filling members from the
 * current record set row by column name.
 */
#include "common/orders/order_statements.h"

#include "common/db/ado_connection.h"
#include "common/db/ado_recordset.h"

namespace common::orders {

namespace {

// For columns hbname and hbzip with suffix "=?", this gives "hbname=?,hbzip=?"; with suffix "" it
// gives "hbname,hbzip".
std::string Joined(const OrderColumns& columns, const char* suffix)
{
    std::string text;
    for (const OrderColumn& column : columns) {
        if (!text.empty()) {
            text += ',';
        }
        text += column.name;
        text += suffix;
    }
    return text;
}

}  // namespace

std::string InsertOrderStatement(const OrderColumns& columns)
{
    std::string marks;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        marks += i == 0 ? "?" : ",?";
    }
    return "INSERT INTO [bpt] (" + Joined(columns, "") + ") VALUES (" + marks + ")";
}

std::string UpdateOrderStatement(const OrderColumns& columns)
{
    return "UPDATE [bpt] SET " + Joined(columns, "=?") + " where hid=?";
}

std::vector<db::AdoValue> OrderValues(const OrderRecord& record, const OrderColumns& columns)
{
    std::vector<db::AdoValue> values;
    values.reserve(columns.size());
    for (const OrderColumn& column : columns) {
        // std::visit picks the string or int member, so each AdoValue is made from a std::string
        // or an int, as the column holds.
        std::visit([&](auto member) { values.emplace_back(record.*member); }, column.member);
    }
    return values;
}

bool InsertOrder(db::AdoConnection& connection, const OrderRecord& record, const OrderColumns& columns)
{
    return connection.Execute(InsertOrderStatement(columns), OrderValues(record, columns));
}

bool UpdateOrder(db::AdoConnection& connection, const OrderRecord& record, const OrderColumns& columns)
{
    std::vector<db::AdoValue> values = OrderValues(record, columns);
    // hid goes last because the where clause's placeholder follows all the SET placeholders.
    values.emplace_back(record.hid);
    return connection.Execute(UpdateOrderStatement(columns), values);
}

void ReadOrder(db::AdoRecordset& row, const OrderColumns& columns, OrderRecord& record)
{
    for (const OrderColumn& column : columns) {
        std::string text;
        // A field that is absent still yields "", so its member is overwritten rather than keeping
        // an earlier value.
        row.FieldTextOrEmpty(column.name, text);
        SetOrderText(record, column, std::move(text));
    }
}

}  // namespace common::orders
