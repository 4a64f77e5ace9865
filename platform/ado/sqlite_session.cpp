/*
 * Implements Session over one SQLite connection, opened on a file or in memory. Run and Fetch both
 * go through Step, which converts the GBK statement to UTF-8, rewrites its Jet dialect, takes a
 * prepared statement from the per-session cache and binds the parameters. Step then steps through
 * the results and hands each row to a callback: Run collects Rows and Fetch fills a RowStore.
 * Column descriptions come from the declared types, and an untyped column takes the type of its
 * first non-NULL value. Transaction level 1 maps to BEGIN IMMEDIATE and deeper levels to
 * savepoints, while a busy handler waits with growing pauses until the timeout or the current
 * BusyDeadline.
 */
#include "platform/ado/sqlite_session.h"

#include "platform/ado/busy_deadline.h"
#include "platform/ado/database_error.h"
#include "platform/ado/row_store.h"
#include "platform/ado/sql_text.h"
#include "platform/ado/text_codec.h"
#include "platform/native_path.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <thread>

namespace platform::ado {
namespace {

// When the cache is full it is emptied as a whole before the next statement is added, which
// finalizes every cached statement.
constexpr size_t kStatementCacheLimit = 64;
// A session, like the connection that owns it and its statement cache, is used by one
// thread at a time: SQLite's locking on every call would only cost time.
constexpr int kOneThread = SQLITE_OPEN_NOMUTEX;

// The pauses between the tries of one busy wait, in milliseconds; the last repeats.
constexpr int kBusyPauses[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};

// A null pointer from SQLite reads as an empty text.
std::string GbkOf(const char* utf8)
{
    return platform::ado::GbkOf(std::string_view(utf8 ? utf8 : ""));
}

// Only ASCII letters change, so GBK bytes above 0x7F pass through untouched.
std::string Upper(const char* text)
{
    std::string out(text ? text : "");
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return out;
}

// The ADO type of a declared column type, by SQLite's affinity rules; 0 when the
// column has no declared type (an expression), so that its values decide.
int TypeOfDeclaration(const char* declaration, int& definedSize)
{
    // The order of the tests matters: BIGINT comes before INT, TIMESTAMP before TIME, and the
    // exact TEXT before the CHAR/TEXT branch. VARCHAR(50) gives kTypeVarWChar of size 50, LONGTEXT
    // gives long text, and NUMERIC or REAL fall through to kTypeDouble.
    const std::string decl = Upper(declaration);
    definedSize = 0;
    if (decl.empty()) {
        return kTypeEmpty;
    }
    auto has = [&decl](const char* word) { return decl.find(word) != std::string::npos; };
    if (has("BOOL") || decl == "BIT" || has("YESNO")) {
        definedSize = 2;
        return kTypeBoolean;
    }
    if (has("BIGINT") || has("INT8")) {
        definedSize = 8;
        return kTypeBigInt;
    }
    if (has("INT") || has("COUNTER")) {
        definedSize = 4;
        return kTypeInteger;
    }
    if (has("TIMESTAMP")) {
        definedSize = 16;
        return kTypeDbTimeStamp;
    }
    if (has("DATE") || has("TIME")) {
        definedSize = 8;
        return kTypeDate;
    }
    // Only the bare word TEXT stays a 255-byte text; MEMO, CLOB and LONGTEXT are long texts.
    if (has("MEMO") || has("CLOB") || decl == "TEXT" || has("LONGTEXT")) {
        definedSize = decl == "TEXT" ? 255 : 536870910;
        return decl == "TEXT" ? kTypeVarWChar : kTypeLongVarWChar;
    }
    if (has("CHAR") || has("TEXT")) {
        definedSize = 255;
        const size_t open = decl.find('(');
        if (open != std::string::npos) {
            // A size in parentheses that is not a positive number leaves the default of 255.
            const int n = std::atoi(decl.c_str() + open + 1);
            if (n > 0) {
                definedSize = n;
            }
        }
        return kTypeVarWChar;
    }
    if (has("BLOB") || has("BINARY") || has("IMAGE")) {
        definedSize = 1073741823;
        return kTypeLongVarBinary;
    }
    if (has("SINGLE")) {
        definedSize = 4;
        return kTypeSingle;
    }
    definedSize = 8;
    return kTypeDouble;
}

// The file's header marks write-ahead mode, and no log with commits lies beside it.
bool IsWriteAheadFileAlone(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    char header[20] = {};
    // A file shorter than the 20 header bytes counts as not being in write-ahead mode.
    if (!in.read(header, sizeof header) || header[18] != 2 || header[19] != 2) {
        return false;
    }
    std::error_code ec;
    const std::filesystem::path log = path.string() + "-wal";
    // A missing or empty log means no commits wait outside the file.
    return !std::filesystem::exists(log, ec) || std::filesystem::file_size(log, ec) == 0;
}

// A file path as the path of a "file:" name: every byte but the plain ones escaped.
std::string UriPath(const std::string& path)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    // Each byte other than letters, digits and / . - _ ~ becomes %XX in uppercase hex, so a space
    // becomes %20. A multibyte character gets one escape per byte.
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) || c == '/' || c == '.' || c == '-' || c == '_' || c == '~') {
            out += c;
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
        }
    }
    return out;
}

// Used for columns without a declared type; a column whose values were all NULL falls through to
// text of size 255.
int TypeOfStorage(int storageClass, int& definedSize)
{
    switch (storageClass) {
        case SQLITE_INTEGER:
            definedSize = 4;
            return kTypeInteger;
        case SQLITE_FLOAT:
            definedSize = 8;
            return kTypeDouble;
        case SQLITE_BLOB:
            definedSize = 1073741823;
            return kTypeLongVarBinary;
        default:
            definedSize = 255;
            return kTypeVarWChar;
    }
}

bool IsFixedSize(int type)
{
    return type != kTypeVarWChar && type != kTypeLongVarWChar && type != kTypeLongVarBinary;
}

int Bind(sqlite3_stmt* statement, int index, const Value& value)
{
    switch (value.GetType()) {
        case Value::Type::Empty:
        case Value::Type::Null:
            return sqlite3_bind_null(statement, index);
        case Value::Type::Int32:
        // Bool is bound as the integer that ToInt32 gives.
        case Value::Type::Bool:
            return sqlite3_bind_int(statement, index, *value.ToInt32());
        case Value::Type::Int64:
            return sqlite3_bind_int64(statement, index, *value.ToInt64());
        case Value::Type::Double:
        case Value::Type::Float:
        case Value::Type::Date:
            return sqlite3_bind_double(statement, index, *value.ToDouble());
        case Value::Type::Text: {
            const std::string utf8 = Utf8Of(value.Text());
            // SQLITE_TRANSIENT makes SQLite copy the text, since utf8 is a local that ends with
            // this block.
            return sqlite3_bind_text64(statement, index, utf8.data(), utf8.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
        }
        case Value::Type::Bytes: {
            const Bytes& bytes = value.ByteArray();
            if (bytes.empty()) {
                // An empty vector may have no data pointer, and a null blob pointer would bind
                // NULL; a zero-length zeroblob keeps the value an empty blob.
                return sqlite3_bind_zeroblob(statement, index, 0);
            }
            return sqlite3_bind_blob64(statement, index, bytes.data(), bytes.size(), SQLITE_TRANSIENT);
        }
    }
    // A type the switch does not cover fails the bind, and Step reports it.
    return SQLITE_MISUSE;
}

// Hands one cell to sink as the column's type reads it: a number or a byte array as
// its Value, a text as SQLite's UTF-8. The cell is read through its value object: one
// call of the column routines per cell instead of three, each with locking and error
// bookkeeping that a session used by one thread does not need. A text that cannot be
// read reads as empty, as through the column routines.
template <typename Sink>
void ReadCell(sqlite3_value* cell, int type, Sink& sink)
{
    switch (sqlite3_value_type(cell)) {
        case SQLITE_INTEGER: {
            const sqlite3_int64 v = sqlite3_value_int64(cell);
            // A BigInt column always gives Int64. In an INTEGER column, 3000000000 also becomes
            // Int64, since it does not fit in 32 bits.
            if (type == kTypeBoolean) {
                sink.Add(Value(v != 0));
            } else if (type != kTypeBigInt && v >= INT_MIN && v <= INT_MAX) {
                sink.Add(Value(static_cast<std::int32_t>(v)));
            } else {
                sink.Add(Value(static_cast<std::int64_t>(v)));
            }
            return;
        }
        case SQLITE_FLOAT: {
            const double v = sqlite3_value_double(cell);
            if (type == kTypeDate || type == kTypeDbTimeStamp) {
                sink.Add(Value::Date(v));
            } else if (type == kTypeSingle) {
                sink.Add(Value(static_cast<float>(v)));
            } else {
                sink.Add(Value(v));
            }
            return;
        }
        case SQLITE_TEXT: {
            // The text is fetched before its byte count, so the count is that of the UTF-8 form
            // just fetched.
            const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(cell));
            const auto size = static_cast<size_t>(sqlite3_value_bytes(cell));
            sink.AddUtf8Text(text != nullptr ? std::string_view(text, size) : std::string_view());
            return;
        }
        case SQLITE_BLOB: {
            const auto* data = static_cast<const unsigned char*>(sqlite3_value_blob(cell));
            const int size = sqlite3_value_bytes(cell);
            // A zero-length blob comes back with a null pointer and becomes an empty byte array.
            sink.Add(data != nullptr ? Value(Bytes(data, data + size)) : Value(Bytes()));
            return;
        }
        default:
            sink.Add(Value::Null());
    }
}

// Builds a row of Values, texts converted to GBK.
struct RowBuilder {
    Row& row;
    void Add(const Value& value) { row.push_back(value); }
    void AddUtf8Text(std::string_view utf8) { row.push_back(Value(platform::ado::GbkOf(utf8))); }
};

// Reads the columns in order, so the sink receives exactly columns.size() values per row.
template <typename Sink>
void ReadRow(sqlite3_stmt* statement, const std::vector<Column>& columns, Sink& sink)
{
    for (size_t i = 0; i < columns.size(); ++i) {
        ReadCell(sqlite3_column_value(statement, static_cast<int>(i)), columns[i].type, sink);
    }
}

}  // namespace

// Owns its statement: destroying it, including when the cache is cleared, finalizes the statement.
struct SqliteSession::CachedStatement {
    sqlite3_stmt* statement = nullptr;
    // The result columns' descriptions, read when the statement was prepared the
    // preparation-th time (SQLite prepares it again after a schema change).
    std::vector<Column> columns;
    // -1 differs from every reprepare count, so the first run always reads the columns.
    int preparation = -1;
    ~CachedStatement() { sqlite3_finalize(statement); }
};

SqliteSession::SqliteSession(sqlite3* db) : db_(db)
{
    // Extended codes are switched on, and OpenFile masks them with 0xFF to get the primary code.
    sqlite3_extended_result_codes(db_, 1);
}

SqliteSession::~SqliteSession()
{
    // Every cached statement is finalized first, since SQLite does not close a connection that
    // still has unfinalized statements.
    statements_.clear();
    sqlite3_close(db_);
}

std::unique_ptr<SqliteSession> SqliteSession::OpenFile(const std::string& gbkPath, bool readOnly, int busyMilliseconds,
                                                       std::string& error)
{
    const std::filesystem::path path = FsPath(gbkPath);
    std::error_code ec;
    // An empty path, a directory or a missing file gives the Missing fault before SQLite is
    // involved.
    if (gbkPath.empty() || !std::filesystem::is_regular_file(path, ec)) {
        error = DatabaseErrorText(FileFault::Missing, "Could not find file '" + gbkPath + "'.");
        return nullptr;
    }
    const std::string notADatabase =
        DatabaseErrorText(FileFault::NotADatabase, "Unrecognized database format '" + gbkPath + "'.");
    // SQLite would treat an empty file as a new, empty database, so it is refused as not a
    // database instead.
    if (std::filesystem::file_size(path, ec) == 0) {
        error = notADatabase;
        return nullptr;
    }
    if (!readOnly) {
        // The shop's data is its owner's alone; the journals that SQLite makes beside the
        // file take the file's permissions.
        std::filesystem::permissions(path, std::filesystem::perms::group_all | std::filesystem::perms::others_all,
                                     std::filesystem::perm_options::remove, ec);
    }
    // Failures of the permission change above are ignored. Neither open below passes
    // SQLITE_OPEN_CREATE, so no new file appears.
    int code = SQLITE_OK;
    std::unique_ptr<SqliteSession> session = OpenReadable(
        path.string(), readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE, busyMilliseconds, code, error);
    // Only a read-only or cannot-open failure, on a file whose header is in write-ahead mode with
    // no log commits, gets the immutable fallback.
    if (!session && ((code & 0xFF) == SQLITE_READONLY || (code & 0xFF) == SQLITE_CANTOPEN) &&
        IsWriteAheadFileAlone(path)) {
        // A file left in write-ahead mode needs a shared-memory file beside it even to be
        // read. Where none can be made (a read-only folder) and no log with commits lies
        // beside it, the file alone holds every commit: it is read as it stands.
        int ignoredCode = SQLITE_OK;
        std::string ignoredError;
        session = OpenReadable("file:" + UriPath(path.string()) + "?immutable=1",
                               SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, busyMilliseconds, ignoredCode, ignoredError);
        // Marking the session read-only keeps the journal change below from being tried on the
        // immutable open.
        readOnly = true;
    }
    // If the fallback fails too, error still holds the first open's message, except that
    // not-a-database and corrupt codes get the format message.
    if (!session) {
        if ((code & 0xFF) == SQLITE_NOTADB || (code & 0xFF) == SQLITE_CORRUPT) {
            error = notADatabase;
        }
        return nullptr;
    }
    if (!readOnly) {
        // A rollback journal keeps every committed write in the database file itself, so
        // a copy of that file alone is a backup. A file left in write-ahead mode is turned
        // back; while another program still holds it so, every commit is checkpointed
        // into the file instead.
        std::string ignored;
        session->ExecInternal("PRAGMA journal_mode=DELETE", ignored);
        // An autocheckpoint of one page checkpoints after every commit that leaves anything in a
        // write-ahead log.
        sqlite3_wal_autocheckpoint(session->db_, 1);
    }
    return session;
}

std::unique_ptr<SqliteSession> SqliteSession::OpenReadable(const std::string& name, int flags, int busyMilliseconds,
                                                           int& code, std::string& error)
{
    sqlite3* db = nullptr;
    // kOneThread is added to whatever flags the caller passes.
    code = sqlite3_open_v2(name.c_str(), &db, flags | kOneThread, nullptr);
    if (code != SQLITE_OK) {
        // A failed open can still return a handle. Its extended code and message are read before
        // it is closed, and without a handle the code becomes SQLITE_NOMEM.
        code = db ? sqlite3_extended_errcode(db) : SQLITE_NOMEM;
        error = db ? DatabaseErrorText(code, GbkOf(sqlite3_errmsg(db))) : std::string("Out of memory.");
        sqlite3_close(db);
        return nullptr;
    }
    std::unique_ptr<SqliteSession> session(new SqliteSession(db));
    session->SetBusyTimeout(busyMilliseconds);
    // Reading the schema makes a file that is not a database, or cannot be read, fail now.
    if (!session->ExecInternal("SELECT count(*) FROM sqlite_master", error)) {
        code = sqlite3_extended_errcode(db);
        return nullptr;
    }
    return session;
}

std::unique_ptr<SqliteSession> SqliteSession::OpenMemory(std::string& error)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_MEMORY | kOneThread, nullptr) !=
        SQLITE_OK) {
        error = db ? GbkOf(sqlite3_errmsg(db)) : std::string("Out of memory.");
        sqlite3_close(db);
        return nullptr;
    }
    // No busy handler is installed here, unlike in OpenReadable.
    return std::unique_ptr<SqliteSession>(new SqliteSession(db));
}

std::string SqliteSession::ErrorText() const
{
    return DatabaseErrorText(sqlite3_extended_errcode(db_), GbkOf(sqlite3_errmsg(db_)));
}

bool SqliteSession::ExecInternal(const char* sql, std::string& error)
{
    char* message = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        // sqlite3_exec's own message is preferred, and without one the connection's last error is
        // used.
        error = message ? DatabaseErrorText(sqlite3_extended_errcode(db_), GbkOf(message)) : ErrorText();
        sqlite3_free(message);
        return false;
    }
    return true;
}

SqliteSession::CachedStatement* SqliteSession::Prepare(const std::string& utf8Sql, std::string& error)
{
    // The cache is keyed by the rewritten UTF-8 text, so two GBK texts that rewrite alike share
    // one statement.
    const auto found = statements_.find(utf8Sql);
    if (found != statements_.end()) {
        return found->second.get();
    }
    sqlite3_stmt* statement = nullptr;
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(db_, utf8Sql.c_str(), static_cast<int>(utf8Sql.size()), &statement, &tail) != SQLITE_OK) {
        error = ErrorText();
        return nullptr;
    }
    // From here on cached owns the statement, so every error return below finalizes it.
    auto cached = std::make_unique<CachedStatement>();
    cached->statement = statement;
    // A text holding only blanks or comments prepares to no statement.
    if (statement == nullptr) {
        error = "Invalid SQL statement; expected a statement, found none.";
        return nullptr;
    }
    if (tail && !IsBlank(tail)) {
        // Exactly one statement per call: nothing of a stacked text runs.
        error = "Characters found after end of SQL statement.";
        return nullptr;
    }
    // Clearing the cache invalidates pointers returned by earlier calls; Step keeps only the one
    // just returned.
    if (statements_.size() >= kStatementCacheLimit) {
        statements_.clear();
    }
    return statements_.emplace(utf8Sql, std::move(cached)).first->second.get();
}

std::vector<Column> SqliteSession::ReadColumns(sqlite3_stmt* statement) const
{
    const int count = sqlite3_column_count(statement);
    std::vector<Column> columns;
    for (int i = 0; i < count; ++i) {
        Column column;
        column.name = GbkOf(sqlite3_column_name(statement, i));
        column.type = TypeOfDeclaration(sqlite3_column_decltype(statement, i), column.definedSize);
        const char* database = sqlite3_column_database_name(statement, i);
        const char* table = sqlite3_column_table_name(statement, i);
        const char* origin = sqlite3_column_origin_name(statement, i);
        bool nullable = true;
        // Only a result column taken straight from a table column has a table and an origin. An
        // expression column stays nullable and is not marked updatable.
        if (table && origin) {
            column.baseTable = GbkOf(table);
            column.baseColumn = GbkOf(origin);
            int notNull = 0;
            int primaryKey = 0;
            int autoIncrement = 0;
            if (sqlite3_table_column_metadata(db_, database, table, origin, nullptr, nullptr, &notNull, &primaryKey,
                                              &autoIncrement) == SQLITE_OK) {
                column.primaryKey = primaryKey != 0;
                // A primary key column is never marked nullable, even without NOT NULL.
                nullable = notNull == 0 && primaryKey == 0;
                // An AUTOINCREMENT column is not marked updatable.
                if (!autoIncrement) {
                    column.attributes |= kAttrUpdatable;
                }
            }
        }
        if (nullable) {
            column.attributes |= kAttrIsNullable | kAttrMayBeNull;
        }
        columns.push_back(std::move(column));
    }
    return columns;
}

template <typename ReadRow>
StatementResult SqliteSession::Step(std::string_view gbkSql, const std::vector<Value>& parameters, ReadRow readRow)
{
    StatementResult result;
    // The rewrite works on UTF-8, so the GBK text is converted first.
    const std::string utf8 = RewriteJetDialect(Utf8Of(gbkSql));
    CachedStatement* cached = Prepare(utf8, result.error);
    if (!cached) {
        return result;
    }
    sqlite3_stmt* statement = cached->statement;
    const int expected = sqlite3_bind_parameter_count(statement);
    // A statement with two ? markers and three values given fails here, before anything is bound.
    if (expected != static_cast<int>(parameters.size())) {
        result.error = "The statement has " + std::to_string(expected) + " parameter(s); " +
                       std::to_string(parameters.size()) + " value(s) given.";
        return result;
    }
    for (int i = 0; i < expected; ++i) {
        if (Bind(statement, i + 1, parameters[static_cast<size_t>(i)]) != SQLITE_OK) {
            result.error = ErrorText();
            // Clearing the bindings leaves the cached statement holding no values from the failed
            // call.
            sqlite3_clear_bindings(statement);
            return result;
        }
    }
    result.returnsRows = sqlite3_column_count(statement) > 0;
    if (result.returnsRows) {
        // Described again only once the statement was prepared again, so that a
        // statement run for every order of a batch is not described for every order.
        const int preparation = sqlite3_stmt_status(statement, SQLITE_STMTSTATUS_REPREPARE, 0);
        if (cached->preparation != preparation) {
            cached->columns = ReadColumns(statement);
            cached->preparation = preparation;
        }
        result.columns = cached->columns;
    }
    const size_t width = result.columns.size();
    // Columns without a declared type take the type of their first value that is not
    // NULL.
    std::vector<int> firstStorage(width, SQLITE_NULL);
    // untyped counts the columns still waiting for a first non-NULL value; once it reaches 0, the
    // per-row scan below stops.
    size_t untyped = 0;
    for (const Column& column : result.columns) {
        untyped += column.type == kTypeEmpty ? 1 : 0;
    }
    const sqlite3_int64 changesBefore = sqlite3_total_changes64(db_);
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        if (!result.returnsRows) {
            continue;
        }
        for (size_t i = 0; untyped > 0 && i < width; ++i) {
            if (result.columns[i].type == kTypeEmpty && firstStorage[i] == SQLITE_NULL) {
                firstStorage[i] = sqlite3_column_type(statement, static_cast<int>(i));
                untyped -= firstStorage[i] != SQLITE_NULL ? 1 : 0;
            }
        }
        // Untyped columns are read with kTypeEmpty, so their integers and doubles come out as the
        // plain Value types.
        readRow(statement, result.columns);
    }
    // Rows already handed to readRow before an error stay with the callback, and Run and Fetch
    // drop them.
    if (rc != SQLITE_DONE) {
        result.error = ErrorText();
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
        return result;
    }
    // The reset returns the statement to the cache ready for the next call.
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    result.ok = true;
    if (result.returnsRows) {
        for (size_t i = 0; i < width; ++i) {
            Column& column = result.columns[i];
            if (column.type == kTypeEmpty) {
                // SELECT 1 + 1 has no declared type, and its first value is an integer, so the
                // column becomes kTypeInteger with size 4.
                column.type = TypeOfStorage(firstStorage[i], column.definedSize);
            }
            if (IsFixedSize(column.type)) {
                column.attributes |= kAttrFixed;
            }
        }
    } else {
        // sqlite3_changes64 keeps the count of the last insert, update or delete even across other
        // statements. The total-changes comparison makes a statement that changed nothing, such as
        // CREATE TABLE, report 0.
        result.recordsAffected = sqlite3_total_changes64(db_) == changesBefore ? 0 : sqlite3_changes64(db_);
    }
    return result;
}

StatementResult SqliteSession::Run(std::string_view gbkSql, const std::vector<Value>& parameters)
{
    std::vector<Row> rows;
    StatementResult result =
        Step(gbkSql, parameters, [&rows](sqlite3_stmt* statement, const std::vector<Column>& columns) {
            // Each row is appended in place and filled by RowBuilder, with texts converted to GBK.
            RowBuilder builder{rows.emplace_back()};
            builder.row.reserve(columns.size());
            ReadRow(statement, columns, builder);
        });
    // Rows read before a failed step are dropped along with the local vector.
    if (result.ok) {
        result.rows = std::move(rows);
    }
    return result;
}

StatementResult SqliteSession::Fetch(std::string_view gbkSql, const std::vector<Value>& parameters, RowStore& rows)
{
    // The store starts empty, so a failure before the first row leaves it with no columns.
    rows.Reset(0);
    bool started = false;
    StatementResult result = Step(gbkSql, parameters, [&](sqlite3_stmt* statement, const std::vector<Column>& columns) {
        if (!started) {
            // The width comes from the first row's columns, which Step has already described by
            // then.
            rows.Reset(columns.size());
            started = true;
        }
        ReadRow(statement, columns, rows);
        rows.EndRow();
    });
    if (!result.ok) {
        rows.Reset(0);
    } else if (!started) {
        rows.Reset(result.columns.size());
    }
    return result;
}

bool SqliteSession::Begin(int level, std::string& error)
{
    if (level == 1) {
        // IMMEDIATE takes the write lock at the start, so any busy wait happens at Begin rather
        // than at a later write inside the transaction.
        return ExecInternal("BEGIN IMMEDIATE", error);
    }
    // Level 2, for example, becomes SAVEPOINT ado_level_2.
    return ExecInternal(("SAVEPOINT ado_level_" + std::to_string(level)).c_str(), error);
}

bool SqliteSession::Commit(int level, std::string& error)
{
    if (level == 1) {
        return ExecInternal("COMMIT", error);
    }
    // RELEASE keeps the savepoint's changes in the enclosing transaction.
    return ExecInternal(("RELEASE ado_level_" + std::to_string(level)).c_str(), error);
}

bool SqliteSession::Rollback(int level, std::string& error)
{
    if (level == 1) {
        return ExecInternal("ROLLBACK", error);
    }
    const std::string name = "ado_level_" + std::to_string(level);
    // ROLLBACK TO undoes the changes but leaves the savepoint open, so RELEASE follows; it is
    // skipped when the rollback fails.
    return ExecInternal(("ROLLBACK TO " + name).c_str(), error) && ExecInternal(("RELEASE " + name).c_str(), error);
}

bool SqliteSession::InTransaction() const
{
    // SQLite leaves autocommit mode while a transaction is open.
    return sqlite3_get_autocommit(db_) == 0;
}

void SqliteSession::SetBusyTimeout(int milliseconds)
{
    busyMilliseconds_ = milliseconds;
    // Installing the handler replaces any busy handling set before, and OnBusy reads the stored
    // value on each wait.
    sqlite3_busy_handler(db_, &SqliteSession::OnBusy, this);
}

int SqliteSession::OnBusy(void* session, int tries)
{
    auto& self = *static_cast<SqliteSession*>(session);
    const BusyDeadline::Clock::time_point now = BusyDeadline::Clock::now();
    if (tries == 0) {
        // tries is 0 on the first call of each wait, which starts that wait's clock.
        self.busySince_ = now;
    }
    BusyDeadline::Clock::time_point end = BusyDeadline::Clock::time_point::max();
    if (self.busyMilliseconds_ >= 0) {
        end = self.busySince_ + std::chrono::milliseconds(self.busyMilliseconds_);
    }
    // A deadline from BusyDeadline::Current, when there is one, can only shorten the wait.
    if (const auto action = BusyDeadline::Current()) {
        end = std::min(end, *action);
    }
    if (now >= end) {
        // Returning 0 makes SQLite give up and return SQLITE_BUSY.
        return 0;
    }
    const int pause = kBusyPauses[std::min<size_t>(static_cast<size_t>(tries), std::size(kBusyPauses) - 1)];
    // The pause never runs past end. With a 30 ms timeout the pauses are 1, 2, 5, 10 and then 12
    // instead of 15, after which the wait gives up.
    std::this_thread::sleep_for(std::min<BusyDeadline::Clock::duration>(std::chrono::milliseconds(pause), end - now));
    return 1;
}

std::int64_t SqliteSession::LastInsertRowId() const
{
    return sqlite3_last_insert_rowid(db_);
}

StatementResult SqliteSession::TablesSchema()
{
    // Tables in the order they were created; SQLite's own tables count as system tables.
    return Run(
        "SELECT name AS TABLE_NAME, CASE WHEN type = 'view' THEN 'VIEW' "
        "WHEN name LIKE 'sqlite\\_%' ESCAPE '\\' THEN 'SYSTEM TABLE' ELSE 'TABLE' END AS TABLE_TYPE "
        "FROM sqlite_master WHERE type IN ('table', 'view') ORDER BY rowid",
        {});
}

std::string SqliteSession::QuoteIdentifier(std::string_view gbkName) const
{
    return platform::ado::QuoteIdentifier(gbkName);
}

}  // namespace platform::ado
