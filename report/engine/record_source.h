#pragma once
// Runs the detail grid's query through its own connection string, the texts bound in
// order to its "?" markers, and returns its rows, which the record set then holds as
// they are, each cell converted only when it is read.

#include "platform/ado/row_store.h"

#include <string>
#include <vector>

namespace report::engine {

struct QueryResult {
    std::vector<std::string> names;  // GBK column names
    platform::ado::RowStore rows;
    std::string error;  // GBK, when the query failed
};

bool RunQuery(const std::string& connectionString, const std::string& sql, const std::vector<std::string>& parameters,
              QueryResult& result);

}  // namespace report::engine
