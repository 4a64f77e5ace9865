// Import of 10,000 orders through the desk's import path (workbook open, row set,
// field reads, key check, bound insert in one transaction), from a GBK CSV file and
// from an .xlsx workbook, beside the sqlite3 shell's .import of the same CSV into the
// same table. Prints the fastest of three runs of each and the peak memory.

#include "common/db/ado_connection.h"
#include "common/db/ado_recordset.h"
#include "desk/import/workbook_import.h"
#include "platform/gbk.h"

#include <minizip/zip.h>
#include <sys/resource.h>
#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

namespace {

// Rows written to both workbooks; main also expects every import to store exactly this many.
constexpr int kOrders = 10000;
// Header names, in the order used by the CSV header, the first row of the sheet, and the keys
// array in Import.
const char* const kColumns[] = {"姓名", "地址", "份数", "单号", "手机", "编号"};

struct Order {
    std::string name, address, copies, key, mobile, number;
};

// Each order is derived from its index alone; for example, i = 7 gives copies "3" (7 % 5 + 1), key
// "6228480402564890007", mobile "13810000007" and number "A7".
Order OrderAt(int i)
{
    const std::string n = std::to_string(i);
    return {"收件人" + n,
            "浙江省杭州市西湖区文三路" + n + "号",
            std::to_string(i % 5 + 1),
            std::to_string(6228480402564890000LL + i),
            "138" + std::to_string(10000000 + i),
            "A" + n};
}

bool WriteCsv(const std::string& path)
{
    // This header repeats kColumns in the same order.
    std::string text = "姓名,地址,份数,单号,手机,编号\r\n";
    for (int i = 0; i < kOrders; ++i) {
        const Order o = OrderAt(i);
        text += o.name + "," + o.address + "," + o.copies + "," + o.key + "," + o.mobile + "," + o.number + "\r\n";
    }
    std::ofstream file(path, std::ios::binary);
    // The whole text is converted to GBK once; binary mode keeps the "\r\n" line endings
    // unchanged.
    file << platform::Utf8ToGbk(text);
    return static_cast<bool>(file);
}

// Escapes only "&" and "<", since values are written only as element text inside <t>.
std::string Escaped(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        out += c == '&' ? "&amp;" : c == '<' ? "&lt;" : std::string(1, c);
    }
    return out;
}

// A workbook as a script's writer makes it: texts as shared strings, numbers (the
// 19-digit order numbers too) as number cells.
bool WriteXlsx(const std::string& path)
{
    const std::string ns = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    std::string strings;
    int stringCount = 0;
    // Adds value to the shared strings and returns a cell that refers to it by index; the header
    // takes indices 0 to 5, and the first order's name and address take 6 and 7.
    auto text = [&](const std::string& value) {
        strings += "<si><t>" + Escaped(value) + "</t></si>";
        return "<c t=\"s\"><v>" + std::to_string(stringCount++) + "</v></c>";
    };
    // A number cell has no t attribute, and its text is written as the value unchanged.
    auto number = [](const std::string& value) { return "<c><v>" + value + "</v></c>"; };
    std::string sheet = "<worksheet xmlns=\"" + ns + "\"><sheetData><row>";
    for (const char* column : kColumns) {
        sheet += text(column);
    }
    sheet += "</row>";
    for (int i = 0; i < kOrders; ++i) {
        const Order o = OrderAt(i);
        sheet += "<row>" + text(o.name) + text(o.address) + number(o.copies) + number(o.key) + number(o.mobile) +
                 text(o.number) + "</row>";
    }
    sheet += "</sheetData></worksheet>";
    const std::pair<std::string, std::string> parts[] = {
        {"[Content_Types].xml", "<?xml version=\"1.0\"?><Types/>"},
        {"_rels/.rels", "<Relationships><Relationship Id=\"rId1\" Type=\"" + rel +
                            "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
        {"xl/workbook.xml", "<workbook xmlns=\"" + ns + "\" xmlns:r=\"" + rel +
                                "\"><sheets><sheet name=\"订单\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<Relationships><Relationship Id=\"rId1\" Type=\"" + rel +
             "/worksheet\" Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId2\" Type=\"" + rel +
             "/sharedStrings\" Target=\"sharedStrings.xml\"/></Relationships>"},
        {"xl/sharedStrings.xml", "<sst xmlns=\"" + ns + "\">" + strings + "</sst>"},
        {"xl/worksheets/sheet1.xml", sheet},
    };
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    bool ok = zip != nullptr;
    for (const auto& [name, content] : parts) {
        // Because of the short-circuit, once one step fails no later part is opened or written.
        ok = ok &&
             zipOpenNewFileInZip64(zip, name.c_str(), nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                   Z_DEFAULT_COMPRESSION, 0) == ZIP_OK &&
             zipWriteInFileInZip(zip, content.data(), static_cast<unsigned>(content.size())) == ZIP_OK &&
             zipCloseFileInZip(zip) == ZIP_OK;
    }
    // zipClose runs whenever the zip was opened, even when writing a part failed.
    return zip != nullptr && zipClose(zip, nullptr) == ZIP_OK && ok;
}

// A fresh order database from the shipped schema.
bool CreateOrders(const std::string& path)
{
    QProcess sqlite;
    // -bail makes the shell stop at the first failing statement of the schema script.
    sqlite.start("sqlite3", {"-bail", QString::fromStdString(path),
                             ".read " + QStringLiteral(ORDWELL_SOURCE_DIR) + "/install/schema/rebptmp.sql"});
    return sqlite.waitForFinished(60000) && sqlite.exitCode() == 0;
}

double Milliseconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

// ru_maxrss is the peak resident size of the whole process so far, in kilobytes on Linux, so it
// never falls between calls.
long PeakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Opens the workbook, imports its table into a fresh order database in one
// transaction; the orders stored, or -1.
int Import(const std::string& orders, const std::string& workbookPath, const std::string& table, bool csv)
{
    // Both paths are handed to the connections in GBK.
    const std::string gbkOrders = platform::Utf8ToGbk(orders);
    const std::string gbkWorkbook = platform::Utf8ToGbk(workbookPath);
    common::db::AdoConnection database;
    common::db::AdoConnection workbook;
    if (!database.OpenAccess(gbkOrders)) {
        return -1;
    }
    const bool opened =
        csv ? workbook.OpenDelimitedText(gbkWorkbook, desk::import::ReadCsvHeader(gbkWorkbook).definitions, true)
            : desk::import::OpenExcelWorkbook(workbook, ".xlsx", gbkWorkbook);
    if (!opened) {
        return -1;
    }
    // Entries of the mapping that match none of the keys stay empty.
    std::array<std::string, desk::import::kMappedFieldCount> mapping;
    // Parallel to kColumns: the c-th key is mapped to the c-th header, so "onlykey" reads the "单号"
    // column.
    const char* const keys[] = {"hbname", "hbaddress", "hpnum", "onlykey", "hbmobile", "hpno"};
    for (size_t c = 0; c < std::size(keys); ++c) {
        for (size_t f = 0; f < desk::import::kMappedFieldCount; ++f) {
            if (std::string(desk::import::kMappedFieldKeys[f]) == keys[c]) {
                mapping[f] = platform::Utf8ToGbk(kColumns[c]);
            }
        }
    }
    // The transaction is opened before the rows are read; it is committed only when ImportRows
    // succeeds, and otherwise the function returns -1 without committing.
    database.BeginTrans();
    common::db::AdoRecordset rows;
    rows.SetConnection(workbook);
    rows.Open("select * from " + desk::import::WorkbookTableSource(platform::Utf8ToGbk(table)));
    const bool imported = desk::import::ImportRows(database, rows, mapping).success;
    rows.Close();
    workbook.Close();
    if (!imported || !database.CommitTrans()) {
        return -1;
    }
    // The database is fresh, so this count is the number of rows this import stored.
    return static_cast<int>(database.QueryNumber("select count(*) from bpt", 0));
}

// A fresh order database for the shell, with a view whose trigger fills the six
// columns of [bpt] from the CSV's.
bool CreateShellOrders(const std::string& orders)
{
    if (!CreateOrders(orders)) {
        return false;
    }
    QProcess view;
    // The shell's .import inserts into the view, and its INSTEAD OF trigger turns each CSV row
    // into a bpt row with hprinted set to 0; the view's six columns follow the CSV's column order.
    view.start("sqlite3", {QString::fromStdString(orders),
                           "CREATE VIEW incoming AS SELECT hbname, hbaddress, hpnum, hkey, hbmobile, hpno FROM bpt;"
                           "CREATE TRIGGER incoming_row INSTEAD OF INSERT ON incoming BEGIN INSERT INTO bpt "
                           "(hbname, hbaddress, hpnum, hkey, hbmobile, hpno, hprinted) VALUES (new.hbname, "
                           "new.hbaddress, new.hpnum, new.hkey, new.hbmobile, new.hpno, 0); END;"});
    return view.waitForFinished(60000) && view.exitCode() == 0;
}

// The shell's .import of the CSV; the orders stored, or -1.
int ShellImport(const std::string& orders, const std::string& csv)
{
    QProcess shell;
    // --skip 1 drops the header line, and the final SELECT prints the stored count for the parse
    // below.
    shell.start("sqlite3",
                {QString::fromStdString(orders), ".import --csv --skip 1 " + QString::fromStdString(csv) + " incoming",
                 "SELECT count(*) FROM bpt"});
    // A timeout gives -1; output that is not a number parses as 0.
    return shell.waitForFinished(120000) ? shell.readAllStandardOutput().trimmed().toInt() : -1;
}

struct Timing {
    double best = 0;  // ms, the fastest of the runs
    int stored = 0;
};

// The fastest of a few runs, each into a fresh database that prepare makes before
// the clock starts: the machine may be busy.
template <typename Prepare, typename Run>
Timing Fastest(const QTemporaryDir& dir, const char* name, Prepare prepare, Run run)
{
    constexpr int kRuns = 3;
    Timing timing;
    for (int i = 0; i < kRuns; ++i) {
        // Every run uses its own file, such as csv0.db, csv1.db and csv2.db.
        const std::string database = dir.filePath(QString("%1%2.db").arg(name).arg(i)).toStdString();
        // A failed prepare abandons the timing and marks it with stored = -1.
        if (!prepare(database)) {
            return {0, -1};
        }
        const auto started = std::chrono::steady_clock::now();
        // stored keeps the count from the last run only.
        timing.stored = run(database);
        const double elapsed = Milliseconds(started);
        // The first run seeds best, and each later run can only lower it.
        timing.best = i == 0 ? elapsed : std::min(timing.best, elapsed);
    }
    return timing;
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const std::string csv = dir.filePath("orders.csv").toStdString();
    const std::string xlsx = dir.filePath("orders.xlsx").toStdString();
    if (!dir.isValid() || !WriteCsv(csv) || !WriteXlsx(xlsx)) {
        std::fprintf(stderr, "cannot write the workbooks\n");
        return 1;
    }
    // Measured before any import, as the base for the two peaks taken below.
    const long baseline = PeakKilobytes();
    const Timing shell =
        Fastest(dir, "shell", CreateShellOrders, [&](const std::string& db) { return ShellImport(db, csv); });
    const Timing fromCsv =
        Fastest(dir, "csv", CreateOrders, [&](const std::string& db) { return Import(db, csv, "orders#csv", true); });
    const long csvPeak = PeakKilobytes();
    const Timing fromXlsx =
        Fastest(dir, "xlsx", CreateOrders, [&](const std::string& db) { return Import(db, xlsx, "订单$", false); });
    const long xlsxPeak = PeakKilobytes();

    std::printf("orders:                        %d (fastest of 3 runs, each into a fresh database)\n", kOrders);
    std::printf("sqlite3 .import of the CSV:    %8.1f ms (%d stored)\n", shell.best, shell.stored);
    std::printf("desk import of the CSV:        %8.1f ms (%d stored, %.1fx the shell)\n", fromCsv.best, fromCsv.stored,
                fromCsv.best / shell.best);
    std::printf("desk import of the .xlsx:      %8.1f ms (%d stored, %.1fx the shell)\n", fromXlsx.best,
                fromXlsx.stored, fromXlsx.best / shell.best);
    std::printf(
        "peak memory of this process: before %ld KB, after the CSV imports %ld KB, after the .xlsx "
        "imports %ld KB\n",
        baseline, csvPeak, xlsxPeak);
    // The exit code is 0 only when all three imports stored every order.
    return shell.stored == kOrders && fromCsv.stored == kOrders && fromXlsx.stored == kOrders ? 0 : 1;
}
