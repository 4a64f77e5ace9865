/*
 * Gives Session a default Fetch that runs the query through Run and then copies its rows into the
 * RowStore, ending each row with EndRow.
 */
#include "platform/ado/session.h"

#include "platform/ado/row_store.h"

namespace platform::ado {

StatementResult Session::Fetch(std::string_view gbkSql, const std::vector<Value>& parameters, RowStore& rows)
{
    StatementResult result = Run(gbkSql, parameters);
    rows.Reset(result.columns.size());
    for (const Row& row : result.rows) {
        for (const Value& value : row) {
            rows.Add(value);
        }
        rows.EndRow();
    }
    result.rows.clear();
    return result;
}

}  // namespace platform::ado
