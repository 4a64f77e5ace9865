#pragma once
// The engine's connection: opens a data source named by a connection string and
// runs statements, transactions and property reads on it. Nothing throws; every
// failing call leaves its message in Errors(), which each such call clears first.

#include "platform/ado/connection_string.h"
#include "platform/ado/result_set.h"
#include "platform/ado/session.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform::ado {

struct Error {
    std::string description;  // GBK
};

class Connection {
public:
    // Connect modes (a subset of ADO's): adModeRead opens read-only.
    static constexpr int kModeUnknown = 0;
    static constexpr int kModeRead = 1;

    Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Closes first, then opens; false with the reason in Errors() when the source
    // cannot be opened. Error texts never carry the connection string's password.
    bool Open(std::string_view gbkConnectionString);
    // Opens a source described field by field, so that a path holding ";" or quotes
    // cannot change what the string names.
    bool Open(const DataSource& source);
    void Close();
    bool IsOpen() const { return session_ != nullptr; }

    // Runs exactly one statement with "?" parameters; a failure is also recorded in
    // Errors().
    StatementResult Run(std::string_view gbkSql, const std::vector<Value>& parameters = {});
    // Runs one query like Run, keeping its rows in rows (see Session::Fetch).
    StatementResult Fetch(std::string_view gbkSql, const std::vector<Value>& parameters, RowStore& rows);

    // Transactions: BeginTrans gives the new nesting level (0 on failure); the outer
    // level takes the write lock at once, inner levels are savepoints. A failed
    // commit rolls its level back and ends it.
    int BeginTrans();
    bool CommitTrans();
    bool RollbackTrans();

    // The tables schema of the open source (see Session::TablesSchema).
    StatementResult OpenSchemaTables();

    std::int64_t LastInsertRowId() const;
    std::string QuoteIdentifier(std::string_view gbkName) const;

    const std::vector<Error>& Errors() const { return errors_; }
    void ClearErrors() { errors_.clear(); }
    void AddError(std::string gbkDescription);

    int Mode() const { return mode_; }
    bool SetMode(int mode);  // only while closed
    // Seconds; 0 means no limit. The command timeout is how long a statement waits
    // for another writer to finish.
    int ConnectionTimeout() const { return connectionTimeout_; }
    int CommandTimeout() const { return commandTimeout_; }
    bool SetConnectionTimeout(int seconds);
    bool SetCommandTimeout(int seconds);

    std::string Provider() const { return provider_; }
    std::string Version() const { return "2.8"; }

private:
    bool OpenSource(const DataSource& source);
    // Runs call on the open session, recording its failure; fails when closed.
    StatementResult RunOnSession(const std::function<StatementResult(Session&)>& call);
    // RunOnSession for a statement, noticing a transaction that the database ended.
    StatementResult RunStatement(const std::function<StatementResult(Session&)>& call);
    static int Milliseconds(int seconds);
    bool SetTimeout(int& timeout, int seconds);
    // Clears the errors; false, with an error, when no transaction is open.
    bool TransactionActive();

    std::unique_ptr<Session> session_;
    std::vector<Error> errors_;
    int level_ = 0;
    int mode_ = kModeUnknown;
    int connectionTimeout_ = 15;
    int commandTimeout_ = 30;
    std::string provider_ = "MSDASQL";
};

}  // namespace platform::ado
