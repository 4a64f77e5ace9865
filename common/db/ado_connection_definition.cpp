// Data definition and maintenance statements in the dialect of the connection's kind.

#include "common/db/ado_connection.h"

#include "platform/gbk.h"

namespace common::db {

namespace {

// Generic is the kind left by connection-string, delimited-text and dBASE opens; most calls below
// test it first and return false with nothing built, but DropDatabase, DropTable and TruncateTable
// run on any kind.
bool IsGeneric(DatabaseKind kind)
{
    return kind == DatabaseKind::Generic;
}

}  // namespace

// The statement is stored before anything runs, so LastStatement() shows it even when there is no
// engine connection; the trace is made whether or not the run succeeded.
bool AdoConnection::RunDefinition(const std::string& traceName, const std::string& statement)
{
    lastStatement_ = statement;
    bool succeeded = false;
    if (comObject_) {
        succeeded = comObject_->Run(lastStatement_).ok;
    }
    TraceOperation(platform::Utf8ToGbk(traceName));
    return succeeded;
}

// Builds the text that follows the type in a column definition, each piece ending in a space:
// attributes 0, defaultValue "1", primaryKey 1 on SqlServer gives "NOT NULL Default (1) Primary
// Key ".
std::string AdoConnection::ColumnConstraints(const FieldDefinition& definition) const
{
    std::string clause;
    if (definition.attributes == 16) {
        switch (kind_) {
            case DatabaseKind::SqlServer:
                clause = "IDENTITY (1, 1) ";
                break;
            case DatabaseKind::MySql:
                clause = "AUTO_INCREMENT ";
                break;
            // Returning here skips the primary-key step, so primaryKey 1 adds no second PRIMARY
            // KEY.
            case DatabaseKind::Access:  // a SQLite file here
            case DatabaseKind::Sqlite:
                // SQLite numbers a column itself only as the table's integer primary key.
                return "PRIMARY KEY AUTOINCREMENT ";
            // Generic gets no clause here and none from the primary-key step, so its attributes-16
            // column gets an empty clause.
            case DatabaseKind::Generic:
                break;
        }
    } else {
        // Only attributes 32 allows NULL; any other value, 0 included, gives NOT NULL. The default
        // goes in unquoted, exactly as given.
        clause = definition.attributes == 32 ? "NULL " : "NOT NULL ";
        if (!definition.defaultValue.empty()) {
            clause += "Default (" + definition.defaultValue + ") ";
        }
    }
    if (definition.primaryKey == 1) {
        if (kind_ == DatabaseKind::SqlServer) {
            clause += "Primary Key ";
        } else if (kind_ == DatabaseKind::MySql) {
            // For MySql the leading comma ends the column definition, so in CreateTable's list
            // this becomes a separate table constraint: "id int AUTO_INCREMENT ,PRIMARY KEY (id)
            // ".
            clause += ",PRIMARY KEY (" + definition.name + ") ";
        } else if (kind_ == DatabaseKind::Sqlite || kind_ == DatabaseKind::Access) {
            clause += "PRIMARY KEY ";
        }
    }
    return clause;
}

// Names are picked by the kind's distance from SqlServer in DatabaseKind, so the three columns
// must follow the order of those enum values. A type with no entry, or any other kind, gives "".
std::string AdoConnection::ColumnTypeName(const FieldDefinition& definition) const
{
    // Columns: SQL Server, SQLite, MySQL. An Access database is a SQLite file here
    // and takes SQLite's names.
    static const struct {
        int type;
        const char* names[3];
    } kTypes[] = {
        {3, {"int", "Integer", "int"}},       {20, {"BigInt", "BigInt", "BigInt"}},
        {4, {"Float", "Float", "Float"}},     {7, {"smalldatetime", "DateTime", "datetime"}},
        {201, {"Text", "Text", "LongText"}},  {11, {"bit", "Bit", "Bool"}},
        {205, {"image", "Blob", "LongBlob"}},
    };
    // Type 5 is tested before the kind, so it yields "Double" on any connection, Generic included.
    if (definition.type == 5) {
        return "Double";
    }
    const DatabaseKind kind = kind_ == DatabaseKind::Access ? DatabaseKind::Sqlite : kind_;
    if (kind != DatabaseKind::SqlServer && kind != DatabaseKind::Sqlite && kind != DatabaseKind::MySql) {
        return "";
    }
    if (definition.type == 200) {
        // A definedSize of 0 or below falls back to 100: definedSize 0 gives "VarChar(100)", 40
        // gives "VarChar(40)".
        const int size = definition.definedSize > 0 ? definition.definedSize : 100;
        return "VarChar(" + std::to_string(size) + ")";
    }
    for (const auto& entry : kTypes) {
        if (entry.type == definition.type) {
            return entry.names[static_cast<int>(kind) - static_cast<int>(DatabaseKind::SqlServer)];
        }
    }
    return "";
}

bool AdoConnection::CreateDatabase(const std::string& name)
{
    // When the kind is Generic the && stops before RunDefinition, so LastStatement() keeps the
    // previous call's statement.
    return !IsGeneric(kind_) && RunDefinition("创建库", "Create DataBase " + name);
}

bool AdoConnection::DropDatabase(const std::string& name)
{
    return RunDefinition("删除库", "Drop DataBase " + name);
}

bool AdoConnection::CreateTable(const std::string& table, const std::vector<FieldDefinition>& columns)
{
    if (IsGeneric(kind_) || columns.empty()) {
        return false;
    }
    std::string list;
    for (const FieldDefinition& column : columns) {
        // Each column becomes "name type constraints,"; name id, type 3, attributes 16 on
        // SqlServer gives "id int IDENTITY (1, 1) ,".
        list += column.name + " " + ColumnTypeName(column) + " " + ColumnConstraints(column) + ",";
    }
    list.pop_back();
    std::string statement = "Create table " + table + " (" + list + ")";
    if (kind_ == DatabaseKind::MySql) {
        statement += "ENGINE=MyISAM DEFAULT CHARSET=gbk";
    }
    return RunDefinition("创建表", statement);
}

bool AdoConnection::DropTable(const std::string& table)
{
    return RunDefinition("删除表", "Drop table " + table);
}

bool AdoConnection::TruncateTable(const std::string& table)
{
    return RunDefinition("清空表", "TRUNCATE table " + table);
}

bool AdoConnection::CreateIndex(const std::string& table, const std::string& column,
                                std::optional<std::string> indexName)
{
    if (IsGeneric(kind_)) {
        return false;
    }
    // Without a name, CreateIndex and DropIndex build the same one, so an index made unnamed can
    // be dropped unnamed: table bpt, column hbname gives IX_bpt_hbname.
    const std::string index = indexName.value_or("IX_" + table + "_" + column);
    return RunDefinition("创建索引", "Create Index " + index + " on " + table + " (" + column + ")");
}

bool AdoConnection::DropIndex(const std::string& table, const std::string& column, std::optional<std::string> indexName)
{
    if (IsGeneric(kind_)) {
        return false;
    }
    const std::string index = indexName.value_or("IX_" + table + "_" + column);
    // Access takes the "Drop Index name on table" form; every other non-Generic kind, Sqlite
    // included, gets "Drop Index table.name".
    if (kind_ == DatabaseKind::Access) {
        return RunDefinition("删除索引", "Drop Index " + index + " on " + table);
    }
    return RunDefinition("删除索引", "Drop Index " + table + "." + index);
}

bool AdoConnection::AddColumn(const std::string& table, const std::string& column, const FieldDefinition& definition)
{
    if (IsGeneric(kind_)) {
        return false;
    }
    return RunDefinition("新增字段", "ALTER TABLE " + table + " ADD " + column + " " + ColumnTypeName(definition) +
                                         " " + ColumnConstraints(definition) + " ");
}

bool AdoConnection::AlterColumn(const std::string& table, const std::string& column, const FieldDefinition& definition)
{
    if (IsGeneric(kind_)) {
        return false;
    }
    return RunDefinition("修改字段", "ALTER TABLE " + table + " ALTER COLUMN " + column + " " +
                                         ColumnTypeName(definition) + " " + ColumnConstraints(definition) + " ");
}

bool AdoConnection::DropColumn(const std::string& table, const std::string& column)
{
    return !IsGeneric(kind_) && RunDefinition("删除字段", "ALTER TABLE " + table + " Drop COLUMN " + column);
}

bool AdoConnection::CreateLogin(const std::string& user, const std::string& password)
{
    if (IsGeneric(kind_)) {
        return false;
    }
    // The login and password go in as quoted literals; the password is not kept in
    // the statement text that stays with the connection.
    const bool succeeded = RunDefinition("创建用户", "Exec sp_addlogin " + SqlQuote(user) + "," + SqlQuote(password));
    // Replaces what RunDefinition stored, after the run, with the same quoted user, so
    // LastStatement() still names the login whether or not the run succeeded.
    lastStatement_ = "Exec sp_addlogin " + SqlQuote(user) + ",''";
    return succeeded;
}

bool AdoConnection::DropLogin(const std::string& user)
{
    return !IsGeneric(kind_) && RunDefinition("删除用户", "Exec sp_Droplogin " + user);
}

bool AdoConnection::UseDatabase(const std::string& name)
{
    if (IsGeneric(kind_)) {
        return false;
    }
    // Set before the statement runs, so DatabaseName() reports name, and ListTables on a MySql
    // connection queries it, even when Use fails.
    databaseName_ = name;
    return RunDefinition("选择库", "Use " + name);
}

bool AdoConnection::ShrinkDatabase(const std::string& name)
{
    return !IsGeneric(kind_) && RunDefinition("压缩数据库", "DBCC SHRINKDATABASE (" + name + ")");
}

bool AdoConnection::ClearLog(const std::string& name)
{
    return !IsGeneric(kind_) && RunDefinition("清空日志", "DUMP TRANSACTION " + name + " WITH NO_LOG");
}

}  // namespace common::db
