/*
 * Wraps one shared ADO-style connection object behind the database layer's connection calls.
 * OpenWith records the database kind and the connection text or data source, then opens the shared
 * object, and Close clears that record. Commands and single-row queries go through the object's
 * Run, while ExecuteQuery opens a new recordset bound to the same object. The object is held by
 * shared pointer and can be handed out or replaced through ComObject and SetComObject, so several
 * holders may drive one connection. Failures come back as false, zero, empty text or null, and the
 * detail stays in the object's error list for LastError.
 */
#include "common/db/ado_connection.h"

#include <cmath>

namespace common::db {

namespace {

using platform::ado::DataSource;
using platform::ado::StatementResult;

// Keeps the whole part toward zero, e.g. 41.9 gives 41 and -2.7 gives -2; NaN and infinities give
// 0 rather than reaching the cast.
int TruncatedInt(double value)
{
    return std::isfinite(value) ? static_cast<int>(std::trunc(value)) : 0;
}

}  // namespace

AdoConnection::AdoConnection() : comObject_(std::make_shared<platform::ado::Connection>())
{
}

AdoConnection::~AdoConnection()
{
    // Closes the shared connection, as the engine object's Close does for every holder.
    if (comObject_) {
        comObject_->Close();
    }
}

bool AdoConnection::OpenWith(DatabaseKind kind, std::optional<std::string> builtString,
                             std::optional<DataSource> source)
{
    // When a connection is open, closing it first clears the stored string and source, so a call
    // without builtString reuses stored values only when nothing was open.
    CloseIfOpen();
    kind_ = kind;
    if (builtString) {
        connectionString_ = std::move(*builtString);
        // A new string always replaces the source too, so passing a string without a source drops
        // any earlier source and opens by the string.
        lastSource_ = std::move(source);
    }
    if (!comObject_) {
        return false;
    }
    comObject_->Close();
    // A stored data source is used in preference to the string.
    if (lastSource_) {
        comObject_->Open(*lastSource_);
    } else {
        comObject_->Open(connectionString_);
    }
    // Success is judged by the object's open state afterwards, not by anything Open returns.
    return comObject_->IsOpen();
}

bool AdoConnection::OpenConnectionString(const std::string& connectionString)
{
    return OpenWith(DatabaseKind::Generic, connectionString, std::nullopt);
}

void AdoConnection::SetTraceMode(std::optional<int> traceFlag)
{
    traceMode_ = traceFlag.value_or(0);
}

void AdoConnection::TraceOperation(const std::string& operationName)
{
    // Tracing writes nothing on this system, so no statement or password reaches a log.
    static_cast<void>(operationName);
}

std::string AdoConnection::ConnectionString() const
{
    return connectionString_;
}

bool AdoConnection::Close()
{
    if (comObject_) {
        comObject_->Close();
    }
    databaseName_.clear();
    connectionString_.clear();
    lastSource_.reset();
    // The stored name, string and source are cleared even if the object stays open; the result
    // tells whether it actually closed.
    return !IsOpen();
}

void AdoConnection::CloseIfOpen()
{
    if (IsOpen()) {
        Close();
    }
}

bool AdoConnection::IsOpen() const
{
    return comObject_ && comObject_->IsOpen();
}

bool AdoConnection::Execute(const std::string& statement)
{
    int ignored = -1;
    return Execute(statement, {}, ignored);
}

bool AdoConnection::Execute(const std::string& statement, int& recordsAffected)
{
    return Execute(statement, {}, recordsAffected);
}

bool AdoConnection::Execute(const std::string& statement, const std::vector<AdoValue>& parameters)
{
    int ignored = -1;
    return Execute(statement, parameters, ignored);
}

bool AdoConnection::Execute(const std::string& statement, const std::vector<AdoValue>& parameters, int& recordsAffected)
{
    // Every Execute overload ends here, so -1 is what callers see on each failure path, and a
    // negative count from Run is also reported as failure.
    recordsAffected = -1;
    if (!comObject_) {
        return false;
    }
    const StatementResult result = comObject_->Run(statement, parameters);
    if (!result.ok) {
        return false;
    }
    recordsAffected = static_cast<int>(result.recordsAffected);
    return recordsAffected >= 0;
}

AdoRecordsetObject AdoConnection::ExecuteQuery(const std::string& statement)
{
    if (!comObject_) {
        return nullptr;
    }
    // Errors of earlier calls must not stand for this one's.
    comObject_->ClearErrors();
    auto recordset = std::make_shared<platform::ado::Recordset>();
    recordset->SetActiveConnection(comObject_);
    std::int64_t affected = -1;
    const auto outcome = recordset->Open(statement, {}, affected);
    // Only the Failed outcome is treated as failure; any other outcome hands back the recordset.
    if (outcome == platform::ado::Recordset::OpenOutcome::Failed) {
        // When the connection recorded nothing itself, the recordset's own error is added so
        // LastError can report why.
        if (comObject_->Errors().empty()) {
            comObject_->AddError(recordset->LastError());
        }
        return nullptr;
    }
    return recordset;
}

StatementResult AdoConnection::FirstRow(const std::string& statement)
{
    if (!comObject_) {
        return {};
    }
    return comObject_->Run(statement);
}

int AdoConnection::LastInsertId()
{
    // Each dialect names the last assigned id differently; the engine reads Jet's
    // form on its SQLite files.
    const char* statement = "SELECT @@IDENTITY";
    // Generic and any other kind keep the @@IDENTITY form.
    if (kind_ == DatabaseKind::Sqlite) {
        statement = "SELECT last_insert_rowid()";
    } else if (kind_ == DatabaseKind::MySql) {
        statement = "SELECT LAST_INSERT_ID()";
    }
    const StatementResult result = FirstRow(statement);
    if (!result.ok || result.rows.empty() || result.rows.front().empty()) {
        return 0;
    }
    // A failed query, an empty row or a non-numeric or non-finite value all give 0, so 0 cannot be
    // told apart from a real id of 0.
    return TruncatedInt(result.rows.front().front().ToDouble().value_or(0));
}

double AdoConnection::QueryNumber(const std::string& statement, int fieldIndex)
{
    const StatementResult result = FirstRow(statement);
    // The index is checked against the first row only; e.g. fieldIndex 2 on a two-column row gives
    // 0.
    if (!result.ok || result.rows.empty() || fieldIndex < 0 ||
        fieldIndex >= static_cast<int>(result.rows.front().size())) {
        return 0;
    }
    return result.rows.front()[static_cast<size_t>(fieldIndex)].ToDouble().value_or(0);
}

std::string AdoConnection::QueryText(const std::string& statement, int fieldIndex)
{
    const StatementResult result = FirstRow(statement);
    if (!result.ok || result.rows.empty() || fieldIndex < 0 ||
        fieldIndex >= static_cast<int>(result.rows.front().size())) {
        return "";
    }
    return result.rows.front()[static_cast<size_t>(fieldIndex)].ToText().value_or("");
}

int AdoConnection::Mode()
{
    return comObject_ ? comObject_->Mode() : 0;
}

bool AdoConnection::SetMode(int mode)
{
    return comObject_ && comObject_->SetMode(mode);
}

int AdoConnection::Timeout(std::optional<bool> command)
{
    if (!comObject_) {
        return 0;
    }
    // An absent or false command reads the connection timeout; true reads the command timeout.
    return command.value_or(false) ? comObject_->CommandTimeout() : comObject_->ConnectionTimeout();
}

bool AdoConnection::SetTimeout(int seconds, std::optional<bool> command)
{
    if (!comObject_) {
        return false;
    }
    return command.value_or(false) ? comObject_->SetCommandTimeout(seconds) : comObject_->SetConnectionTimeout(seconds);
}

int AdoConnection::BeginTrans()
{
    return comObject_ ? comObject_->BeginTrans() : 0;
}

bool AdoConnection::CommitTrans()
{
    return comObject_ && comObject_->CommitTrans();
}

bool AdoConnection::RollbackTrans()
{
    return comObject_ && comObject_->RollbackTrans();
}

std::string AdoConnection::LastError()
{
    if (!comObject_ || comObject_->Errors().empty()) {
        return "";
    }
    // Only the newest error's description is returned.
    return comObject_->Errors().back().description;
}

std::string AdoConnection::Provider()
{
    return comObject_ ? comObject_->Provider() : "";
}

std::string AdoConnection::Version()
{
    return comObject_ ? comObject_->Version() : "";
}

AdoConnectionObject AdoConnection::ComObject() const
{
    return comObject_;
}

void AdoConnection::SetComObject(AdoConnectionObject object)
{
    // Replacing the object leaves the stored kind, string and source unchanged.
    comObject_ = std::move(object);
}

}  // namespace common::db
