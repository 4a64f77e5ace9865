// The desk's print batch over 1,000 and 10,000 orders: the shipped 230 x 127 mm sample
// waybill (twelve Chinese fields and a Code 128 barcode) filled per order from the
// order database and drawn into one PDF job, each order marked in the batch's
// transaction. Prints pages per second, the time per page and the peak memory.

#include "common/db/ado_connection.h"
#include "desk/printing/print_batch.h"
#include "desk/printing/waybill_filling.h"
#include "desk/printing/waybill_page.h"
#include "desk/state/desk_state.h"
#include "desk/templates/waybill_templates.h"
#include "platform/gbk.h"
#include "platform/native_path.h"
#include "report/engine/factory.h"
#include "report/report.h"

#include <sqlite3.h>
#include <sys/resource.h>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <string>
#include <vector>

namespace {

const char kTemplate[] = "templet/示例快递单.wmb";
const char kOrders[] = "data/rebptmp.db";

// Copies the sample template and the empty order database of the ready program
// directory into folder.
bool CopyProgramFiles(const QString& folder)
{
    const QDir dist(QStringLiteral(ORDWELL_DIST_DIR));
    for (const char* file : {kTemplate, kOrders}) {
        const QString target = folder + "/" + QString::fromUtf8(file);
        if (!QDir().mkpath(QFileInfo(target).path()) || !QFile::copy(dist.filePath(QString::fromUtf8(file)), target)) {
            return false;
        }
    }
    return true;
}

// count orders 1..count, each with the print number YT1000000000 + its hid.
bool InsertOrders(const std::string& path, int count)
{
    sqlite3* db = nullptr;
    const std::string insert =
        "insert into bpt (hid, hbname, hbuyer_nick, hbmobile, hbstate, hbcity, hbdistrict, hbaddress, hgoods, hpnum, "
        "hprinted, hpno, hkey) with recursive n(i) as (select 1 union all select i + 1 from n where i < " +
        std::to_string(count) +
        ") select i, '张三', 'buyer_nick_123', '13800138000', '浙江省', '杭州市', '西湖区', "
        "'文三路 100 号 某某大厦 12 楼', '商品 x 2', 1, 0, 'YT' || (1000000000 + i), '1' from n";
    const bool ok = sqlite3_open(path.c_str(), &db) == SQLITE_OK &&
                    sqlite3_exec(db, insert.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

desk::printing::WaybillValues SenderValues()
{
    desk::printing::WaybillValues sender;
    sender.SenderName = platform::Utf8ToGbk("李四");
    sender.SenderMobile = "13900139000";
    sender.SenderProvince = platform::Utf8ToGbk("江苏省");
    sender.SenderCity = platform::Utf8ToGbk("苏州市");
    sender.SenderDistrict = platform::Utf8ToGbk("昆山市");
    sender.SenderStreet = platform::Utf8ToGbk("前进路 8 号");
    sender.RouteMarks = desk::printing::ReadRouteMarkOptions();
    return sender;
}

double PeakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// One batch of count orders in a fresh program directory; false when it did not
// commit.
bool RunBatch(int count)
{
    QTemporaryDir dir;
    const QString folder = dir.path();
    const std::string orders = (folder + "/" + kOrders).toStdString();
    if (!dir.isValid() || !CopyProgramFiles(folder) || !InsertOrders(orders, count)) {
        std::fprintf(stderr, "cannot prepare the program directory from %s\n", ORDWELL_DIST_DIR);
        return false;
    }
    platform::SetProgramDirectoryOverride(platform::Utf8ToGbk(folder.toStdString() + "/"));

    std::unique_ptr<report::Report> report = report::engine::NewReport();
    if (!desk::templates::LoadTemplateFile(*report, platform::Utf8ToGbk((folder + "/" + kTemplate).toStdString()))) {
        std::fprintf(stderr, "cannot load the sample template: %s\n", report->LastError().c_str());
        return false;
    }
    desk::state::DeskState state;
    desk::printing::CollectTemplateFields(report.get(), state.WaybillFieldNames, state.WaybillBarcodeNames);
    desk::printing::RemoveOriginMarker(*report);
    const desk::printing::WaybillPage page{report->Printer().PaperWidth(), report->Printer().PaperLength(), 0.0, 0.0};
    desk::printing::SetPrinterPage(*report, page);
    desk::printing::SetDesignPage(*report, page);
    const std::string pdf = (folder + "/waybills.pdf").toStdString();
    report->SetPrintToFile(platform::Utf8ToGbk(pdf));
    common::db::AdoConnection connection;
    if (!connection.OpenAccess(platform::Utf8ToGbk(orders))) {
        std::fprintf(stderr, "cannot open the order database\n");
        return false;
    }
    std::vector<int> hids(static_cast<size_t>(count));
    std::iota(hids.begin(), hids.end(), 1);

    const auto started = std::chrono::steady_clock::now();
    const desk::printing::BatchOutcome outcome = desk::printing::RunPrintBatch(
        connection, hids, desk::printing::WaybillPrintJob(state, *report, SenderValues()));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    connection.Close();
    platform::ClearProgramDirectoryOverride();
    if (outcome != desk::printing::BatchOutcome::Committed) {
        std::fprintf(stderr, "the batch of %d did not commit: %s\n", count, report->LastError().c_str());
        return false;
    }
    std::printf("%6d waybills: %7.2f s, %7.0f pages/s, %6.3f ms/page, PDF %6.1f MB, peak memory %6.1f MB\n", count,
                seconds, count / seconds, seconds * 1000.0 / count,
                static_cast<double>(QFileInfo(QString::fromStdString(pdf)).size()) / (1024.0 * 1024.0),
                PeakMegabytes());
    return true;
}

}  // namespace

int main(int argc, char* argv[])
{
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    QApplication app(argc, argv);
    for (const int count : {1000, 10000}) {
        if (!RunBatch(count)) {
            return 1;
        }
    }
    return 0;
}
