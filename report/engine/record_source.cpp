/*
 * Opens a read-only connection with the given string and runs the query with the parameters bound
 * in order. It fills the result's rows and column names. Any failure leaves an error text and no
 * rows.
 */
#include "report/engine/record_source.h"

#include "platform/ado/connection.h"

namespace report::engine {

bool RunQuery(const std::string& connectionString, const std::string& sql, const std::vector<std::string>& parameters,
              QueryResult& result)
{
    // Reset first, so a failed call never leaves rows or names from an earlier one.
    result = QueryResult();
    platform::ado::Connection connection;
    // The connection's last error description, or a general message when it recorded none.
    auto lastError = [&connection] {
        return connection.Errors().empty() ? std::string("cannot open the data source")
                                           : connection.Errors().back().description;
    };
    // The list only reads: a statement that would change the database fails.
    connection.SetMode(platform::ado::Connection::kModeRead);
    if (!connection.Open(connectionString)) {
        result.error = lastError();
        return false;
    }
    const std::vector<platform::ado::Value> values(parameters.begin(), parameters.end());
    const platform::ado::StatementResult query = connection.Fetch(sql, values, result.rows);
    // A statement that runs but has no result set also counts as a failure, and any rows already
    // stored are dropped.
    if (!query.ok || !query.returnsRows) {
        result.error = query.ok ? std::string("the query returns no rows") : query.error;
        result.rows.Reset(0);
        return false;
    }
    // Names follow the query's column order, matching the columns of the stored rows.
    result.names.reserve(query.columns.size());
    for (const auto& column : query.columns) {
        result.names.push_back(column.name);
    }
    return true;
}

}  // namespace report::engine
