/*
 * Implements Session over ODBC's wide-character API. OpenOdbcSession allocates an environment and
 * a connection handle, connects without prompting, and hands both handles to an OdbcSession, which
 * owns and frees them. Each Run allocates a statement handle, prepares the GBK SQL as UTF-16,
 * binds parameters, executes, collects columns and rows into a StatementResult, and frees the
 * handle. Transactions have a single level: autocommit is turned off and later back on. Begin, End
 * and the destructor all consult inTransaction_.
 */
#include "platform/ado/odbc_session.h"

#include "platform/ado/sql_text.h"
#include "platform/gbk.h"

#include <QString>

#include <sql.h>
#include <sqlext.h>

#include <cmath>
#include <ctime>

namespace platform::ado {
namespace {

// The conversion goes through QString. The UTF-16 result is what the W functions read once Wide
// points into it.
std::u16string Utf16Of(std::string_view gbk)
{
    return GbkToQString(gbk).toStdU16String();
}

// length counts SQLWCHAR units, not bytes. Callers clamp it to their buffer's size.
std::string GbkOfUtf16(const SQLWCHAR* text, size_t length)
{
    return QStringToGbk(QString::fromUtf16(reinterpret_cast<const char16_t*>(text), static_cast<qsizetype>(length)));
}

// Points into the string's own storage, so it is valid only while that string lives and is not
// resized.
SQLWCHAR* Wide(std::u16string& text)
{
    return reinterpret_cast<SQLWCHAR*>(text.data());
}

// The diagnostic records of a handle as one text.
std::string Diagnostics(SQLSMALLINT type, SQLHANDLE handle)
{
    std::string text;
    // Diagnostic records are numbered from 1. The loop stops at the first record that
    // SQLGetDiagRecW cannot return.
    for (SQLSMALLINT record = 1;; ++record) {
        SQLWCHAR state[6] = {};
        SQLWCHAR message[1024] = {};
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        // The buffer length of 1024 counts characters. A longer message is truncated while length
        // still reports its full size, which is why length is clamped to 1023 below.
        const SQLRETURN rc = SQLGetDiagRecW(type, handle, record, state, &native, message, 1024, &length);
        if (!SQL_SUCCEEDED(rc)) {
            break;
        }
        // Several messages are joined with single spaces.
        text +=
            (text.empty() ? "" : " ") + GbkOfUtf16(message, static_cast<size_t>(std::min<SQLSMALLINT>(length, 1023)));
    }
    // A fixed text is used when no record could be read, so a failure never carries an empty
    // error.
    return text.empty() ? std::string("The ODBC call failed.") : text;
}

// Maps an ODBC SQL type to an ADO type constant and writes the column's defined size. For example,
// SQL_SMALLINT widens to kTypeInteger with size 4. A type not listed, with a reported size of 0,
// becomes wide text of size 255.
int AdoType(SQLSMALLINT sqlType, SQLULEN size, int& definedSize)
{
    switch (sqlType) {
        case SQL_INTEGER:
        case SQL_SMALLINT:
        case SQL_TINYINT:
            definedSize = 4;
            return kTypeInteger;
        case SQL_BIGINT:
            definedSize = 8;
            return kTypeBigInt;
        case SQL_REAL:
            definedSize = 4;
            return kTypeSingle;
        case SQL_FLOAT:
        case SQL_DOUBLE:
        case SQL_DECIMAL:
        case SQL_NUMERIC:
            definedSize = 8;
            return kTypeDouble;
        case SQL_BIT:
            definedSize = 2;
            return kTypeBoolean;
        case SQL_TYPE_DATE:
        case SQL_TYPE_TIME:
        case SQL_TYPE_TIMESTAMP:
        case SQL_DATE:
        case SQL_TIME:
        case SQL_TIMESTAMP:
            definedSize = 8;
            return kTypeDate;
        case SQL_BINARY:
        case SQL_VARBINARY:
        case SQL_LONGVARBINARY:
            // Binary sizes are capped so the cast to int cannot overflow.
            definedSize = static_cast<int>(std::min<SQLULEN>(size, 1073741823));
            return kTypeLongVarBinary;
        case SQL_LONGVARCHAR:
        case SQL_WLONGVARCHAR:
            // Long text columns get a fixed size whatever the driver reports.
            definedSize = 536870910;
            return kTypeLongVarWChar;
        default:
            // Every other type, including the ordinary character types, is read as wide text, with
            // its size capped at the same limit as long text.
            definedSize = static_cast<int>(std::min<SQLULEN>(size == 0 ? 255 : size, 536870910));
            return kTypeVarWChar;
    }
}

// Owns the two handles it is given. Copying is deleted so that they are freed only once.
class OdbcSession final : public Session {
public:
    OdbcSession(SQLHENV environment, SQLHDBC connection) : environment_(environment), connection_(connection) {}
    ~OdbcSession() override
    {
        // A transaction still open is rolled back before the disconnect, so its unfinished changes
        // are discarded.
        if (inTransaction_) {
            SQLEndTran(SQL_HANDLE_DBC, connection_, SQL_ROLLBACK);
        }
        SQLDisconnect(connection_);
        SQLFreeHandle(SQL_HANDLE_DBC, connection_);
        SQLFreeHandle(SQL_HANDLE_ENV, environment_);
    }
    OdbcSession(const OdbcSession&) = delete;
    OdbcSession& operator=(const OdbcSession&) = delete;

    // Every path after the statement handle is allocated frees it before returning. result.ok
    // stays false unless execution, and collection when rows return, succeed.
    StatementResult Run(std::string_view gbkSql, const std::vector<Value>& parameters) override
    {
        StatementResult result;
        SQLHSTMT statement = SQL_NULL_HSTMT;
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, connection_, &statement))) {
            result.error = Diagnostics(SQL_HANDLE_DBC, connection_);
            return result;
        }
        std::u16string sql = Utf16Of(gbkSql);
        // Bound buffers must live until the statement has run.
        std::vector<std::u16string> texts;
        // numbers and lengths are sized up front, so the addresses handed to SQLBindParameter
        // never move while binding continues.
        std::vector<double> numbers(parameters.size());
        std::vector<SQLLEN> lengths(parameters.size());
        // Reserving the full count means push_back never reallocates, which would invalidate
        // pointers bound for earlier parameters.
        texts.reserve(parameters.size());
        SQLRETURN rc = SQLPrepareW(statement, Wide(sql), SQL_NTS);
        // Binding stops at the first failing call. That rc then skips SQLExecute and is reported
        // through the statement's diagnostics. Parameter numbers start at 1.
        for (size_t i = 0; SQL_SUCCEEDED(rc) && i < parameters.size(); ++i) {
            const Value& value = parameters[i];
            const auto number = static_cast<SQLUSMALLINT>(i + 1);
            // Null and Empty values are bound as a NULL wide varchar with no buffer.
            if (value.IsNull() || value.GetType() == Value::Type::Empty) {
                lengths[i] = SQL_NULL_DATA;
                rc = SQLBindParameter(statement, number, SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_WVARCHAR, 1, 0, nullptr, 0,
                                      &lengths[i]);
            } else if (value.GetType() == Value::Type::Text || value.GetType() == Value::Type::Bytes) {
                // A Bytes value is taken as UTF-16 code units, two bytes each, and an odd trailing
                // byte is dropped.
                texts.push_back(value.GetType() == Value::Type::Text
                                    ? Utf16Of(value.Text())
                                    : std::u16string(reinterpret_cast<const char16_t*>(value.ByteArray().data()),
                                                     value.ByteArray().size() / 2));
                std::u16string& text = texts.back();
                // The length is in bytes, not characters, so 3 characters give 6.
                lengths[i] = static_cast<SQLLEN>(text.size() * sizeof(char16_t));
                // The column size is at least 1, even for an empty text.
                rc = SQLBindParameter(statement, number, SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_WVARCHAR,
                                      std::max<SQLULEN>(text.size(), 1), 0, Wide(text), lengths[i], &lengths[i]);
            } else {
                // Every other type is sent as a double. A value with no numeric form is sent as 0.
                numbers[i] = value.ToDouble().value_or(0);
                lengths[i] = 0;
                rc = SQLBindParameter(statement, number, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 0, 0, &numbers[i],
                                      0, nullptr);
            }
        }
        if (SQL_SUCCEEDED(rc)) {
            rc = SQLExecute(statement);
        }
        // SQL_NO_DATA from SQLExecute, as from an UPDATE or DELETE that matched no row, counts as
        // success with no rows affected.
        if (rc == SQL_NO_DATA) {
            result.ok = true;
            result.recordsAffected = 0;
        } else if (!SQL_SUCCEEDED(rc)) {
            result.error = Diagnostics(SQL_HANDLE_STMT, statement);
        } else {
            // Collect can fail after reading part of the rows. It then sets the error, and ok
            // stays false.
            result.ok = Collect(statement, result);
        }
        SQLFreeHandle(SQL_HANDLE_STMT, statement);
        return result;
    }

    // Only level 1 is accepted. With autocommit off, the following statements stay uncommitted
    // until End runs.
    bool Begin(int level, std::string& error) override
    {
        if (level != 1) {
            error = "Nested transactions are not supported by this data source.";
            return false;
        }
        if (!SQL_SUCCEEDED(SQLSetConnectAttr(connection_, SQL_ATTR_AUTOCOMMIT,
                                             reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0))) {
            error = Diagnostics(SQL_HANDLE_DBC, connection_);
            return false;
        }
        inTransaction_ = true;
        return true;
    }
    bool Commit(int level, std::string& error) override { return End(level, SQL_COMMIT, error); }
    bool Rollback(int level, std::string& error) override { return End(level, SQL_ROLLBACK, error); }
    bool InTransaction() const override { return inTransaction_; }
    // ODBC sessions ignore the busy timeout and report no insert id.
    void SetBusyTimeout(int) override {}
    std::int64_t LastInsertRowId() const override { return 0; }

    // Lists every table through SQLTablesW, with no catalog, schema, name or type filter, and
    // keeps only two of its columns. Those two columns carry only names.
    StatementResult TablesSchema() override
    {
        StatementResult result;
        SQLHSTMT statement = SQL_NULL_HSTMT;
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, connection_, &statement))) {
            result.error = Diagnostics(SQL_HANDLE_DBC, connection_);
            return result;
        }
        StatementResult all;
        if (SQL_SUCCEEDED(SQLTablesW(statement, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0)) &&
            Collect(statement, all)) {
            // Columns 3 and 4 of the catalogue rowset are the table's name and type.
            result.ok = true;
            result.returnsRows = true;
            result.columns.resize(2);
            result.columns[0].name = "TABLE_NAME";
            result.columns[1].name = "TABLE_TYPE";
            // Catalogue rows with fewer than four cells are skipped.
            for (Row& row : all.rows) {
                if (row.size() >= 4) {
                    result.rows.push_back({row[2], row[3]});
                }
            }
        } else {
            result.error = Diagnostics(SQL_HANDLE_STMT, statement);
        }
        SQLFreeHandle(SQL_HANDLE_STMT, statement);
        return result;
    }

    // Uses the shared quoting rules of sql_text.
    std::string QuoteIdentifier(std::string_view gbkName) const override
    {
        return platform::ado::QuoteIdentifier(gbkName);
    }

private:
    // Shared by Commit and Rollback. Autocommit is restored and the flag cleared even when
    // SQLEndTran fails, so a failed commit still leaves the session outside any transaction.
    bool End(int level, SQLSMALLINT completion, std::string& error)
    {
        // A level other than 1, or no begun transaction, fails without touching the connection.
        if (level != 1 || !inTransaction_) {
            error = "No transaction is active.";
            return false;
        }
        const bool ended = SQL_SUCCEEDED(SQLEndTran(SQL_HANDLE_DBC, connection_, completion));
        if (!ended) {
            error = Diagnostics(SQL_HANDLE_DBC, connection_);
        }
        SQLSetConnectAttr(connection_, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
        inTransaction_ = false;
        return ended;
    }

    // Reads the columns and rows of an executed statement, or its count of changes.
    static bool Collect(SQLHSTMT statement, StatementResult& result)
    {
        SQLSMALLINT count = 0;
        // count stays 0 if this call fails, so the statement is then treated as one without rows.
        SQLNumResultCols(statement, &count);
        if (count == 0) {
            SQLLEN changed = -1;
            SQLRowCount(statement, &changed);
            // A negative count, which the driver gives when it does not know the count, is
            // reported as 0.
            result.recordsAffected = changed < 0 ? 0 : changed;
            return true;
        }
        result.returnsRows = true;
        for (SQLSMALLINT i = 1; i <= count; ++i) {
            // Names longer than 255 characters are truncated, and nameLength is clamped to match.
            SQLWCHAR name[256] = {};
            SQLSMALLINT nameLength = 0;
            SQLSMALLINT type = 0;
            SQLULEN size = 0;
            SQLSMALLINT digits = 0;
            SQLSMALLINT nullable = 0;
            SQLDescribeColW(statement, static_cast<SQLUSMALLINT>(i), name, 256, &nameLength, &type, &size, &digits,
                            &nullable);
            Column column;
            column.name = GbkOfUtf16(name, static_cast<size_t>(std::min<SQLSMALLINT>(nameLength, 255)));
            column.type = AdoType(type, size, column.definedSize);
            // Any answer other than SQL_NO_NULLS, including an unknown one, marks the column as
            // nullable.
            if (nullable != SQL_NO_NULLS) {
                column.attributes |= kAttrIsNullable | kAttrMayBeNull;
            }
            result.columns.push_back(std::move(column));
        }
        SQLRETURN rc = SQL_SUCCESS;
        // Cells are read with SQLGetData in ascending column order, one row at a time.
        while (SQL_SUCCEEDED(rc = SQLFetch(statement))) {
            Row row;
            for (SQLSMALLINT i = 1; i <= count; ++i) {
                row.push_back(ReadCell(statement, static_cast<SQLUSMALLINT>(i), result.columns[i - 1].type));
            }
            result.rows.push_back(std::move(row));
        }
        // The fetch loop ends normally at SQL_NO_DATA after the last row. Any other ending is an
        // error, and the rows read so far stay in result.
        if (rc != SQL_NO_DATA) {
            result.error = Diagnostics(SQL_HANDLE_STMT, statement);
            return false;
        }
        return true;
    }

    // Reads one cell according to the ADO type chosen by AdoType. A failed read of a fixed-size
    // value gives Null rather than an error.
    static Value ReadCell(SQLHSTMT statement, SQLUSMALLINT index, int type)
    {
        SQLLEN indicator = 0;
        switch (type) {
            case kTypeInteger:
            case kTypeBigInt:
            case kTypeBoolean: {
                SQLBIGINT v = 0;
                if (!SQL_SUCCEEDED(SQLGetData(statement, index, SQL_C_SBIGINT, &v, 0, &indicator)) ||
                    indicator == SQL_NULL_DATA) {
                    return Value::Null();
                }
                if (type == kTypeBoolean) {
                    return Value(v != 0);
                }
                // kTypeInteger comes only from int, smallint and tinyint columns, so narrowing to
                // 32 bits is enough for it.
                return type == kTypeInteger ? Value(static_cast<std::int32_t>(v)) : Value(static_cast<std::int64_t>(v));
            }
            case kTypeSingle:
            case kTypeDouble: {
                double v = 0;
                if (!SQL_SUCCEEDED(SQLGetData(statement, index, SQL_C_DOUBLE, &v, 0, &indicator)) ||
                    indicator == SQL_NULL_DATA) {
                    return Value::Null();
                }
                return Value(v);
            }
            // timegm gives seconds since 1970, which are floored to days and offset by 25569, with
            // the time of day added as a fraction. Example: 1970-01-02 12:00:00 gives 86400
            // seconds, so 1 + 25569 = 25570, plus 43200/86400 = 25570.5. Fractional seconds are
            // dropped.
            case kTypeDate: {
                SQL_TIMESTAMP_STRUCT t = {};
                if (!SQL_SUCCEEDED(SQLGetData(statement, index, SQL_C_TYPE_TIMESTAMP, &t, sizeof t, &indicator)) ||
                    indicator == SQL_NULL_DATA) {
                    return Value::Null();
                }
                std::tm civil = {};
                civil.tm_year = t.year - 1900;
                civil.tm_mon = t.month - 1;
                civil.tm_mday = t.day;
                const double days = std::floor(static_cast<double>(timegm(&civil)) / 86400.0) + 25569;
                return Value::Date(days + (t.hour * 3600 + t.minute * 60 + t.second) / 86400.0);
            }
            default:
                break;
        }
        // Text and binary cells are read in 4096-byte pieces until the driver returns SQL_SUCCESS
        // for the last piece.
        const bool binary = type == kTypeLongVarBinary;
        std::string bytes;
        char buffer[4096];
        for (;;) {
            const SQLRETURN rc =
                SQLGetData(statement, index, binary ? SQL_C_BINARY : SQL_C_WCHAR, buffer, sizeof buffer, &indicator);
            // SQL_NO_DATA means every piece has already been returned. A failure keeps whatever
            // was gathered so far.
            if (rc == SQL_NO_DATA || !SQL_SUCCEEDED(rc)) {
                break;
            }
            if (indicator == SQL_NULL_DATA) {
                return Value::Null();
            }
            // For text, the driver puts a terminator into each piece, so only the buffer size
            // minus one SQLWCHAR is data. Binary pieces carry no terminator.
            const size_t room = binary ? sizeof buffer : sizeof buffer - sizeof(SQLWCHAR);
            // An unknown or larger remaining length means the piece filled the room. Otherwise
            // indicator is the final piece's size. Example: 5000 bytes of text append 4094, then
            // 906.
            const size_t got = indicator == SQL_NO_TOTAL || static_cast<size_t>(indicator) > room
                                   ? room
                                   : static_cast<size_t>(indicator);
            bytes.append(buffer, got);
            if (rc == SQL_SUCCESS) {
                break;
            }
        }
        if (binary) {
            return Value(Bytes(bytes.begin(), bytes.end()));
        }
        // The gathered bytes are UTF-16 code units, which are converted back to GBK.
        return Value(GbkOfUtf16(reinterpret_cast<const SQLWCHAR*>(bytes.data()), bytes.size() / sizeof(SQLWCHAR)));
    }

    SQLHENV environment_;
    SQLHDBC connection_;
    bool inTransaction_ = false;
};

}  // namespace

// Each failure path frees exactly the handles allocated up to that point.
std::unique_ptr<Session> OpenOdbcSession(const std::string& gbkConnectionString, int loginTimeoutSeconds,
                                         std::string& error)
{
    SQLHENV environment = SQL_NULL_HENV;
    SQLHDBC connection = SQL_NULL_HDBC;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &environment))) {
        error = "The ODBC driver manager could not be started.";
        return nullptr;
    }
    // ODBC 3 behaviour is declared on the environment before any connection handle is allocated
    // from it.
    SQLSetEnvAttr(environment, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, environment, &connection))) {
        error = Diagnostics(SQL_HANDLE_ENV, environment);
        SQLFreeHandle(SQL_HANDLE_ENV, environment);
        return nullptr;
    }
    // A negative timeout is clamped to 0.
    SQLSetConnectAttr(connection, SQL_ATTR_LOGIN_TIMEOUT,
                      reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(std::max(loginTimeoutSeconds, 0))), 0);
    std::u16string text = Utf16Of(gbkConnectionString);
    SQLSMALLINT outLength = 0;
    // With no window and SQL_DRIVER_NOPROMPT, the driver never shows a dialog, so a connection
    // string that lacks details fails instead. The completed connection string is not requested.
    const SQLRETURN rc =
        SQLDriverConnectW(connection, nullptr, Wide(text), SQL_NTS, nullptr, 0, &outLength, SQL_DRIVER_NOPROMPT);
    if (!SQL_SUCCEEDED(rc)) {
        error = Diagnostics(SQL_HANDLE_DBC, connection);
        SQLFreeHandle(SQL_HANDLE_DBC, connection);
        SQLFreeHandle(SQL_HANDLE_ENV, environment);
        return nullptr;
    }
    // From here on, the session owns both handles.
    return std::make_unique<OdbcSession>(environment, connection);
}

}  // namespace platform::ado
