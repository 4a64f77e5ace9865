/*
 * Provides test helpers around the order database: placing a copy of the shipped empty database,
 * reading every row of bpt back as column-to-text maps, reading a file's raw bytes, and building
 * fixture paths. The database copy and fixture root come from environment variables; fixtures fall
 * back to the current directory.
 */
#include "order_database.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace order_test {

void EnsureOrderDatabase(const std::string& pathUtf8)
{
    if (std::filesystem::exists(pathUtf8)) {
        return;
    }
    const char* dist = std::getenv("ORDWELL_DIST_DIR");
    // ASSERT_NE in a void helper returns from it, so no copy is attempted without the variable.
    ASSERT_NE(dist, nullptr) << "ORDWELL_DIST_DIR is not set";
    std::filesystem::create_directories(std::filesystem::path(pathUtf8).parent_path());
    std::filesystem::copy_file(std::string(dist) + "/data/rebptmp.db", pathUtf8);
}

std::vector<std::map<std::string, std::string>> ReadOrders(const std::string& pathUtf8)
{
    std::vector<std::map<std::string, std::string>> rows;
    sqlite3* db = nullptr;
    // Opened read-only so that reading never creates or changes a file; the handle is still closed
    // after a failed open.
    if (sqlite3_open_v2(pathUtf8.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        ADD_FAILURE() << "cannot open " << pathUtf8;
        return rows;
    }
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT * FROM bpt ORDER BY hid", -1, &statement, nullptr) == SQLITE_OK) {
        while (sqlite3_step(statement) == SQLITE_ROW) {
            std::map<std::string, std::string> row;
            for (int i = 0; i < sqlite3_column_count(statement); ++i) {
                const unsigned char* text = sqlite3_column_text(statement, i);
                row[sqlite3_column_name(statement, i)] =
                    sqlite3_column_type(statement, i) == SQLITE_NULL ? "(null)" : reinterpret_cast<const char*>(text);
            }
            rows.push_back(row);
        }
    } else {
        ADD_FAILURE() << sqlite3_errmsg(db);
    }
    // sqlite3_finalize accepts a null statement, so this also runs after a failed prepare.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
}

std::string FileBytes(const std::string& pathUtf8)
{
    std::ifstream in(pathUtf8, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::string FixturePath(const std::string& name)
{
    const char* source = std::getenv("ORDWELL_SOURCE_DIR");
    // Falls back to the current directory when the variable is unset.
    return std::string(source != nullptr ? source : ".") + "/tests/extractor/parse/fixtures/" + name;
}

}  // namespace order_test
