#pragma once
// The SQL dialect a connection speaks, set by the opens.

#include <cstdint>

namespace common::db {

enum class DatabaseKind : std::int32_t {
    Generic = 0,
    Access = 1,
    SqlServer = 2,
    Sqlite = 3,
    MySql = 4,
};

}  // namespace common::db
