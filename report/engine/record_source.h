#pragma once
// Runs the detail grid's query through its own connection string and returns the
// rows as texts, which the record set then holds.

#include <string>
#include <vector>

namespace report::engine {

struct QueryResult {
    std::vector<std::string> names;               // GBK column names
    std::vector<std::vector<std::string>> rows;   // GBK texts; NULL reads as ""
    std::string error;                            // GBK, when the query failed
};

bool RunQuery(const std::string& connectionString, const std::string& sql, QueryResult& result);

}  // namespace report::engine
