// The order list with 100,000 orders, driven through the desk's own routines: the raw
// query of the rows beside the list query that the refresh button runs (with nothing
// ticked and with every row ticked) and the refresh that keeps the selected row; then
// a click on the header picture that ticks every row, at 10,000 and at 100,000 rows,
// whose time per row stays the same when ticking is linear. Each time is the median
// of three runs.

#include "desk/app/main_window.h"
#include "desk/orders/order_list.h"
#include "desk/orders/order_list_names.h"
#include "desk/state/desk_state.h"
#include "platform/ado/connection.h"
#include "platform/native_path.h"
#include "report/engine/factory.h"
#include "report/report.h"
#include "report/viewer.h"

#include <sqlite3.h>
#include <QApplication>
#include <QTemporaryDir>
#include <QWidget>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

namespace {

constexpr int kOrders = 100000;
constexpr int kFewerOrders = 10000;
constexpr int kRuns = 3;

bool CreateOrders(const std::string& path)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) {
        return false;
    }
    const char* schema =
        "create table bpt (hid integer primary key autoincrement, hbname text, hbuyer_nick text, hbcom text, "
        "hbmobile text, hbphone text, hbzip text, hbstate text, hbcity text, hbdistrict text, hbaddress text, "
        "hgoods text, hnote1 text, hpnum integer, hkey text, hprinted integer, hpno text, hexpno text, "
        "hseller_memo text, hbuyer_message text);"
        "begin;";
    bool ok = sqlite3_exec(db, schema, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_stmt* insert = nullptr;
    ok = ok &&
         sqlite3_prepare_v2(db,
                            "insert into bpt (hbname, hbuyer_nick, hbmobile, hbstate, hbcity, hbdistrict, hbaddress, "
                            "hgoods, hpnum, hprinted, hexpno) values ('张三', 'buyer_nick_123', '13800138000', "
                            "'浙江省', '杭州市', '西湖区', '文三路 100 号 某某大厦 12 楼', '商品 x 2', 1, 0, ?)",
                            -1, &insert, nullptr) == SQLITE_OK;
    for (int i = 0; ok && i < kOrders; ++i) {
        const std::string number = "YT" + std::to_string(1000000000 + i);
        sqlite3_bind_text(insert, 1, number.c_str(), -1, SQLITE_TRANSIENT);
        ok = sqlite3_step(insert) == SQLITE_DONE && sqlite3_reset(insert) == SQLITE_OK;
    }
    sqlite3_finalize(insert);
    ok = ok && sqlite3_exec(db, "commit", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

// Milliseconds of one run of timed; prepare runs untimed before it.
double TimeOnce(const std::function<void()>& prepare, const std::function<void()>& timed)
{
    prepare();
    const auto started = std::chrono::steady_clock::now();
    timed();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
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

desk::orders::OrderListQuery FirstOrders(int count)
{
    return {"select * from [bpt] where hid>0 and hid<=" + std::to_string(count) + " order by hid asc", {}};
}

}  // namespace

int main(int argc, char* argv[])
{
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const std::string path = dir.filePath("rebptmp.db").toStdString();
    if (!dir.isValid() || !CreateOrders(path)) {
        std::fprintf(stderr, "cannot create the order database\n");
        return 1;
    }
    const std::string connection = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + platform::GbkPathOf(path);
    const std::string layout = std::string(ORDWELL_SOURCE_DIR) + "/install/grs/bp1f.grf";
    const desk::orders::OrderListQuery allOrders = desk::orders::OrderListStatement(0, "");

    bool rawOk = true;
    const double rawTime =
        MedianTime([] {},
                   [&] {
                       platform::ado::Connection raw;
                       raw.SetMode(platform::ado::Connection::kModeRead);
                       rawOk = rawOk && raw.Open(connection) && raw.Run(allOrders.statement).rows.size() == kOrders;
                   });
    if (!rawOk) {
        std::fprintf(stderr, "raw query failed\n");
        return 1;
    }

    // The list as the desk sets it up: the layout, the engine's connection, the viewer
    // inside the main window and the desk's handlers of the list events.
    std::unique_ptr<report::Report> report = report::engine::NewReport();
    if (!report->LoadFromFile(layout)) {
        std::fprintf(stderr, "cannot load %s: %s\n", layout.c_str(), report->LastError().c_str());
        return 1;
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
    report::Control& header = report->ControlByName(desk::orders::HeaderPictureName());

    const auto query = [&](const desk::orders::OrderListQuery& rows) {
        return [&, rows] { desk::orders::RunOrderListQuery(state.TickedOrders, viewer, report.get(), rows); };
    };
    const auto tickAll = [&] {
        header.AsPictureBox().SetImageIndex(1);
        desk::orders::HandleHeaderTickClick(state.TickedOrders, viewer, header);
    };
    const double refreshTime = MedianTime(query(allOrders), query(allOrders));
    const double refreshTickedTime = MedianTime(tickAll, query(allOrders));
    const double keepRowTime =
        MedianTime([&] { viewer->SetSelRowNo(kOrders - 1); }, [&] { desk::orders::RefreshOrderListKeepRow(viewer); });
    const bool keptRow = viewer->SelRowNo() == kOrders - 1;
    const double fewTickTime = MedianTime(query(FirstOrders(kFewerOrders)), tickAll);
    const bool fewTicked = state.TickedOrders.size() == kFewerOrders;
    const double tickTime = MedianTime(query(allOrders), tickAll);
    const bool allTicked = state.TickedOrders.size() == kOrders;

    desk::orders::RunOrderListQuery(state.TickedOrders, viewer, report.get(), allOrders);
    const double paintTime = MedianTime([] {}, [&] { viewer->Widget()->grab(); });
    const double scrollTime = MedianTime([&] { viewer->SetSelRowNo(0); },
                                         [&] {
                                             viewer->SetSelRowNo(kOrders - 1);
                                             viewer->Widget()->grab();
                                         });
    if (!keptRow || !fewTicked || !allTicked || report->DetailGrid().Recordset().RecordCount() != kOrders) {
        std::fprintf(stderr, "the list did not hold the orders, the ticks or the selected row\n");
        return 1;
    }

    std::printf("orders:                                %d\n", kOrders);
    std::printf("raw query:                             %8.1f ms\n", rawTime);
    std::printf("list query, nothing ticked:            %8.1f ms (%.2fx the raw query)\n", refreshTime,
                refreshTime / rawTime);
    std::printf("list query, every row ticked:          %8.1f ms (%.2fx the raw query)\n", refreshTickedTime,
                refreshTickedTime / rawTime);
    std::printf("refresh keeping the last row selected: %8.1f ms (%.2fx the raw query)\n", keepRowTime,
                keepRowTime / rawTime);
    std::printf("tick all, %6d rows:                  %8.1f ms (%.2f us per row)\n", kFewerOrders, fewTickTime,
                fewTickTime * 1000 / kFewerOrders);
    std::printf("tick all, %6d rows:                  %8.1f ms (%.2f us per row, %.2fx the smaller list)\n", kOrders,
                tickTime, tickTime * 1000 / kOrders, (tickTime / kOrders) / (fewTickTime / kFewerOrders));
    std::printf("first paint:                           %8.1f ms\n", paintTime);
    std::printf("jump to last row + paint:              %8.1f ms\n", scrollTime);
    return 0;
}
