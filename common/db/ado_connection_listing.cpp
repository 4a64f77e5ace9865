// The listings of a connection's databases and tables.

#include "common/db/ado_connection.h"
#include "common/db/ado_recordset.h"

namespace common::db {

// The statement goes into ModuleLastSql before the open, so it is kept even when the open fails;
// each row adds its nameColumn value and a comma, so rows "a" and "b" give "a,b,".
std::string AdoConnection::ListByStatement(const std::string& statement, const std::string& nameColumn)
{
    ModuleLastSql = statement;
    AdoRecordset recordset;
    if (!recordset.SetConnectionObject(comObject_) || !recordset.Open(ModuleLastSql, 1)) {
        return "";
    }
    std::string names;
    while (!recordset.IsEof()) {
        std::string name;
        // A field that cannot be read leaves name empty, so that row still adds a lone ",".
        recordset.GetFieldText(nameColumn, name);
        names += name + ",";
        // A failed move ends the listing with the names gathered so far instead of reading the
        // same row again.
        if (!recordset.MoveNext()) {
            break;
        }
    }
    recordset.Close();
    return names;
}

std::string AdoConnection::ListDatabases(std::optional<int> includeAll)
{
    if (!IsOpen()) {
        return "";
    }
    // Only an explicit 1 lists everything; omitted, 0 or 2 all filter out the system databases.
    const bool all = includeAll.value_or(0) == 1;
    if (kind_ == DatabaseKind::MySql) {
        return ListByStatement(all ? "select DISTINCT TABLE_SCHEMA as name FROM information_schema.COLUMNS"
                                   : "select DISTINCT TABLE_SCHEMA as name FROM information_schema.COLUMNS WHERE "
                                     "TABLE_SCHEMA not in ('information_schema','mysql')",
                               "name");
    }
    if (kind_ == DatabaseKind::SqlServer) {
        return ListByStatement(all ? "select name from master.dbo.sysdatabases"
                                   : "select name from master.dbo.sysdatabases where name not in "
                                     "('master','model','msdb','tempdb')",
                               "name");
    }
    // Other kinds have no database listing and give "" even while open.
    return "";
}

std::string AdoConnection::ListTables(std::optional<int> includeAll, std::optional<int> bySql)
{
    if (!IsOpen()) {
        return "";
    }
    const bool all = includeAll.value_or(0) == 1;
    // bySql omitted or 0 reads the engine's table schema, taking column 0 as the name and column 1
    // as the type; a short row gives empty text for the missing column.
    if (bySql.value_or(0) == 0) {
        const platform::ado::StatementResult schema = comObject_->OpenSchemaTables();
        if (!schema.ok) {
            return "";
        }
        std::string names;
        for (const auto& row : schema.rows) {
            const std::string name = row.size() > 0 ? row[0].ToText().value_or("") : "";
            const std::string type = row.size() > 1 ? row[1].ToText().value_or("") : "";
            if (all || type == "TABLE") {
                names += name + ",";
            }
        }
        return names;
    }
    switch (kind_) {
        case DatabaseKind::Access:  // a SQLite file here
        case DatabaseKind::Sqlite:
            return ListByStatement(all ? "select name as title from sqlite_master where type='table'"
                                       : "select name as title from sqlite_master where type='table' and name not "
                                         "like('sqlite%')",
                                   "title");
        case DatabaseKind::SqlServer:
            return ListByStatement(all ? "select name from sysobjects where type IN ('U','S')"
                                       : "select name from sysobjects where type='U'",
                                   "name");
        case DatabaseKind::MySql:
            // Lists the tables of databaseName_, which OpenMySql and UseDatabase set.
            return ListByStatement(
                // The name goes in as a quoted literal, so that a quote inside it cannot end it.
                "select DISTINCT TABLE_NAME FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = " +
                    SqlQuote(databaseName_),
                "TABLE_NAME");
        case DatabaseKind::Generic:
            break;
    }
    // Generic has no catalogue statement: an empty one is passed on, which also empties
    // ModuleLastSql.
    return ListByStatement("", "");
}

}  // namespace common::db
