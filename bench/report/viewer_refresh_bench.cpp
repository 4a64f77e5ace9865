// The order list at 100,000 and 1,000,000 orders in a database made from the shipped
// schema, beside a plain scan of the same rows through sqlite3's C API (the file opened
// read-only with SQLite's default threading, every column of every row read as SQLite
// holds it). Driven through the desk's own routines: the
// list query that the refresh button runs (with nothing ticked and with every row
// ticked), the refresh that keeps the selected row, a click on the header picture that
// ticks every row, and the memory that the list holds per row beyond SQLite's own.
// Each time is the median of three runs, in processor time of the thread.

#include "desk/app/main_window.h"
#include "desk/orders/order_list.h"
#include "desk/orders/order_list_names.h"
#include "desk/state/desk_state.h"
#include "platform/native_path.h"
#include "report/engine/factory.h"
#include "report/report.h"
#include "report/viewer.h"

#include <malloc.h>
#include <sqlite3.h>
#include <QApplication>
#include <QTemporaryDir>
#include <QWidget>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

namespace {

constexpr int kSizes[] = {100000, 1000000};
constexpr int kRuns = 3;

std::string ShippedSchema()
{
    std::ifstream in(std::string(ORDWELL_SOURCE_DIR) + "/install/schema/rebptmp.sql", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// count orders as the extractor and the import write them: Chinese names and
// addresses, a phone, goods, memo and message, each row's nickname, key and waybill
// number its own.
bool CreateOrders(const std::string& path, int count)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) {
        sqlite3_close(db);
        return false;
    }
    const std::string schema = ShippedSchema();
    const std::string insert =
        "insert into bpt (hbname, hbuyer_nick, hbcom, hbmobile, hbphone, hbzip, hbstate, hbcity, hbdistrict, "
        "hbaddress, hgoods, hnote1, hpnum, hkey, hprinted, hpno, hexpno, hseller_memo, hbuyer_message) "
        "with recursive n(i) as (select 1 union all select i + 1 from n where i < " +
        std::to_string(count) +
        ") select '张三', 'buyer_' || i, '', '138' || (10000000 + i), '', '310000', '浙江省', '杭州市', '西湖区', "
        "'文三路 100 号 某某大厦 12 楼', '商品 x 2', '', 1, 'K' || i, i % 2, '', 'YT' || (1000000000 + i), "
        "'发顺丰', '请尽快发货' from n";
    const bool ok = !schema.empty() && sqlite3_exec(db, schema.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK &&
                    sqlite3_exec(db, insert.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

// The rows of the list's statement as sqlite3 gives them; -1 on a failure.
long long ScanWithSqlite(const std::string& path, const std::string& statement)
{
    sqlite3* db = nullptr;
    sqlite3_stmt* query = nullptr;
    long long rows = -1;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, statement.c_str(), -1, &query, nullptr) == SQLITE_OK) {
        rows = 0;
        size_t bytes = 0;
        const int columns = sqlite3_column_count(query);
        while (sqlite3_step(query) == SQLITE_ROW) {
            for (int c = 0; c < columns; ++c) {
                switch (sqlite3_column_type(query, c)) {
                    case SQLITE_INTEGER:
                        bytes += static_cast<size_t>(sqlite3_column_int64(query, c) & 1);
                        break;
                    case SQLITE_FLOAT:
                        bytes += sqlite3_column_double(query, c) > 0 ? 1 : 0;
                        break;
                    case SQLITE_TEXT:
                        bytes += sqlite3_column_text(query, c) != nullptr ? 1 : 0;
                        bytes += static_cast<size_t>(sqlite3_column_bytes(query, c));
                        break;
                    case SQLITE_BLOB:
                        bytes += sqlite3_column_blob(query, c) != nullptr ? 1 : 0;
                        bytes += static_cast<size_t>(sqlite3_column_bytes(query, c));
                        break;
                    default:
                        break;
                }
            }
            ++rows;
        }
        rows = bytes > 0 ? rows : -1;
    }
    sqlite3_finalize(query);
    sqlite3_close(db);
    return rows;
}

// Milliseconds of processor time of this thread, where everything measured runs:
// on a busy machine it varies far less than the time on the clock.
double ThreadMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1000 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Milliseconds of one run of timed; prepare runs untimed before it.
double TimeOnce(const std::function<void()>& prepare, const std::function<void()>& timed)
{
    prepare();
    const double started = ThreadMilliseconds();
    timed();
    return ThreadMilliseconds() - started;
}

double MedianTime(const std::function<void()>& prepare, const std::function<void()>& timed)
{
    std::array<double, kRuns> times{};
    for (double& time : times) {
        time = TimeOnce(prepare, timed);
    }
    std::sort(times.begin(), times.end());
    return times[kRuns / 2];
}

// Bytes of the heap in use, less what SQLite holds.
long long HeapBeyondSqlite()
{
    const struct mallinfo2 heap = mallinfo2();
    return static_cast<long long>(heap.uordblks + heap.hblkhd) - static_cast<long long>(sqlite3_memory_used());
}

// Kilobytes of the process's resident set: now, or at its peak since ResetPeakResident.
long long ResidentKb(const char* key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(key, 0) == 0) {
            return std::atoll(line.c_str() + std::string(key).size());
        }
    }
    return 0;
}

void ResetPeakResident()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

bool MeasureList(const std::string& path, int count)
{
    const std::string connection = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + platform::GbkPathOf(path);
    const std::string layout = std::string(ORDWELL_SOURCE_DIR) + "/install/grs/bp1f.grf";
    const desk::orders::OrderListQuery allOrders = desk::orders::OrderListStatement(0, "");

    long long scanned = 0;
    const double sqliteTime = MedianTime([] {}, [&] { scanned = ScanWithSqlite(path, allOrders.statement); });
    if (scanned != count) {
        std::fprintf(stderr, "sqlite3 scanned %lld rows, not %d\n", scanned, count);
        return false;
    }

    // The list as the desk sets it up: the layout, the engine's connection, the viewer
    // inside the main window and the desk's handlers of the list events.
    std::unique_ptr<report::Report> report = report::engine::NewReport();
    if (!report->LoadFromFile(layout)) {
        std::fprintf(stderr, "cannot load %s: %s\n", layout.c_str(), report->LastError().c_str());
        return false;
    }
    report->DetailGrid().Recordset().SetConnectionString(connection);
    desk::app::MainWindow window;
    desk::state::DeskState& state = window.State();
    report::Viewer* viewer = report::engine::NewViewer().release();  // the window owns its widget
    viewer->Widget()->setParent(&window);
    viewer->Widget()->setGeometry(9, 97, 748, 390);
    viewer->SetReport(report.get());
    desk::orders::BindOrderListEvents(window, report.get(), viewer);
    window.show();
    QApplication::processEvents();
    report::Control& header = report->ControlByName(desk::orders::HeaderPictureName());

    const auto query = [&](const desk::orders::OrderListQuery& rows) {
        return [&, rows] { desk::orders::RunOrderListQuery(state.TickedOrders, viewer, report.get(), rows); };
    };
    const auto tickAll = [&] {
        header.AsPictureBox().SetImageIndex(1);
        desk::orders::HandleHeaderTickClick(state.TickedOrders, viewer, header);
    };

    const long long heapBefore = HeapBeyondSqlite();
    const long long residentBefore = ResidentKb("VmRSS:");
    ResetPeakResident();
    query(allOrders)();
    viewer->Widget()->grab();
    const long long residentPeak = ResidentKb("VmHWM:");
    const long long heapShown = HeapBeyondSqlite() - heapBefore;
    tickAll();
    const long long heapTicked = HeapBeyondSqlite() - heapBefore;

    const double refreshTime = MedianTime(query(allOrders), query(allOrders));
    const double refreshTickedTime = MedianTime(tickAll, query(allOrders));
    const double keepRowTime =
        MedianTime([&] { viewer->SetSelRowNo(count - 1); }, [&] { desk::orders::RefreshOrderListKeepRow(viewer); });
    const bool keptRow = viewer->SelRowNo() == count - 1;
    const double tickTime = MedianTime(query(allOrders), tickAll);
    const bool allTicked = static_cast<int>(state.TickedOrders.size()) == count;

    desk::orders::RunOrderListQuery(state.TickedOrders, viewer, report.get(), allOrders);
    const double paintTime = MedianTime([] {}, [&] { viewer->Widget()->grab(); });
    const double scrollTime = MedianTime([&] { viewer->SetSelRowNo(0); },
                                         [&] {
                                             viewer->SetSelRowNo(count - 1);
                                             viewer->Widget()->grab();
                                         });
    report::Recordset& records = report->DetailGrid().Recordset();
    records.MoveTo(count - 1);
    const bool lastRow = records.Fields().Item("hid").AsInteger() == count;
    if (!keptRow || !allTicked || !lastRow || records.RecordCount() != count) {
        std::fprintf(stderr, "the list did not hold the orders, the ticks or the selected row\n");
        return false;
    }

    std::printf("orders:                                %d\n", count);
    std::printf("sqlite3 scan:                          %8.1f ms\n", sqliteTime);
    std::printf("list query, nothing ticked:            %8.1f ms (%.2fx the sqlite3 scan)\n", refreshTime,
                refreshTime / sqliteTime);
    std::printf("list query, every row ticked:          %8.1f ms (%.2fx the sqlite3 scan)\n", refreshTickedTime,
                refreshTickedTime / sqliteTime);
    std::printf("refresh keeping the last row selected: %8.1f ms (%.2fx the sqlite3 scan)\n", keepRowTime,
                keepRowTime / sqliteTime);
    std::printf("tick all:                              %8.1f ms (%.2f us per row)\n", tickTime,
                tickTime * 1000 / count);
    std::printf("memory held by the list, shown:        %8.1f bytes per row\n", static_cast<double>(heapShown) / count);
    std::printf("memory held, every row ticked:         %8.1f bytes per row\n",
                static_cast<double>(heapTicked) / count);
    std::printf("resident peak of the first query:      %8.1f bytes per row\n",
                static_cast<double>(residentPeak - residentBefore) * 1024 / count);
    std::printf("first paint:                           %8.1f ms\n", paintTime);
    std::printf("jump to last row + paint:              %8.1f ms\n\n", scrollTime);
    return true;
}

}  // namespace

int main(int argc, char* argv[])
{
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    QApplication app(argc, argv);
    for (const int count : kSizes) {
        QTemporaryDir dir;
        const std::string path = dir.filePath("rebptmp.db").toStdString();
        if (!dir.isValid() || !CreateOrders(path, count)) {
            std::fprintf(stderr, "cannot create the order database\n");
            return 1;
        }
        if (!MeasureList(path, count)) {
            return 1;
        }
    }
    return 0;
}
