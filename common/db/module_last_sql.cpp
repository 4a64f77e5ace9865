/*
 * Defines the single program-wide string that holds the last statement built.
 */
#include "common/db/module_last_sql.h"

namespace common::db {

std::string ModuleLastSql;

}  // namespace common::db
