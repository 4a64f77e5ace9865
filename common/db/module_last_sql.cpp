#include "common/db/module_last_sql.h"

std::string ModuleLastSql;
