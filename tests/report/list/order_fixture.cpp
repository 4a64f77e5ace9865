/*
 * Builds a SQLite file with table bpt inside a temporary folder named 订单数据. Tests reach it by the
 * GBK paths the engine receives, or by direct UTF-8 queries. The constructor records the GBK forms
 * of folder and file, creates the table and inserts every order in one transaction. The file lives
 * as long as the QTemporaryDir member.
 */
#include "order_fixture.h"

#include "platform/gbk.h"
#include "platform/native_path.h"

#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace report_testing {

namespace {

void Run(sqlite3* db, const std::string& sql)
{
    // sqlite3_exec allocates the message, so it is copied before sqlite3_free and then thrown; "?"
    // is used when no message was set.
    char* error = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string text = error != nullptr ? error : "?";
        sqlite3_free(error);
        throw std::runtime_error(text);
    }
}

}  // namespace

OrderDatabase::OrderDatabase(const std::vector<Order>& orders)
{
    const std::filesystem::path folder = std::filesystem::path(dir_.path().toStdString()) / "订单数据";
    std::filesystem::create_directory(folder);
    const std::filesystem::path file = folder / "rebptmp.db";
    folder_ = platform::GbkPathOf(folder);
    path_ = platform::GbkPathOf(file);
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    Run(db,
        "create table bpt (hid integer primary key autoincrement, hbname text, hbuyer_nick text, hbcom text, "
        "hbmobile text, hbphone text, hbzip text, hbstate text, hbcity text, hbdistrict text, hbaddress text, "
        "hgoods text, hnote1 text, hpnum integer, hkey text, hprinted integer, hpno text, hexpno text, "
        "hseller_memo text, hbuyer_message text)");
    // One transaction makes sqlite commit once instead of after every insert.
    Run(db, "begin");
    for (const Order& order : orders) {
        // hid is given explicitly, and every row gets hpnum 1 and hprinted 0. Names are written as
        // SQL literals, so "O''Neil" is stored as O'Neil.
        Run(db, "insert into bpt (hid, hbname, hbphone, hpnum, hprinted) values (" + std::to_string(order.hid) + ", '" +
                    order.hbname + "', '" + order.hbphone + "', 1, 0)");
    }
    Run(db, "commit");
    sqlite3_close(db);
}

std::string OrderDatabase::ConnectionString() const
{
    return "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + path_;
}

std::string OrderDatabase::Scalar(const std::string& sql) const
{
    sqlite3* db = nullptr;
    // Opened without SQLITE_OPEN_CREATE, so the file must already exist. The result is empty if
    // preparing fails, if there is no row, or if the first column is null; an UPDATE still runs
    // and returns empty.
    sqlite3_open_v2(platform::FsPath(path_).c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_stmt* statement = nullptr;
    std::string result;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(statement, 0);
        result = text != nullptr ? reinterpret_cast<const char*>(text) : "";
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return result;
}

std::vector<Order> NumberedOrders(int count)
{
    std::vector<Order> orders;
    for (int hid = 1; hid <= count; ++hid) {
        orders.push_back({hid, "name" + std::to_string(hid), ""});
    }
    return orders;
}

std::string LayoutPath()
{
    const char* source = std::getenv("ORDWELL_SOURCE_DIR");
    // Without ORDWELL_SOURCE_DIR the path is relative to the current directory.
    return std::string(source != nullptr ? source : ".") + "/install/grs/bp1f.grf";
}

}  // namespace report_testing
