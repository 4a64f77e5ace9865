// Inserts 100,000 orders through AdoConnection::Execute with bound parameters in one
// transaction and reads them back through AdoRecordset, then does the same with raw
// sqlite3 prepared statements on a second copy of the database, and prints both
// times and their ratio.

#include "common/db/ado_connection.h"
#include "common/db/ado_recordset.h"
#include "platform/gbk.h"
#include "platform/native_path.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kRows = 100000;
// Both runs insert this many rows, and main prints it in the header of the table.
const char* const kColumns[] = {"hbname", "hbuyer_nick", "hbcom",        "hbmobile",      "hbphone",
                                "hbzip",  "hbstate",     "hbcity",       "hbdistrict",    "hbaddress",
                                "hgoods", "hnote1",      "hpnum",        "hkey",          "hprinted",
                                "hpno",   "hexpno",      "hseller_memo", "hbuyer_message"};
constexpr size_t kColumnCount = sizeof kColumns / sizeof kColumns[0];
// Index of "hpnum" in kColumns; with kPrinted (index 14, "hprinted"), these are the only columns
// bound and read as integers, so both must move if kColumns is reordered.
constexpr size_t kPnum = 12;
constexpr size_t kPrinted = 14;

using Clock = std::chrono::steady_clock;

// Uses steady_clock so that changes to the wall clock cannot distort a timing.
double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// One order's texts (GBK) in column order; hpnum and hprinted are numbers.
std::vector<std::vector<std::string>> MakeOrders()
{
    const std::string city = platform::Utf8ToGbk("杭州市");
    const std::string address = platform::Utf8ToGbk("西湖区文三路 100 号 2 单元");
    const std::string goods = platform::Utf8ToGbk("棉质衬衫 L 码 x2");
    std::vector<std::vector<std::string>> orders;
    orders.reserve(kRows);
    for (int i = 0; i < kRows; ++i) {
        const std::string n = std::to_string(i);
        // Per row, five of the 17 text columns are empty (hbcom, hnote1, hpno, hexpno,
        // hseller_memo), hpnum is "1" and hprinted is "0", so each row read back adds 12 + 1 + 0 =
        // 13 to the checksum.
        orders.push_back({platform::Utf8ToGbk("张三") + n, "buyer" + n, "", "1380013" + n, "0571-8888" + n, "310000",
                          platform::Utf8ToGbk("浙江省"), city, platform::Utf8ToGbk("西湖区"), address, goods, "", "1",
                          "key" + n, "0", "", "", "", platform::Utf8ToGbk("请尽快发货")});
    }
    return orders;
}

// The ADO run asks for the bracketed table name "[bpt]" and the raw run for plain "bpt"; the
// column list and the count of "?" marks come from kColumns in both cases.
std::string InsertStatement(bool bracketed)
{
    std::string names;
    std::string marks;
    for (size_t i = 0; i < kColumnCount; ++i) {
        if (i > 0) {
            names += ',';
            marks += ',';
        }
        names += kColumns[i];
        marks += '?';
    }
    // For example, "INSERT INTO bpt (hbname,hbuyer_nick,...,hbuyer_message) VALUES (?,?,...,?)"
    // with 19 marks.
    return std::string("INSERT INTO ") + (bracketed ? "[bpt]" : "bpt") + " (" + names + ") VALUES (" + marks + ")";
}

// Seconds for each phase, plus a checksum that main compares between the runs to confirm that both
// read the same data.
struct Times {
    double insert = 0;
    double read = 0;
    long checksum = 0;
};

Times RunAdo(const std::string& file, const std::vector<std::vector<std::string>>& orders)
{
    Times times;
    common::db::AdoConnection connection;
    if (!connection.OpenAccess(file)) {
        std::fprintf(stderr, "open failed: %s\n", connection.LastError().c_str());
        std::exit(1);
    }
    const std::string insert = InsertStatement(true);
    auto start = Clock::now();
    // A single transaction wraps all 100,000 inserts, and the insert time includes the commit.
    connection.BeginTrans();
    // This vector is reused for every row; each slot is overwritten before each Execute.
    std::vector<common::db::AdoValue> parameters(kColumnCount);
    for (const auto& order : orders) {
        for (size_t i = 0; i < kColumnCount; ++i) {
            if (i == kPnum || i == kPrinted) {
                // The numeric columns are converted with atoi so both runs store integers, not
                // text, in them.
                parameters[i] = common::db::AdoValue(std::atoi(order[i].c_str()));
            } else {
                parameters[i] = common::db::AdoValue(order[i]);
            }
        }
        if (!connection.Execute(insert, parameters)) {
            std::fprintf(stderr, "insert failed: %s\n", connection.LastError().c_str());
            std::exit(1);
        }
    }
    connection.CommitTrans();
    times.insert = SecondsSince(start);

    start = Clock::now();
    common::db::AdoRecordset rs;
    rs.SetConnection(connection);
    if (!rs.Open("select * from [bpt]")) {
        std::fprintf(stderr, "query failed: %s\n", rs.LastError().c_str());
        std::exit(1);
    }
    std::string text;
    int number = 0;
    for (; !rs.IsEof(); rs.MoveNext()) {
        for (size_t i = 0; i < kColumnCount; ++i) {
            if (i == kPnum || i == kPrinted) {
                // Number columns add their value to the checksum; text columns add 1 when
                // non-empty, the same rule RunRaw uses.
                rs.FieldIntOrZero(kColumns[i], number);
                times.checksum += number;
            } else {
                rs.FieldTextOrEmpty(kColumns[i], text);
                times.checksum += text.empty() ? 0 : 1;
            }
        }
    }
    times.read = SecondsSince(start);
    return times;
}

Times RunRaw(const std::string& file, const std::vector<std::vector<std::string>>& orders)
{
    Times times;
    sqlite3* db = nullptr;
    // The open does not pass SQLITE_OPEN_CREATE, so the file must already exist; main copies it in
    // beforehand.
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "raw open failed\n");
        std::exit(1);
    }
    // The journal the engine keeps on the files it writes.
    sqlite3_exec(db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
    // The raw side stores the same texts, already in UTF-8.
    std::vector<std::vector<std::string>> utf8(orders.size());
    // The GBK-to-UTF-8 conversion runs before the clock starts, so it is not part of the raw
    // insert time.
    for (size_t r = 0; r < orders.size(); ++r) {
        for (const std::string& value : orders[r]) {
            utf8[r].push_back(platform::GbkToUtf8(value));
        }
    }
    const std::string insert = InsertStatement(false);
    auto start = Clock::now();
    // BEGIN IMMEDIATE takes the write lock at the start of the transaction rather than at the
    // first insert.
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_stmt* statement = nullptr;
    // The statement is prepared once and reused for every row through sqlite3_reset.
    sqlite3_prepare_v2(db, insert.c_str(), -1, &statement, nullptr);
    for (const auto& order : utf8) {
        for (size_t i = 0; i < kColumnCount; ++i) {
            // sqlite parameter indices start at 1.
            const int index = static_cast<int>(i) + 1;
            if (i == kPnum || i == kPrinted) {
                sqlite3_bind_int(statement, index, std::atoi(order[i].c_str()));
            } else {
                // SQLITE_TRANSIENT makes sqlite copy the text during the call.
                sqlite3_bind_text(statement, index, order[i].c_str(), static_cast<int>(order[i].size()),
                                  SQLITE_TRANSIENT);
            }
        }
        if (sqlite3_step(statement) != SQLITE_DONE) {
            std::fprintf(stderr, "raw insert failed: %s\n", sqlite3_errmsg(db));
            std::exit(1);
        }
        // Resetting lets the same statement step again; the old bindings stay but are all
        // overwritten for the next row.
        sqlite3_reset(statement);
    }
    sqlite3_finalize(statement);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    times.insert = SecondsSince(start);

    start = Clock::now();
    sqlite3_prepare_v2(db, "select * from bpt", -1, &statement, nullptr);
    std::string text;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        for (size_t i = 0; i < kColumnCount; ++i) {
            // Column 0 is skipped: this read is by position and expects column i + 1 to be
            // kColumns[i], while the ADO read looks columns up by name.
            const int column = static_cast<int>(i) + 1;
            if (i == kPnum || i == kPrinted) {
                times.checksum += sqlite3_column_int(statement, column);
            } else {
                const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
                // A NULL column gives a null pointer and 0 bytes, which becomes an empty string
                // here.
                text.assign(value ? value : "", static_cast<size_t>(sqlite3_column_bytes(statement, column)));
                times.checksum += text.empty() ? 0 : 1;
            }
        }
    }
    sqlite3_finalize(statement);
    // Finalize and close fall inside the read timing.
    sqlite3_close(db);
    times.read = SecondsSince(start);
    return times;
}

}  // namespace

int main()
{
    const std::string shipped = platform::ExecutableDirectory() + "../dist/data/rebptmp.db";
    if (!std::filesystem::exists(shipped)) {
        std::fprintf(stderr, "%s is missing: build the dist target first\n", shipped.c_str());
        return 1;
    }
    // mkdtemp rewrites the XXXXXX part in place, so the template has to be a writable array.
    char folderTemplate[] = "/tmp/ado_bench-XXXXXX";
    const char* folder = mkdtemp(folderTemplate);
    if (!folder) {
        return 1;
    }
    const std::string adoFile = std::string(folder) + "/ado.db";
    const std::string rawFile = std::string(folder) + "/raw.db";
    // Each run gets its own copy of the shipped database, so neither run sees rows the other
    // inserted.
    std::filesystem::copy_file(shipped, adoFile);
    std::filesystem::copy_file(shipped, rawFile);

    // The orders are built once, outside both timings, and the same data goes to both runs.
    const auto orders = MakeOrders();
    const Times ado = RunAdo(adoFile, orders);
    const Times raw = RunRaw(rawFile, orders);
    std::filesystem::remove_all(folder);

    std::printf("%d orders          AdoConnection/AdoRecordset   raw sqlite3   ratio\n", kRows);
    std::printf("insert (one transaction)   %8.3f s                 %8.3f s    %5.2f\n", ado.insert, raw.insert,
                ado.insert / raw.insert);
    std::printf("read back                  %8.3f s                 %8.3f s    %5.2f\n", ado.read, raw.read,
                ado.read / raw.read);
    std::printf("total                      %8.3f s                 %8.3f s    %5.2f\n", ado.insert + ado.read,
                raw.insert + raw.read, (ado.insert + ado.read) / (raw.insert + raw.read));
    // The times are printed even when the checksums differ, but the exit code is then 1.
    if (ado.checksum != raw.checksum) {
        std::fprintf(stderr, "the two runs read different data\n");
        return 1;
    }
    return 0;
}
