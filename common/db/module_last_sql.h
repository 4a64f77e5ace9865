#pragma once
// The statement last built by a database-module operation, for the whole program.

#include <string>

extern std::string ModuleLastSql;
