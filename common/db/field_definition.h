#pragma once
// One column's description, filled by AdoRecordset::FieldInfo.

#include <cstdint>
#include <string>

namespace common::db {

struct FieldDefinition {
    std::string name;
    // ADO data type code: 3 integer, 4 single, 5 double, 7 date, 11 boolean,
    // 20 big integer, 200 text, 201 long text, 202 text as the engine reports it,
    // 205 long binary.
    std::int32_t type = 0;
    std::string defaultValue;
    std::int32_t primaryKey = 0;
    std::int32_t definedSize = 0;
    std::int32_t actualSize = 0;
    std::int32_t attributes = 0;
};

}  // namespace common::db
