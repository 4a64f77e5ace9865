#pragma once
// The statement last built by a database-module operation, for the whole program.

#include <string>

namespace common::db {

extern std::string ModuleLastSql;

}  // namespace common::db
