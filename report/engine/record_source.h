#pragma once
// Runs the detail grid's query through its own connection string, the texts bound in
// order to its "?" markers, and returns its rows, which the record set then holds as
// they are.

#include "platform/ado/result_set.h"

#include <string>
#include <vector>

namespace report::engine {

struct QueryResult {
    std::vector<std::string> names;  // GBK column names
    std::vector<platform::ado::Row> rows;
    std::string error;  // GBK, when the query failed
};

bool RunQuery(const std::string& connectionString, const std::string& sql, const std::vector<std::string>& parameters,
              QueryResult& result);

}  // namespace report::engine
