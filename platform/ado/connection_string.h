#pragma once
// Connection strings: "key=value;" pairs (values may be quoted with "...", '...' or
// {...}), and the data source that a string names.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::ado {

class ConnectionString {
public:
    static ConnectionString Parse(std::string_view text);
    // The value of a key, looked up without regard to case.
    std::optional<std::string> Get(std::string_view key) const;
    // Adds the pairs of other whose keys this string lacks.
    void AddMissing(const ConnectionString& other);
    // The pairs as "key=value;" text, without the keys named in leaving; a value
    // holding ";" or a brace is put in braces.
    std::string Text(const std::vector<std::string>& leaving = {}) const;

private:
    std::vector<std::pair<std::string, std::string>> entries_;
};

// A value as it must stand in a connection string to be read back unchanged: as it is
// when it can, otherwise in braces, each closing brace inside doubled.
std::string ConnectionStringValue(std::string_view value);

struct DataSource {
    enum class Kind {
        SqliteFile,     // Access and SQLite opens: a SQLite database file
        Workbook,       // .xls / .xlsx through the Jet/ACE Excel strings or drivers
        DelimitedText,  // a folder of delimited text files
        Odbc,           // any other provider or driver
        Invalid,        // neither a provider nor a driver
    };
    Kind kind = Kind::Invalid;
    std::string provider;            // what Connection.Provider reports
    std::string path;                // file or folder (GBK)
    std::string password;            // never shown in an error text
    std::string extendedProperties;  // e.g. "Excel 8.0;HDR=Yes;IMEX=1"
    std::string driver;              // the ODBC driver name, without braces
    std::string odbcConnection;      // Odbc: the string handed to the driver manager
    std::string textFile;            // DelimitedText: the one file to load; empty: all of the folder
};

DataSource ResolveDataSource(std::string_view connectionString);

}  // namespace platform::ado
