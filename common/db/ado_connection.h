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

#include <optional>
#include <string>
#include <vector>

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
    // made on this connection meanwhile belong to the transaction.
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

    AdoConnectionObject comObject_;
    DatabaseKind kind_ = DatabaseKind::Generic;
    std::string connectionString_;
    std::string databaseName_;
    std::string lastStatement_;
    int traceMode_ = 0;
    std::optional<platform::ado::DataSource> lastSource_;
};
