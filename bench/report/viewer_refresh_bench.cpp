// Refresh of the order list with 100,000 orders beside the raw query of the same
// rows: the viewer reads the rows once and formats only the rows it draws, so a
// refresh should cost little more than the query itself.

#include "platform/ado/connection.h"
#include "platform/native_path.h"
#include "report/engine/factory.h"
#include "report/report.h"
#include "report/viewer.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QWidget>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int kOrders = 100000;
const char kQuery[] = "select * from [bpt] where hid>0 order by hid asc";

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
    ok = ok && sqlite3_prepare_v2(db,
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

double Milliseconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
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
    const char* source = std::getenv("ORDWELL_SOURCE_DIR");
    const std::string layout = std::string(source != nullptr ? source : ".") + "/install/grs/bp1f.grf";

    auto started = std::chrono::steady_clock::now();
    platform::ado::Connection raw;
    raw.SetMode(platform::ado::Connection::kModeRead);
    const bool opened = raw.Open(connection);
    const auto rows = raw.Run(kQuery);
    const double queryTime = Milliseconds(started);
    if (!opened || !rows.ok) {
        std::fprintf(stderr, "raw query failed\n");
        return 1;
    }

    auto report = report::engine::NewReport();
    if (!report->LoadFromFile(layout)) {
        std::fprintf(stderr, "cannot load %s (set ORDWELL_SOURCE_DIR): %s\n", layout.c_str(), report->LastError().c_str());
        return 1;
    }
    report->DetailGrid().Recordset().SetConnectionString(connection);
    report->DetailGrid().Recordset().SetQuerySQL(kQuery);
    int formatted = 0;
    report->BindEvent23([&formatted](report::Section&) { ++formatted; });
    auto viewer = report::engine::NewViewer();
    viewer->SetReport(report.get());
    viewer->Widget()->resize(748, 390);
    viewer->Widget()->show();

    started = std::chrono::steady_clock::now();
    viewer->Refresh();
    const double refreshTime = Milliseconds(started);
    started = std::chrono::steady_clock::now();
    viewer->Widget()->grab();
    const double paintTime = Milliseconds(started);
    started = std::chrono::steady_clock::now();
    viewer->SetSelRowNo(kOrders - 1);
    viewer->Widget()->grab();
    const double scrollTime = Milliseconds(started);

    std::printf("orders:                    %d (held: %d)\n", static_cast<int>(rows.rows.size()),
                report->DetailGrid().Recordset().RecordCount());
    std::printf("raw query:                 %8.1f ms\n", queryTime);
    std::printf("viewer Refresh:            %8.1f ms\n", refreshTime);
    std::printf("first paint:               %8.1f ms (%d sections formatted)\n", paintTime, formatted);
    std::printf("jump to last row + paint:  %8.1f ms\n", scrollTime);
    return 0;
}
