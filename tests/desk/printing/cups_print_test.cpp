// The print batch against a real CUPS queue: a scheduler of the test's own with a PDF
// queue named like the desk's printer "PDF-TEST", which the waybill report prints to
// (no PDF file of its own). An order counts as printed only when the whole job
// reached a queue that took it.

#include "desk/printing/print_batch.h"
#include "desk/state/desk_state.h"
#include "desk/templates/printer_configs.h"
#include "platform/gbk.h"
#include "report/engine/cups_queue.h"
#include "report/report.h"
#include "tests/desk/printing/printing_fixture.h"
#include "tests/desk/printing/private_cupsd.h"
#include "tests/support/case_names.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>

#include <cups/cups.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include <csignal>
#include <fstream>
#include <functional>

namespace {

using Strings = std::vector<std::string>;

const Strings kUnmarked{"3:0:P3", "5:0:-", "7:0:", "9:0:-"};
const std::string kJobRefused = "打印任务无法开始，请检查选中的打印机！";
const std::string kPrinterStopped = "打印机已暂停，请先在系统的打印机设置中恢复该打印机！";
const std::string kNoResponse = "打印系统无响应，本批订单未打印，请检查打印服务！";
const std::string kSpoolIncomplete =
    "打印文件未能写完整，本批快递单均未送往打印机，订单未标记为已打印。请检查磁盘空间后重试！";
const std::string kBatchStopped = "打印中途停止，本批快递单均未送往打印机，订单未标记为已打印！";
const std::string kDatabaseBusy = "数据库正忙，本批订单未打印，请稍后再试！";

class CupsPrintingDeskTest : public PrintingDeskTest {
public:
    CupsPrintingDeskTest()
    {
        state_.WaybillReport()->SetPrintToFile("");
        pdf_ = cupsd_.OutputFile();
    }

    void SetUp() override { ASSERT_EQ(cupsd_.Failure(), ""); }

    using DeskTest::dir_;
    using DeskTest::Sql;
    printing_test::PrivateCupsd cupsd_{"PDF-TEST"};
};

// A file limit of the whole process stands in for a full disk: a write past it fails
// as one on a full disk does (with EFBIG in place of ENOSPC). The order database's
// files stay below it, and the database is written only when a batch commits.
std::function<void()> LimitFileSizes(rlim_t bytes)
{
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limited{bytes, old.rlim_max};
    setrlimit(RLIMIT_FSIZE, &limited);
    return [old, previousHandler] {
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, previousHandler);
    };
}

// A job the queue takes prints every page and marks the orders; the queue shows the
// job under the template's title.
TEST_F(CupsPrintingDeskTest, AcceptedJobPrintsThePagesAndMarksTheOrders)
{
    state_.TickedOrders = {7, 3};
    Click("按钮_打印");

    EXPECT_TRUE(boxes_.boxes.empty());
    EXPECT_EQ(Marks(), (Strings{"3:1:P3", "5:0:-", "7:1:", "9:0:-"}));
    const std::vector<printing_test::QueueJob> jobs = cupsd_.FinishedJobs();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].title, "t");
    EXPECT_EQ(jobs[0].state, IPP_JSTATE_COMPLETED);
    EXPECT_EQ(PrintedPages(), 3);
}

struct QueueFaultCase {
    const char* name;
    // Brings the fault about before the click; the step it gives back takes it away
    // once the batch is over.
    std::function<std::function<void()>(CupsPrintingDeskTest&)> inject;
    std::string message;
    Strings marks = kUnmarked;
};

void PrintTo(const QueueFaultCase& c, std::ostream* os)
{
    *os << c.name;
}

class QueueFaultTest : public CupsPrintingDeskTest, public testing::WithParamInterface<QueueFaultCase> {};

// A queue that rejects jobs or is stopped, a scheduler that does not answer, a spool
// file that the full disk cannot hold whole, or a batch stopped by an order: no job
// reaches the queue, no order is marked, and one message says why.
TEST_P(QueueFaultTest, NothingReachesTheQueueAndNothingIsMarked)
{
    const QueueFaultCase& c = GetParam();
    const std::function<void()> undo = c.inject(*this);
    state_.TickedOrders = {7, 3};
    Click("按钮_打印");
    undo();

    EXPECT_EQ(Marks(), c.marks);
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(Utf8(boxes_.boxes[0].text), c.message);
    EXPECT_TRUE(cupsd_.FinishedJobs().empty());
    EXPECT_EQ(PrintedPages(), 0);
}

// Runs an administration program on the test's scheduler; nothing to undo.
std::function<std::function<void()>(CupsPrintingDeskTest&)> Administer(const char* program, QStringList arguments)
{
    return [program, arguments](CupsPrintingDeskTest& test) {
        EXPECT_EQ(test.cupsd_.Administer(program, arguments), "");
        return [] {};
    };
}

INSTANTIATE_TEST_SUITE_P(
    Faults, QueueFaultTest,
    testing::Values(QueueFaultCase{"RejectingQueue", Administer("cupsreject", {"PDF-TEST"}), kJobRefused},
                    QueueFaultCase{"StoppedQueue", Administer("cupsdisable", {"-r", "缺纸", "PDF-TEST"}),
                                   kPrinterStopped + "\r\n缺纸"},
                    QueueFaultCase{"SchedulerNotAnswering",
                                   [](CupsPrintingDeskTest& test) {
                                       test.cupsd_.Pause();
                                       return std::function<void()>([&test] { test.cupsd_.Resume(); });
                                   },
                                   kNoResponse},
                    QueueFaultCase{"SpoolDiskFillsMidway",
                                   [](CupsPrintingDeskTest& test) {
                                       // 300 pages outgrow what the disk has left long before the end.
                                       test.Sql("UPDATE bpt SET hpnum = 300 WHERE hid = 7");
                                       return LimitFileSizes(128 * 1024);
                                   },
                                   kSpoolIncomplete},
                    QueueFaultCase{"DatabaseHeldByAnotherProgram",
                                   [](CupsPrintingDeskTest& test) {
                                       // Another writer holds the order database beyond the desk's wait.
                                       sqlite3* db = nullptr;
                                       sqlite3_open(test.dir_.File("data\\rebptmp.db").c_str(), &db);
                                       EXPECT_EQ(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr),
                                                 SQLITE_OK);
                                       return std::function<void()>([db] {
                                           sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
                                           sqlite3_close(db);
                                       });
                                   },
                                   kDatabaseBusy},
                    QueueFaultCase{"OrderDeletedMidway",
                                   [](CupsPrintingDeskTest& test) {
                                       test.Sql("DELETE FROM bpt WHERE hid = 3");
                                       return std::function<void()>([] {});
                                   },
                                   kBatchStopped,
                                   {"5:0:-", "7:0:", "9:0:-"}}),
    testing_support::CaseName());

struct LateFaultCase {
    const char* name;
    std::function<void(CupsPrintingDeskTest&)> act;  // while the batch is being drawn
    report::PrintFault fault;
};

void PrintTo(const LateFaultCase& c, std::ostream* os)
{
    *os << c.name;
}

class LateQueueFaultTest : public CupsPrintingDeskTest, public testing::WithParamInterface<LateFaultCase> {};

// A queue removed or stopped, or a scheduler that stops answering, while the batch is
// being drawn cannot take the job at its end: the batch keeps no mark, and the report
// says why.
TEST_P(LateQueueFaultTest, JobIsNotHandedOverAndNothingIsMarked)
{
    const LateFaultCase& c = GetParam();
    report::Report& report = *state_.WaybillReport();
    desk::printing::LoadedTemplate loaded;
    ASSERT_TRUE(desk::printing::LoadWaybillTemplate(loaded, &report, dir_.File("templet/t.wmb")));
    report.Printer().SetPrinterName("PDF-TEST");
    desk::printing::BatchPrintJob job =
        desk::printing::WaybillPrintJob(loaded, report, desk::printing::SenderWaybillValues(*window_));
    int filled = 0;
    job.fill = [this, &c, &filled, fill = job.fill](const common::orders::OrderRecord& texts) {
        fill(texts);
        if (++filled == 2) {
            c.act(*this);
        }
    };

    EXPECT_EQ(desk::printing::RunPrintBatch(state_.OrdersConnection(), {7, 3, 9}, job),
              desk::printing::BatchOutcome::JobRefused);
    cupsd_.Resume();

    EXPECT_EQ(report.LastPrintFault(), c.fault) << report.LastError();
    EXPECT_EQ(filled, 3);
    EXPECT_EQ(Marks(), kUnmarked);
    EXPECT_TRUE(cupsd_.FinishedJobs().empty());
    EXPECT_EQ(PrintedPages(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, LateQueueFaultTest,
    testing::Values(LateFaultCase{"QueueRemoved",
                                  [](CupsPrintingDeskTest& test) {
                                      EXPECT_EQ(test.cupsd_.Administer("lpadmin", {"-x", "PDF-TEST"}), "");
                                  },
                                  report::PrintFault::kRefused},
                    LateFaultCase{"QueueStopped",
                                  [](CupsPrintingDeskTest& test) {
                                      EXPECT_EQ(test.cupsd_.Administer("cupsdisable", {"PDF-TEST"}), "");
                                  },
                                  report::PrintFault::kPrinterStopped},
                    LateFaultCase{"SchedulerStopsAnswering", [](CupsPrintingDeskTest& test) { test.cupsd_.Pause(); },
                                  report::PrintFault::kNoResponse}),
    testing_support::CaseName());

// The installed printers are the scheduler's queues and the instances lpoptions
// names; a scheduler that does not answer gives none, within a bound, so neither the
// start nor a print waits on it.
TEST_F(CupsPrintingDeskTest, PrinterListAsksTheSchedulerWithinABound)
{
    ASSERT_TRUE(QDir().mkpath(QDir::homePath() + "/.cups"));
    QFile lpoptions(QDir::homePath() + "/.cups/lpoptions");
    ASSERT_TRUE(lpoptions.open(QIODevice::WriteOnly));
    lpoptions.write("Dest PDF-TEST/two copies=2\n");
    lpoptions.close();
    desk::state::SystemPrinterList printers;
    EXPECT_EQ(printers.PrinterNames(), (Strings{"PDF-TEST", "PDF-TEST/two"}));

    cupsd_.Pause();
    EXPECT_EQ(printers.PrinterNames(), Strings{});
    cupsd_.Resume();
    lpoptions.remove();
}

// A scheduler that stops answering holds no upload for longer than its bound: the job
// is not taken and the fault says that nothing answered.
TEST_F(CupsPrintingDeskTest, UploadToAnUnansweringSchedulerGivesUp)
{
    QTemporaryDir dir;
    QFile file(dir.filePath("job.pdf"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(64 * 1024, 'x'));
    file.close();
    cupsd_.Pause();
    std::string error;
    report::PrintFault fault = report::PrintFault::kNone;

    EXPECT_EQ(report::engine::SubmitPdfJob("PDF-TEST", file.fileName().toStdString(), file.size(), "t",
                                           "Custom.100x50mm", error, fault),
              0);

    cupsd_.Resume();
    EXPECT_EQ(fault, report::PrintFault::kNoResponse) << error;
    EXPECT_TRUE(cupsd_.FinishedJobs().empty());
}

struct JobCase {
    const char* name;
    std::string printer;       // the list item chosen
    std::string templateName;  // typed into the template combo
    std::string title;         // the job's name in the queue
    int copies;
};

void PrintTo(const JobCase& c, std::ostream* os)
{
    *os << c.name;
}

class JobAttributesTest : public CupsPrintingDeskTest, public testing::WithParamInterface<JobCase> {};

// The job carries the template's title, or its file name when it has none, and the
// options lpoptions set for the chosen destination (here an instance printing two
// copies).
TEST_P(JobAttributesTest, JobCarriesItsNameAndTheDestinationsOptions)
{
    const JobCase& c = GetParam();
    const QString options = QDir::homePath() + "/.cups/lpoptions";
    ASSERT_TRUE(QDir().mkpath(QDir::homePath() + "/.cups"));
    QFile lpoptions(options);
    ASSERT_TRUE(lpoptions.open(QIODevice::WriteOnly));
    lpoptions.write("Dest PDF-TEST/two copies=2\n");
    lpoptions.close();
    std::ifstream titled(dir_.File("templet/t.wmb"), std::ios::binary);
    std::ofstream untitled(dir_.File("templet/untitled.wmb"), std::ios::binary);
    for (std::string line; std::getline(titled, line);) {
        if (line.find("Title") == std::string::npos) {
            untitled << line << "\n";
        }
    }
    untitled.close();
    printers_.names = {"PDF-TEST", "PDF-TEST/two"};
    desk::templates::FillPrinterConfigList(*window_);
    ChoosePrinter(c.printer);
    Type("组合框_模板名称", c.templateName);
    state_.TickedOrders = {7};
    Click("按钮_打印");
    QFile::remove(options);

    EXPECT_TRUE(boxes_.boxes.empty());
    const std::vector<printing_test::QueueJob> jobs = cupsd_.FinishedJobs();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].title, c.title);
    EXPECT_EQ(jobs[0].state, IPP_JSTATE_COMPLETED);
    EXPECT_EQ(jobs[0].copies, c.copies);
}

INSTANTIATE_TEST_SUITE_P(Jobs, JobAttributesTest,
                         testing::Values(JobCase{"TitledTemplate", "PDF-TEST", "t.wmb", "t", 1},
                                         JobCase{"UntitledTemplate", "PDF-TEST", "untitled.wmb", "untitled.wmb", 1},
                                         JobCase{"InstanceOptions", "PDF-TEST/two", "t.wmb", "t", 2}),
                         testing_support::CaseName());

// An order added by hand while the region combos show their placeholder has no region:
// its printed waybill shows what its preview shows, "请选择" nowhere, not even as the
// route mark.
TEST_F(CupsPrintingDeskTest, OrderAddedWithRegionsOnThePlaceholderPrintsAsItsPreviewShows)
{
    std::vector<std::string> lines{"Object Report", "    Title = regions"};
    const Strings fields{"收件人地址省", "收件人地址市", "收件人地址区", "收件人详细地址", "大头笔", "目的站"};
    for (const std::string& field : fields) {
        lines.insert(lines.end(), {"    Object Parameter", "        Name = " + field, "    End"});
    }
    lines.insert(lines.end(), {"    Object Section", "        Type = ReportHeader", "        Name = templet_"});
    for (const std::string& field : fields) {
        lines.insert(lines.end(),
                     {"        Object Control", "            Type = MemoBox", "            Name = " + field,
                      "            Width = 5", "            Height = 0.8", "        End"});
    }
    lines.insert(lines.end(), {"    End", "End"});
    WriteGbkFile("templet\\regions.wmb", lines);
    ASSERT_EQ(Text("组合框_收件信息_省"), "请选择");
    Type("编辑框_收件信息_收件人姓名", "赵六");
    Type("编辑框_收件信息_详细地址", "文三路 1 号");
    Click("按钮_添加新条目");
    const int hid = Orders().back().hid;
    EXPECT_EQ(Column(hid, "hbstate") + Column(hid, "hbcity") + Column(hid, "hbdistrict"), "");

    Type("组合框_模板名称", "regions.wmb");
    state_.TickedOrders = {hid};
    Click("按钮_打印");
    ASSERT_TRUE(boxes_.boxes.empty());
    ASSERT_EQ(cupsd_.FinishedJobs().size(), 1u);
    report::Report& report = *state_.WaybillReport();
    const auto shown = [&] {
        Strings texts;
        for (const std::string& field : fields) {
            texts.push_back(Utf8(report.ParameterByName(platform::Utf8ToGbk(field)).AsString()));
        }
        return texts;
    };
    const Strings printed = shown();
    // The report still holds the printed template: its fields are filled as a preview.
    std::vector<std::string> fieldNames;
    std::vector<std::string> barcodeNames;
    desk::printing::CollectTemplateFields(&report, fieldNames, barcodeNames);
    desk::printing::FillWaybillFields(&report, fieldNames, barcodeNames,
                                      desk::printing::PreviewWaybillValues(*window_));

    EXPECT_EQ(printed, shown());
    EXPECT_EQ(printed, (Strings{"", "", "", "   文三路 1 号", "", ""}));
}

// The pages of a PDF as pictures (grey, 30 dots per inch), drawn by poppler.
std::vector<QImage> RasterPages(const std::string& pdf)
{
    QTemporaryDir dir;
    QProcess raster;
    raster.start("pdftoppm", {"-r", "30", "-gray", QString::fromStdString(pdf), dir.filePath("page")});
    std::vector<QImage> pages;
    if (!raster.waitForFinished(60000) || raster.exitCode() != 0) {
        return pages;
    }
    const QStringList files = QDir(dir.path()).entryList({"page*.pgm"}, QDir::Files, QDir::Name);
    for (const QString& file : files) {
        pages.emplace_back(dir.filePath(file));
    }
    return pages;
}

// Characters of CJK Extension B are kept, printed and shown as themselves: two orders
// that differ only in 𠀀 and 𠀁 give pages that differ, and so does the recipient box
// showing them, where missing glyphs would draw the same box twice.
TEST_F(CupsPrintingDeskTest, RareCharactersPrintAndShowAsThemselves)
{
    Sql("INSERT INTO bpt (hid, hbname, hpnum, hprinted) VALUES (11, '𠀀', 1, 0), (12, '𠀁', 1, 0)");
    state_.TickedOrders = {11, 12};
    Click("按钮_打印");

    EXPECT_TRUE(boxes_.boxes.empty());
    ASSERT_EQ(cupsd_.FinishedJobs().size(), 1u);
    const std::vector<QImage> pages = RasterPages(pdf_);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_NE(pages[0], pages[1]);

    QLineEdit* box = window_->Controls().recipient.name;
    ASSERT_NE(box, nullptr);
    box->setText(QStringLiteral("𠀀"));
    const QImage first = box->grab().toImage();
    box->setText(QStringLiteral("𠀁"));
    EXPECT_NE(box->grab().toImage(), first);
    EXPECT_EQ(Column(11, "hbname"), "𠀀");
}

}  // namespace
