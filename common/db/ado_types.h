#pragma once
// The engine objects that AdoConnection and AdoRecordset share with each other and
// hand to callers, and the value type of fields and bound parameters.

#include "platform/ado/connection.h"
#include "platform/ado/recordset.h"
#include "platform/ado/value.h"

#include <memory>
#include <string>
#include <string_view>

namespace common::db {

// A field value or bound parameter: Empty, Null, 32/64-bit integer, double, float,
// bool, date (automation date), GBK text, bytes. AdoValue::Null() and
// AdoValue::Date(days) build the two that have no literal.
using AdoValue = platform::ado::Value;
using AdoBytes = platform::ado::Bytes;
using AdoConnectionObject = std::shared_ptr<platform::ado::Connection>;
using AdoRecordsetObject = std::shared_ptr<platform::ado::Recordset>;

// A GBK text as an SQL string literal ('...' with each quote doubled), for the rare
// statement that cannot take a bound parameter.
std::string SqlQuote(std::string_view gbkText);

}  // namespace common::db
