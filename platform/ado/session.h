#pragma once
// One open data source behind a Connection. The SQLite file is one kind; workbooks
// and delimited text load into an in-memory SQLite session, and an ODBC session can
// take the same place.

#include "platform/ado/result_set.h"

#include <string>
#include <string_view>
#include <vector>

namespace platform::ado {

class RowStore;

class Session {
public:
    virtual ~Session() = default;

    // Runs exactly one statement (GBK), with "?" marking the bound parameters.
    virtual StatementResult Run(std::string_view gbkSql, const std::vector<Value>& parameters) = 0;
    // Runs one query like Run, keeping its rows in rows (reset first) rather than in
    // the result: for a caller that holds many rows.
    virtual StatementResult Fetch(std::string_view gbkSql, const std::vector<Value>& parameters, RowStore& rows);

    // Transaction levels: 1 is the outer transaction, deeper levels nest inside it.
    virtual bool Begin(int level, std::string& error) = 0;
    virtual bool Commit(int level, std::string& error) = 0;
    virtual bool Rollback(int level, std::string& error) = 0;
    virtual bool InTransaction() const = 0;

    // How long a statement waits for another writer, in milliseconds (negative: no limit).
    virtual void SetBusyTimeout(int milliseconds) = 0;

    // The id of the row that the last insert added.
    virtual std::int64_t LastInsertRowId() const = 0;

    // The tables schema: one row per table with the columns TABLE_NAME and TABLE_TYPE
    // ("TABLE", "SYSTEM TABLE", "VIEW"), in the source's order.
    virtual StatementResult TablesSchema() = 0;

    // A table or column name as an identifier of this source's SQL (GBK).
    virtual std::string QuoteIdentifier(std::string_view gbkName) const = 0;
};

}  // namespace platform::ado
