#pragma once
// AdoConnection: the system's database connection. Opens a database by connection
// string, runs statements and transactions and reads connection properties. Texts
// are GBK. Nothing throws: failures come back as false, 0 or "" and LastError()
// gives the reason. An omitted optional argument (std::nullopt) can differ from an
// explicit 0, false or empty text.
//
// Outside input (anything typed, imported or read from a page) goes into statements
// as bound parameters, never spliced into the text:
//
//     connection.Execute("INSERT INTO [bpt] (hbname, hpnum) VALUES (?, ?)",
//                        {AdoValue(name), AdoValue(1)}, affected);
//
// Each "?" takes the next value of the list, in order. Every call runs exactly one
// statement; a text with a second statement after the first fails and runs nothing.

#include "common/db/ado_types.h"
#include "common/db/database_kind.h"
#include "common/db/field_definition.h"
#include "common/db/module_last_sql.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace common::db {

class AdoConnection {
public:
    AdoConnection();
    ~AdoConnection();
    // A copy shares the same open connection.
    AdoConnection(const AdoConnection& other) = default;
    AdoConnection& operator=(const AdoConnection& other) = default;

    // Opens by a connection string, stored unchanged; kind Generic.
    bool OpenConnectionString(const std::string& connectionString);
    // Opens an Access database file (a SQLite database on this system); kind Access.
    // openMode 0 (default) builds the provider string, 1 the driver string, any
    // other value retries the last string built. A missing file fails and is never
    // created. A non-empty password fails: database files here carry none.
    bool OpenAccess(const std::string& file, std::optional<std::string> password = std::nullopt,
                    std::optional<int> openMode = std::nullopt);

    // Opens one delimited text file: writes its section of "Schema.ini" beside it
    // (column names and types from columns; only name, type and definedSize are read)
    // and opens the file's folder, loading that file alone. The file is then the
    // table "<name>#<ext>" (also reachable as "<name>.<ext>"). kind Generic.
    bool OpenDelimitedText(const std::string& file, std::optional<std::vector<FieldDefinition>> columns = std::nullopt,
                           std::optional<bool> hasHeader = std::nullopt,
                           std::optional<std::string> separator = std::nullopt,
                           std::optional<std::string> characterSet = std::nullopt,
                           std::optional<int> openMode = std::nullopt);
    // A folder of dBASE files; versions 1 and 2 fail without opening. kind Generic.
    bool OpenDbase(const std::string& path, std::optional<int> openMode = std::nullopt,
                   std::optional<int> dbaseVersion = std::nullopt, std::optional<int> odbcDriver = std::nullopt);
    // A SQLite database file; kind Sqlite.
    bool OpenSqlite(const std::string& file, std::optional<std::string> password = std::nullopt,
                    std::optional<int> openMode = std::nullopt);
    // An Excel 97-2003 workbook (.xls); each worksheet is the table "<sheet>$".
    // hasHeader omitted or true: the first row gives the column names. kind unchanged.
    bool OpenExcel97(const std::string& file, std::optional<int> openMode = std::nullopt,
                     std::optional<bool> hasHeader = std::nullopt);
    // A folder of delimited text files, each the table "<name>#<ext>". kind unchanged.
    bool OpenTextDirectory(const std::string& directory, std::optional<int> openMode = std::nullopt,
                           std::optional<bool> hasHeader = std::nullopt);
    // An Excel 2007 workbook (.xlsx, .xlsm; .xlsb is not readable here); hasHeader
    // omitted means no header row. kind unchanged.
    bool OpenExcel2007(const std::string& file, std::optional<int> openMode = std::nullopt,
                       std::optional<bool> hasHeader = std::nullopt);
    // An Access 2007 database file (a SQLite database here); kind Access.
    bool OpenAccess2007(const std::string& file, std::optional<std::string> password = std::nullopt,
                        std::optional<int> openMode = std::nullopt);
    // Server databases through the system's ODBC driver manager.
    bool OpenSqlServer(const std::string& server, const std::string& database,
                       std::optional<std::string> user = std::nullopt,
                       std::optional<std::string> password = std::nullopt, std::optional<int> openMode = std::nullopt);
    bool OpenOracle(const std::string& server, std::optional<std::string> user = std::nullopt,
                    std::optional<std::string> password = std::nullopt, std::optional<int> openMode = std::nullopt,
                    std::optional<int> oracleProvider = std::nullopt);
    bool OpenMySql(const std::string& server, const std::string& database,
                   std::optional<std::string> user = std::nullopt, std::optional<std::string> password = std::nullopt,
                   std::optional<std::int16_t> port = std::nullopt,
                   std::optional<std::string> driverVersion = std::nullopt, std::optional<int> openMode = std::nullopt,
                   std::optional<std::string> characterSet = std::nullopt);

    // "name,name," listings; "" when the connection is closed or nothing is found.
    // ListTables with bySql 0 lists tables of type "TABLE" (all types with includeAll
    // 1); with bySql 1 it runs the kind's catalogue statement.
    std::string ListDatabases(std::optional<int> includeAll = std::nullopt);
    std::string ListTables(std::optional<int> includeAll = std::nullopt, std::optional<int> bySql = std::nullopt);

    // Exports a table (or any FROM clause) into a .txt/.csv or .xls file; the records
    // written, or -1 for another extension or a failure.
    std::int32_t ExportTable(const std::string& source, const std::string& file,
                             std::optional<std::string> sheet = std::nullopt,
                             std::optional<std::string> columns = std::nullopt,
                             std::optional<std::string> condition = std::nullopt,
                             std::optional<bool> hasHeader = std::nullopt);

    // Data definition and maintenance in the dialect of Kind(); the statement is kept
    // in LastStatement(). Most are refused (false, nothing run) on a Generic connection.
    bool CreateDatabase(const std::string& name);
    bool DropDatabase(const std::string& name);
    bool CreateTable(const std::string& table, const std::vector<FieldDefinition>& columns);
    bool DropTable(const std::string& table);
    bool TruncateTable(const std::string& table);
    bool CreateIndex(const std::string& table, const std::string& column,
                     std::optional<std::string> indexName = std::nullopt);
    bool DropIndex(const std::string& table, const std::string& column,
                   std::optional<std::string> indexName = std::nullopt);
    bool AddColumn(const std::string& table, const std::string& column, const FieldDefinition& definition);
    bool AlterColumn(const std::string& table, const std::string& column, const FieldDefinition& definition);
    bool DropColumn(const std::string& table, const std::string& column);
    bool CreateLogin(const std::string& user, const std::string& password);
    bool DropLogin(const std::string& user);
    bool UseDatabase(const std::string& name);
    bool ShrinkDatabase(const std::string& name);
    bool ClearLog(const std::string& name);
    // The constraint clause and SQL type name of a column in the dialect of Kind().
    std::string ColumnConstraints(const FieldDefinition& definition) const;
    std::string ColumnTypeName(const FieldDefinition& definition) const;
    // Compacts a database file in place: 0 done, 2 the copy failed (file unchanged),
    // 3 the file could not be replaced by the compacted copy.
    std::int32_t CompactAccess(const std::string& file, std::optional<std::string> password = std::nullopt);

    std::string DatabaseName() const { return databaseName_; }
    // The statement the last data-definition call built (a login's password blanked).
    std::string LastStatement() const { return lastStatement_; }

    void SetTraceMode(std::optional<int> traceFlag = std::nullopt);
    void TraceOperation(const std::string& operationName);
    std::string ConnectionString() const;
    DatabaseKind Kind() const { return kind_; }

    // Close always succeeds on a closed connection; it empties the connection string
    // and database name and keeps the kind.
    bool Close();
    void CloseIfOpen();
    bool IsOpen() const;

    // Runs one statement; true when it ran and its count of changed records is 0 or
    // more (a query reports -1 and so gives false). recordsAffected is -1 unless the
    // statement ran.
    bool Execute(const std::string& statement);
    bool Execute(const std::string& statement, int& recordsAffected);
    // The same with "?" parameters bound in order.
    bool Execute(const std::string& statement, const std::vector<AdoValue>& parameters);
    bool Execute(const std::string& statement, const std::vector<AdoValue>& parameters, int& recordsAffected);

    // Runs a statement and hands over its record set (empty on failure).
    AdoRecordsetObject ExecuteQuery(const std::string& statement);
    // The id the last insert on this connection assigned (0 when none).
    int LastInsertId();
    // Field fieldIndex (0-based) of the first row of a query; 0 or "" when the query
    // fails, has no row or no such field.
    double QueryNumber(const std::string& statement, int fieldIndex);
    std::string QueryText(const std::string& statement, int fieldIndex);

    int Mode();
    bool SetMode(int mode);
    // command true: the command timeout (how long a statement waits for another
    // writer); false or omitted: the connection timeout. Seconds.
    int Timeout(std::optional<bool> command = std::nullopt);
    bool SetTimeout(int seconds, std::optional<bool> command = std::nullopt);

    // Transactions; nested levels are savepoints of the outer one. Record-set writes
    // made on this connection meanwhile belong to the transaction. A commit that fails
    // rolls its level back: its writes are gone and the level is ended.
    int BeginTrans();
    bool CommitTrans();
    bool RollbackTrans();

    std::string LastError();
    std::string Provider();
    std::string Version();

    // The shared engine connection that record sets bind to.
    AdoConnectionObject ComObject() const;
    void SetComObject(AdoConnectionObject object);

private:
    // The common open: close, set the kind, keep the built string (or the previous
    // one when nothing was built), then open. source, when given, names the data
    // source field by field.
    bool OpenWith(DatabaseKind kind, std::optional<std::string> builtString,
                  std::optional<platform::ado::DataSource> source);
    platform::ado::StatementResult FirstRow(const std::string& statement);
    // The common open for a source handed over field by field.
    bool OpenSource(DatabaseKind kind, std::optional<std::string> builtString, platform::ado::DataSource source);
    // Runs a listing statement (kept in ModuleLastSql) and joins the column's values.
    std::string ListByStatement(const std::string& statement, const std::string& nameColumn);
    // Runs lastStatement_ and traces it under traceName.
    bool RunDefinition(const std::string& traceName, const std::string& statement);

    AdoConnectionObject comObject_;
    DatabaseKind kind_ = DatabaseKind::Generic;
    std::string connectionString_;
    std::string databaseName_;
    std::string lastStatement_;
    int traceMode_ = 0;
    std::optional<platform::ado::DataSource> lastSource_;
};

}  // namespace common::db
