// Data definition and maintenance statements in the dialect of the connection's kind.

#include "common/db/ado_connection.h"

#include "platform/gbk.h"

namespace {

bool IsGeneric(DatabaseKind kind)
{
    return kind == DatabaseKind::Generic;
}

}  // namespace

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

std::string AdoConnection::ColumnConstraints(const FieldDefinition& definition) const
{
    std::string clause;
    if (definition.attributes == 16) {
        switch (kind_) {
        case DatabaseKind::Access:
            clause = "Counter ";
            break;
        case DatabaseKind::SqlServer:
            clause = "IDENTITY (1, 1) ";
            break;
        case DatabaseKind::MySql:
            clause = "AUTO_INCREMENT ";
            break;
        case DatabaseKind::Sqlite:
            // SQLite numbers a column itself only as the table's integer primary key.
            return "PRIMARY KEY AUTOINCREMENT ";
        case DatabaseKind::Generic:
            break;
        }
    } else {
        clause = definition.attributes == 32 ? "NULL " : "NOT NULL ";
        if (!definition.defaultValue.empty()) {
            clause += "Default (" + definition.defaultValue + ") ";
        }
    }
    if (definition.primaryKey == 1) {
        if (kind_ == DatabaseKind::Access || kind_ == DatabaseKind::SqlServer) {
            clause += "Primary Key ";
        } else if (kind_ == DatabaseKind::MySql) {
            clause += ",PRIMARY KEY (" + definition.name + ") ";
        } else if (kind_ == DatabaseKind::Sqlite) {
            clause += "PRIMARY KEY ";
        }
    }
    return clause;
}

std::string AdoConnection::ColumnTypeName(const FieldDefinition& definition) const
{
    // Columns: Access, SQL Server, SQLite, MySQL.
    static const struct {
        int type;
        const char* names[4];
    } kTypes[] = {
        {3, {"integer", "int", "Integer", "int"}},
        {20, {"Long", "BigInt", "BigInt", "BigInt"}},
        {4, {"Single", "Float", "Float", "Float"}},
        {7, {"DateTime", "smalldatetime", "DateTime", "datetime"}},
        {201, {"Memo", "Text", "Text", "LongText"}},
        {11, {"Yes/No", "bit", "Bit", "Bool"}},
        {205, {"OLE Object", "image", "Blob", "LongBlob"}},
    };
    if (definition.type == 5) {
        return "Double";
    }
    const int kind = static_cast<int>(kind_);
    if (kind < 1 || kind > 4) {
        return "";
    }
    if (definition.type == 200) {
        const int size = definition.definedSize > 0 ? definition.definedSize : 100;
        return std::string(kind_ == DatabaseKind::Access ? "Text" : "VarChar") + "(" + std::to_string(size) + ")";
    }
    for (const auto& entry : kTypes) {
        if (entry.type == definition.type) {
            return entry.names[kind - 1];
        }
    }
    return "";
}

bool AdoConnection::CreateDatabase(const std::string& name)
{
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
    const std::string index = indexName.value_or("IX_" + table + "_" + column);
    return RunDefinition("创建索引", "Create Index " + index + " on " + table + " (" + column + ")");
}

bool AdoConnection::DropIndex(const std::string& table, const std::string& column, std::optional<std::string> indexName)
{
    if (IsGeneric(kind_)) {
        return false;
    }
    const std::string index = indexName.value_or("IX_" + table + "_" + column);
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
    return RunDefinition("新增字段", "ALTER TABLE " + table + " ADD " + column + " " + ColumnTypeName(definition) + " " +
                                         ColumnConstraints(definition) + " ");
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
