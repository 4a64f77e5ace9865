#pragma once
// A session on a SQLite database. Statements and bound texts cross into SQLite as
// UTF-8 and come back as GBK; the Jet dialect is rewritten after the conversion.

#include "platform/ado/session.h"

#include <chrono>
#include <memory>
#include <string>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace platform::ado {

class SqliteSession final : public Session {
public:
    // An empty database in memory, for sources loaded from other files.
    static std::unique_ptr<SqliteSession> OpenMemory(std::string& error);
    // Opens an existing database file; a missing file is never created, and a file
    // that is not a database fails here rather than at its first statement. Opened for
    // writing, the file keeps a rollback journal: each commit is in the file alone.
    static std::unique_ptr<SqliteSession> OpenFile(const std::string& gbkPath, bool readOnly, int busyMilliseconds,
                                                   std::string& error);

    ~SqliteSession() override;
    SqliteSession(const SqliteSession&) = delete;
    SqliteSession& operator=(const SqliteSession&) = delete;

    StatementResult Run(std::string_view gbkSql, const std::vector<Value>& parameters) override;
    StatementResult Fetch(std::string_view gbkSql, const std::vector<Value>& parameters, RowStore& rows) override;
    bool Begin(int level, std::string& error) override;
    bool Commit(int level, std::string& error) override;
    bool Rollback(int level, std::string& error) override;
    bool InTransaction() const override;
    void SetBusyTimeout(int milliseconds) override;
    std::int64_t LastInsertRowId() const override;
    StatementResult TablesSchema() override;
    std::string QuoteIdentifier(std::string_view gbkName) const override;

private:
    explicit SqliteSession(sqlite3* db);

    // Opens a handle on name (a path, or a "file:" name with its flags) and reads the
    // schema; nothing, with SQLite's extended code and its message, when either fails.
    static std::unique_ptr<SqliteSession> OpenReadable(const std::string& name, int flags, int busyMilliseconds,
                                                       int& code, std::string& error);

    struct CachedStatement;
    CachedStatement* Prepare(const std::string& utf8Sql, std::string& error);
    bool ExecInternal(const char* sql, std::string& error);
    std::string ErrorText() const;
    std::vector<Column> ReadColumns(sqlite3_stmt* statement) const;
    // Runs one statement, handing each of its rows to readRow(statement, columns); the
    // result carries the columns, the error or the count of changed records.
    template <typename ReadRow>
    StatementResult Step(std::string_view gbkSql, const std::vector<Value>& parameters, ReadRow readRow);
    // SQLite's busy handler: waits, by short pauses, until the session's timeout or the
    // thread's BusyDeadline, whichever comes first.
    static int OnBusy(void* session, int tries);

    sqlite3* db_ = nullptr;
    int busyMilliseconds_ = -1;
    std::chrono::steady_clock::time_point busySince_;
    std::unordered_map<std::string, std::unique_ptr<CachedStatement>> statements_;
};

}  // namespace platform::ado
