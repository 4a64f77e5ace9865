/*
 * Wraps one Session, built by OpenSource according to the kind of the resolved DataSource, and
 * passes statements, transactions and schema reads to it. Each public call clears Errors() first
 * and records any failure there. level_ counts the open transaction levels: BeginTrans,
 * CommitTrans and RollbackTrans hand the level to the session and keep the count in step with what
 * the session reports. Timeouts are stored in seconds and turned into milliseconds only when
 * handed to a session.
 */
#include "platform/ado/connection.h"

#include "platform/ado/odbc_session.h"
#include "platform/ado/row_store.h"
#include "platform/ado/sqlite_session.h"
#include "platform/ado/text_source.h"
#include "platform/ado/workbook_session.h"

#include <climits>

namespace platform::ado {

// Zero or a negative count becomes -1, and a count whose product would overflow int is capped: 30
// gives 30000, and 2147484 (above INT_MAX / 1000 = 2147483) gives INT_MAX.
int Connection::Milliseconds(int seconds)
{
    if (seconds <= 0) {
        return -1;
    }
    return seconds > INT_MAX / 1000 ? INT_MAX : seconds * 1000;
}

bool Connection::Open(std::string_view gbkConnectionString)
{
    // Closing first means a failed open leaves the connection closed rather than on its previous
    // source, and Errors() holds only this open's messages.
    Close();
    ClearErrors();
    return OpenSource(ResolveDataSource(gbkConnectionString));
}

bool Connection::Open(const DataSource& source)
{
    Close();
    ClearErrors();
    return OpenSource(source);
}

bool Connection::OpenSource(const DataSource& source)
{
    // A source without a provider keeps the previous value, which is the default "MSDASQL" or
    // whatever an earlier open set; Close does not reset it.
    if (!source.provider.empty()) {
        provider_ = source.provider;
    }
    switch (source.kind) {
        case DataSource::Kind::SqliteFile: {
            if (!source.password.empty()) {
                // The password is refused outright, and the message leaves it out.
                AddError("Database passwords are not supported; the database file is opened without one.");
                return false;
            }
            std::string error;
            // kModeRead opens read-only; the connection timeout bounds only the open itself.
            session_ =
                SqliteSession::OpenFile(source.path, mode_ == kModeRead, Milliseconds(connectionTimeout_), error);
            if (!session_) {
                AddError(error);
                return false;
            }
            // The command timeout becomes the busy timeout, so a statement waits this long for
            // another writer.
            session_->SetBusyTimeout(Milliseconds(commandTimeout_));
            return true;
        }
        case DataSource::Kind::Workbook:
        case DataSource::Kind::DelimitedText: {
            std::string error;
            session_ = source.kind == DataSource::Kind::Workbook
                           ? OpenWorkbookSession(source.path, source.extendedProperties, error)
                           : OpenTextSession(source.path, source.extendedProperties, source.textFile, error);
            if (!session_) {
                AddError(error);
                return false;
            }
            return true;
        }
        case DataSource::Kind::Odbc: {
            // ResolveDataSource leaves this empty for a server provider that ProviderAsDriver does
            // not know, and for a Jet/ACE string whose extended properties name no known format.
            if (source.odbcConnection.empty()) {
                AddError("The provider '" + source.provider + "' is not available on this system.");
                return false;
            }
            std::string error;
            session_ = OpenOdbcSession(source.odbcConnection, connectionTimeout_, error);
            if (!session_) {
                AddError(error);
                return false;
            }
            return true;
        }
        // Invalid, and any kind not handled above, falls through to the message below.
        case DataSource::Kind::Invalid:
            break;
    }
    AddError("The connection string names neither a provider nor a driver.");
    return false;
}

void Connection::Close()
{
    session_.reset();
    // Transactions end with their session, so the nesting count starts again at zero.
    level_ = 0;
}

StatementResult Connection::RunOnSession(const std::function<StatementResult(Session&)>& call)
{
    // Clearing here limits Errors() to this call's messages, including the closed-connection
    // message.
    ClearErrors();
    if (!session_) {
        StatementResult closed;
        closed.error = "Operation is not allowed when the object is closed.";
        AddError(closed.error);
        return closed;
    }
    StatementResult result = call(*session_);
    if (!result.ok) {
        AddError(result.error);
    }
    return result;
}

StatementResult Connection::Run(std::string_view gbkSql, const std::vector<Value>& parameters)
{
    return RunStatement([&](Session& session) { return session.Run(gbkSql, parameters); });
}

StatementResult Connection::Fetch(std::string_view gbkSql, const std::vector<Value>& parameters, RowStore& rows)
{
    // rows is reset before the closed check, so the Reset runs whether or not a session is open.
    rows.Reset(0);
    return RunStatement([&](Session& session) { return session.Fetch(gbkSql, parameters, rows); });
}

StatementResult Connection::RunStatement(const std::function<StatementResult(Session&)>& call)
{
    StatementResult result = RunOnSession(call);
    if (!session_) {
        return result;
    }
    if (level_ > 0 && !session_->InTransaction()) {
        // The database ended the transaction itself (a failed commit, a full disk).
        level_ = 0;
    }
    return result;
}

// The session is given the level about to be opened: the first call passes 1, and a nested one
// passes 2. level_ rises only after Begin succeeds, so a failure returns 0 and leaves the count as
// it was.
int Connection::BeginTrans()
{
    ClearErrors();
    if (!session_) {
        AddError("Operation is not allowed when the object is closed.");
        return 0;
    }
    std::string error;
    if (!session_->Begin(level_ + 1, error)) {
        AddError(error);
        return 0;
    }
    return ++level_;
}

bool Connection::TransactionActive()
{
    ClearErrors();
    if (!session_ || level_ == 0) {
        AddError("No transaction is active.");
        return false;
    }
    return true;
}

bool Connection::CommitTrans()
{
    if (!TransactionActive()) {
        return false;
    }
    std::string error;
    // On success the level just committed is closed; the outer ones stay open.
    if (session_->Commit(level_, error)) {
        --level_;
        return true;
    }
    AddError(error);
    // The database keeps a transaction whose commit failed (a deferred constraint, a
    // busy lock); it is rolled back, so its writes are gone and the next BeginTrans
    // starts a transaction of its own instead of a level inside this one.
    if (session_->InTransaction()) {
        std::string rollbackError;
        if (!session_->Rollback(level_, rollbackError)) {
            AddError(rollbackError);
        }
    }
    // The failed level ends either way. If the session then has no transaction at all, every level
    // is gone, so the count drops to 0. With level 2 failing while the outer transaction survives,
    // the count becomes 1.
    --level_;
    if (!session_->InTransaction()) {
        level_ = 0;
    }
    return false;
}

bool Connection::RollbackTrans()
{
    if (!TransactionActive()) {
        return false;
    }
    std::string error;
    // The level is dropped even when the rollback fails, and the failure is returned.
    const bool ok = session_->Rollback(level_, error);
    if (!ok) {
        AddError(error);
    }
    --level_;
    if (!session_->InTransaction()) {
        level_ = 0;
    }
    return ok;
}

StatementResult Connection::OpenSchemaTables()
{
    return RunOnSession([](Session& session) { return session.TablesSchema(); });
}

std::int64_t Connection::LastInsertRowId() const
{
    // A closed connection reports 0.
    return session_ ? session_->LastInsertRowId() : 0;
}

std::string Connection::QuoteIdentifier(std::string_view gbkName) const
{
    // Without a session no quoting rule is known, so the name comes back unchanged.
    return session_ ? session_->QuoteIdentifier(gbkName) : std::string(gbkName);
}

void Connection::AddError(std::string gbkDescription)
{
    errors_.push_back(Error{std::move(gbkDescription)});
}

bool Connection::SetMode(int mode)
{
    ClearErrors();
    // The open check comes first, so an open connection reports that even for a negative mode.
    if (IsOpen() || mode < 0) {
        AddError(IsOpen() ? "Operation is not allowed when the object is open." : "Invalid connect mode.");
        return false;
    }
    mode_ = mode;
    return true;
}

// timeout refers to one of the two fields; 0 is accepted and means no limit.
bool Connection::SetTimeout(int& timeout, int seconds)
{
    ClearErrors();
    if (seconds < 0) {
        AddError("The timeout cannot be negative.");
        return false;
    }
    timeout = seconds;
    return true;
}

bool Connection::SetConnectionTimeout(int seconds)
{
    return SetTimeout(connectionTimeout_, seconds);
}

bool Connection::SetCommandTimeout(int seconds)
{
    if (!SetTimeout(commandTimeout_, seconds)) {
        return false;
    }
    // Unlike the connection timeout, which applies only at the next open, this one reaches an open
    // session at once.
    if (session_) {
        session_->SetBusyTimeout(Milliseconds(seconds));
    }
    return true;
}

}  // namespace platform::ado
