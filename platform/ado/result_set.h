#pragma once
// What one statement gives back: its columns and rows, read whole at run time, or
// the count of records it changed.

#include "platform/ado/value.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform::ado {

// ADO data type codes reported for columns.
enum DataTypeCode : int {
    kTypeEmpty = 0,
    kTypeInteger = 3,
    kTypeSingle = 4,
    kTypeDouble = 5,
    kTypeDate = 7,
    kTypeBoolean = 11,
    kTypeBigInt = 20,
    kTypeDbTimeStamp = 135,  // a date with its time of day
    kTypeVarWChar = 202,
    kTypeLongVarWChar = 203,
    kTypeLongVarBinary = 205,
};

// ADO field attribute bits reported for columns.
enum FieldAttributeBits : int {
    kAttrUpdatable = 0x4,
    kAttrFixed = 0x10,
    kAttrIsNullable = 0x20,
    kAttrMayBeNull = 0x40,
};

struct Column {
    std::string name;  // GBK
    int type = kTypeVarWChar;
    int definedSize = 0;
    int attributes = 0;
    // The table column the values come from (GBK); empty for computed columns.
    std::string baseTable;
    std::string baseColumn;
    bool primaryKey = false;
};

using Row = std::vector<Value>;

struct StatementResult {
    bool ok = false;
    std::string error;  // GBK
    bool returnsRows = false;
    std::vector<Column> columns;
    std::vector<Row> rows;
    // Records changed by a statement without rows; -1 for a query or a failure.
    std::int64_t recordsAffected = -1;
};

}  // namespace platform::ado
