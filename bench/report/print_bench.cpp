// The desk's print batch beside the floor of drawing the same pages straight with Qt,
// at 1,000 and 10,000 waybills.
//
// The batch: the shipped 230 x 127 mm sample waybill (twelve Chinese fields and a Code
// 128 barcode) filled per order from the order database, each order marked in the
// batch's transaction, all pages drawn into one PDF job. The orders differ page by
// page: names, addresses, phones, goods, print numbers and regions.
// The floor: the same pages' texts, taken beforehand, drawn by a plain QPainter loop
// into a PDF of the same resolution, with every font made once.
// Prints the best time per page of each over a few rounds, their ratio and the peak
// memory of the batch.

#include "common/db/ado_connection.h"
#include "common/db/ado_recordset.h"
#include "common/orders/order_columns.h"
#include "common/orders/order_statements.h"
#include "desk/printing/print_batch.h"
#include "desk/printing/waybill_filling.h"
#include "desk/printing/waybill_page.h"
#include "desk/templates/waybill_templates.h"
#include "platform/dialog_font.h"
#include "platform/gbk.h"
#include "platform/native_path.h"
#include "report/engine/barcode_painter.h"
#include "report/engine/factory.h"
#include "report/engine/model.h"
#include "report/engine/page_renderer.h"
#include "report/engine/qt_looks.h"
#include "report/report.h"

#include <sqlite3.h>
#include <sys/resource.h>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <numeric>
#include <string>
#include <vector>

namespace {

const char kTemplate[] = "templet/示例快递单.wmb";
const char kOrders[] = "data/rebptmp.db";
constexpr int kDotsPerInch = 1200;
constexpr double kCentimetresPerInch = 2.54;

using Clock = std::chrono::steady_clock;

// Time spent: on the clock, and on the processor by this thread (which other work on
// a shared machine disturbs less).
struct Spent {
    double wall = -1;
    double cpu = -1;
    bool Valid() const { return wall >= 0; }
    void KeepBest(const Spent& other)
    {
        wall = std::min(wall, other.wall);
        cpu = std::min(cpu, other.cpu);
    }
};

double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

class Stopwatch {
public:
    Spent Stop() const { return {std::chrono::duration<double>(Clock::now() - wall_).count(), ThreadSeconds() - cpu_}; }

private:
    Clock::time_point wall_ = Clock::now();
    double cpu_ = ThreadSeconds();
};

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

// count orders 1..count, each different: name, phone, region, street, goods and print
// number follow its hid.
bool InsertOrders(const std::string& path, int count)
{
    sqlite3* db = nullptr;
    const std::string insert =
        "insert into bpt (hid, hbname, hbuyer_nick, hbmobile, hbstate, hbcity, hbdistrict, hbaddress, hgoods, hpnum, "
        "hprinted, hpno, hkey) with recursive n(i) as (select 1 union all select i + 1 from n where i < " +
        std::to_string(count) +
        ") select i,"
        " substr('张王李赵刘陈杨黄周吴徐孙马朱胡郭何高林罗', i % 20 + 1, 1) ||"
        " substr('伟芳娜敏静丽强磊军洋勇艳杰娟涛明超秀霞平刚桂英华', i % 25 + 1, 1) ||"
        " substr('一二三四五六七八九十', i % 10 + 1, 1),"
        " 'buyer_' || i, '1' || (3800000000 + i * 7919 % 100000000),"
        " case i % 4 when 0 then '浙江省' when 1 then '广东省' when 2 then '江苏省' else '四川省' end,"
        " case i % 4 when 0 then '杭州市' when 1 then '广州市' when 2 then '苏州市' else '成都市' end,"
        " case i % 8 when 0 then '西湖区' when 1 then '天河区' when 2 then '昆山市' when 3 then '武侯区'"
        " when 4 then '余杭区' when 5 then '越秀区' when 6 then '吴江区' else '青羊区' end,"
        " '文' || substr('一二三四五六七八九十', i % 10 + 1, 1) || '路 ' || (i % 500 + 1) || ' 号 ' ||"
        " substr('金银华星海天', i % 6 + 1, 1) || '大厦 ' || (i % 30 + 1) || ' 楼 ' || (i % 20 + 1) || '室',"
        " '商品 ' || (i % 97) || ' 号 x ' || (i % 5 + 1), 1, 0, 'YT' || (1000000000 + i), '1' from n";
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

// A program directory with count orders and the sample template loaded, set up for
// printing as a batch sets it up.
struct Setup {
    QTemporaryDir dir;
    std::unique_ptr<report::Report> report;
    desk::printing::LoadedTemplate loaded;
    common::db::AdoConnection connection;
    std::vector<int> hids;

    std::string File(const char* name) const { return (dir.path() + "/" + QString::fromUtf8(name)).toStdString(); }

    bool Prepare(int count)
    {
        if (!dir.isValid() || !CopyProgramFiles(dir.path()) || !InsertOrders(File(kOrders), count)) {
            std::fprintf(stderr, "cannot prepare the program directory from %s\n", ORDWELL_DIST_DIR);
            return false;
        }
        platform::SetProgramDirectoryOverride(platform::Utf8ToGbk(dir.path().toStdString() + "/"));
        report = report::engine::NewReport();
        if (!desk::templates::LoadTemplateFile(*report, platform::Utf8ToGbk(File(kTemplate)))) {
            std::fprintf(stderr, "cannot load the sample template: %s\n", report->LastError().c_str());
            return false;
        }
        desk::printing::CollectTemplateFields(report.get(), loaded.WaybillFieldNames, loaded.WaybillBarcodeNames);
        desk::printing::RemoveOriginMarker(*report);
        const desk::printing::WaybillPage page{report->Printer().PaperWidth(), report->Printer().PaperLength(), 0.0,
                                               0.0};
        desk::printing::SetPrinterPage(*report, page);
        desk::printing::SetDesignPage(*report, page);
        if (!connection.OpenAccess(platform::Utf8ToGbk(File(kOrders)))) {
            std::fprintf(stderr, "cannot open the order database\n");
            return false;
        }
        hids.resize(static_cast<size_t>(count));
        std::iota(hids.begin(), hids.end(), 1);
        return true;
    }

    ~Setup()
    {
        connection.Close();
        platform::ClearProgramDirectoryOverride();
    }
};

// The batch over every order; its time, not valid when it did not commit.
Spent RunBatch(Setup& setup, const std::string& pdf)
{
    setup.report->SetPrintToFile(platform::Utf8ToGbk(pdf));
    const Stopwatch watch;
    const desk::printing::BatchOutcome outcome = desk::printing::RunPrintBatch(
        setup.connection, setup.hids, desk::printing::WaybillPrintJob(setup.loaded, *setup.report, SenderValues()));
    const Spent spent = watch.Stop();
    if (outcome != desk::printing::BatchOutcome::Committed) {
        std::fprintf(stderr, "the batch did not commit: %s\n", setup.report->LastError().c_str());
        return {};
    }
    return spent;
}

// One thing the floor draws on every page, as the engine would draw it.
struct FloorItem {
    QRectF box;
    QFont font;
    int flags = 0;
    bool barcode = false;
    QString symbology;
    bool showText = false;
};

// The template's texts and barcode in drawing order, with each page's values, read
// from the report filled for every order before any timing.
struct FloorPages {
    std::vector<FloorItem> items;
    std::vector<std::vector<QString>> values;  // per page, per item
};

FloorPages TakeFloorPages(Setup& setup, QPaintDevice& device)
{
    FloorPages pages;
    auto& report = static_cast<report::engine::ReportImpl&>(*setup.report);
    const report::engine::ReportContent& content = report.Content();
    const double dotsPerCm = kDotsPerInch / kCentimetresPerInch;
    QFont base = platform::DialogFont();
    base.setPointSizeF(9);
    std::vector<const report::engine::ControlImpl*> controls;
    double sectionTop = 0;
    for (const auto& section : content.sections) {
        for (const auto& control : section->controls.items) {
            if (!section->visible || !control->visible ||
                (control->type != report::kMemoBox && control->type != report::kBarcode)) {
                continue;
            }
            FloorItem item;
            item.box = QRectF((content.printer.leftMargin + control->left) * dotsPerCm,
                              (content.printer.topMargin + sectionTop + control->top) * dotsPerCm,
                              control->width * dotsPerCm, control->height * dotsPerCm);
            item.font = QFont(report::engine::QtFont(control->font, base), &device);
            item.flags = control->textAlign == report::kAlignCenter  ? Qt::AlignHCenter
                         : control->textAlign == report::kAlignRight ? Qt::AlignRight
                                                                     : Qt::AlignLeft;
            item.flags |= control->wordWrap ? (Qt::AlignTop | Qt::TextWordWrap) : Qt::AlignVCenter;
            item.barcode = control->type == report::kBarcode;
            item.symbology = QString::fromStdString(control->barcodeType);
            item.showText = control->showText;
            pages.items.push_back(item);
            controls.push_back(control.get());
        }
        sectionTop += section->height;
    }
    common::db::AdoRecordset orders;
    orders.SetConnection(setup.connection);
    orders.Open("select * from [bpt] order by hid");
    const desk::printing::WaybillValues sender = SenderValues();
    for (; !orders.IsEof(); orders.MoveNext()) {
        common::orders::OrderRecord order;
        common::orders::ReadOrder(orders, common::orders::PrintedOrderColumns(), order);
        desk::printing::FillWaybillFields(setup.report.get(), setup.loaded.WaybillFieldNames,
                                          setup.loaded.WaybillBarcodeNames,
                                          desk::printing::PrintWaybillValues(sender, order));
        std::vector<QString>& values = pages.values.emplace_back();
        for (const report::engine::ControlImpl* control : controls) {
            values.push_back(platform::GbkToQString(
                control->type == report::kBarcode ? control->text : report.ParameterByName(control->name).AsString()));
        }
    }
    orders.Close();
    return pages;
}

// The floor over every page; its time, not valid when the file cannot be written.
Spent RunFloor(Setup& setup, const FloorPages& pages, const std::string& pdf)
{
    QFile file(QString::fromStdString(pdf));
    if (!file.open(QIODevice::WriteOnly)) {
        return {};
    }
    QPdfWriter writer(&file);
    writer.setResolution(kDotsPerInch);
    writer.setPageLayout(report::engine::PageLayoutOf(setup.report->Printer()));

    const Stopwatch watch;
    QPainter painter(&writer);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    for (size_t page = 0; page < pages.values.size(); ++page) {
        if (page > 0) {
            writer.newPage();
        }
        for (size_t i = 0; i < pages.items.size(); ++i) {
            const FloorItem& item = pages.items[i];
            if (item.barcode) {
                report::engine::DrawBarcode(painter, item.box, item.symbology, pages.values[page][i], item.showText,
                                            item.font);
            } else {
                painter.setFont(item.font);
                painter.drawText(item.box, item.flags, pages.values[page][i]);
            }
        }
    }
    painter.end();
    file.close();
    return watch.Stop();
}

double Megabytes(const std::string& path)
{
    return static_cast<double>(QFileInfo(QString::fromStdString(path)).size()) / (1024.0 * 1024.0);
}

// The batch and the floor run in turns; the best time of each counts, so that other
// work on the machine weighs as little as it can.
constexpr int kRounds = 5;

bool Measure(int count)
{
    Setup setup;
    if (!setup.Prepare(count)) {
        return false;
    }
    const std::string batchPdf = setup.File("batch.pdf");
    const std::string floorPdf = setup.File("floor.pdf");
    Spent batch = RunBatch(setup, batchPdf);
    if (!batch.Valid()) {
        return false;
    }
    const double batchPeak = PeakMegabytes();
    QPdfWriter device(floorPdf.c_str());
    device.setResolution(kDotsPerInch);
    const FloorPages pages = TakeFloorPages(setup, device);
    Spent floor = RunFloor(setup, pages, floorPdf);
    for (int round = 1; round < kRounds && floor.Valid(); ++round) {
        const Spent again = RunBatch(setup, batchPdf);
        if (!again.Valid()) {
            return false;
        }
        batch.KeepBest(again);
        floor.KeepBest(RunFloor(setup, pages, floorPdf));
    }
    if (!floor.Valid()) {
        std::fprintf(stderr, "the floor's PDF cannot be written\n");
        return false;
    }
    std::printf(
        "%6d waybills, best of %d: batch %6.3f ms/page (processor %6.3f) | Qt floor %6.3f ms/page (processor "
        "%6.3f) | batch/floor %4.2fx (processor %4.2fx) | PDF %5.1f / %5.1f MB | peak memory after the batch "
        "%5.1f MB\n",
        count, kRounds, batch.wall * 1000.0 / count, batch.cpu * 1000.0 / count, floor.wall * 1000.0 / count,
        floor.cpu * 1000.0 / count, batch.wall / floor.wall, batch.cpu / floor.cpu, Megabytes(batchPdf),
        Megabytes(floorPdf), batchPeak);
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
        if (!Measure(count)) {
            return 1;
        }
    }
    return 0;
}
