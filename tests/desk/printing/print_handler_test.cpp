#include "desk/printing/print_batch.h"
#include "desk/state/desk_state.h"
#include "platform/gbk.h"
#include "report/report.h"
#include "tests/desk/printing/printing_fixture.h"
#include "tests/support/case_names.h"

#include <QComboBox>
#include <QDir>

#include <filesystem>

namespace {

using Strings = std::vector<std::string>;

const Strings kUnmarked{"3:0:P3", "5:0:-", "7:0:", "9:0:-"};

// Ticks 7, 3, 5 print seven once, three twice and five not at all (copies 0), into the
// chosen printer's job, with the template's paper, the origin moved by the printer's
// offsets and the origin marker gone; every ticked order is marked and an absent
// print number becomes "".
TEST_F(PrintingDeskTest, PrintsTheTickedOrdersAndMarksThem)
{
    state_.TickedOrders = {7, 3, 5};
    Click("按钮_打印");

    EXPECT_TRUE(boxes_.boxes.empty());
    EXPECT_EQ(PrintedPages(), 3);
    EXPECT_EQ(Marks(), (Strings{"3:1:P3", "5:1:", "7:1:", "9:0:-"}));

    report::Report& report = *state_.WaybillReport();
    report::PrinterSettings& printer = report.Printer();
    EXPECT_EQ(printer.PrinterName(), "PDF-TEST");
    EXPECT_EQ(printer.PaperSize(), report::kCustomPaperSize);
    EXPECT_DOUBLE_EQ(printer.PaperWidth(), 20.0);
    EXPECT_DOUBLE_EQ(printer.PaperLength(), 10.0);
    EXPECT_TRUE(report.PrintAsDesignPaper());
    EXPECT_EQ(report.DesignPaperSize(), report::kCustomPaperSize);
    EXPECT_DOUBLE_EQ(report.DesignPaperWidth(), 20.0);
    EXPECT_DOUBLE_EQ(report.DesignPaperLength(), 10.0);
    const double printerMargins[] = {printer.LeftMargin(), printer.TopMargin(), printer.RightMargin(),
                                     printer.BottomMargin()};
    const double designMargins[] = {report.DesignLeftMargin(), report.DesignTopMargin(), report.DesignRightMargin(),
                                    report.DesignBottomMargin()};
    const double expected[] = {4.0, 1.0, -4.0, -1.0};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(printerMargins[i], expected[i], 1e-9) << i;
        EXPECT_NEAR(designMargins[i], expected[i], 1e-9) << i;
    }
    EXPECT_EQ(printer.PaperOrientation(), report::kPortrait);
    EXPECT_TRUE(report.ControlByName("initialize").IsNull());
    EXPECT_EQ(report.ParameterByName(platform::Utf8ToGbk("收件人姓名")).AsString(), "five");
    EXPECT_EQ(History(), Strings{"t.wmb"});
}

struct PrinterCase {
    const char* name;
    std::string printer;       // the list item chosen
    Strings installedAtPrint;  // the printers installed when printing
    double left;
    double top;
    int orientation;
};

void PrintTo(const PrinterCase& c, std::ostream* os)
{
    *os << c.name;
}

class PrinterConfigurationTest : public PrintingDeskTest, public testing::WithParamInterface<PrinterCase> {};

// The chosen printer's configuration is read at each print: a landscape entry turns
// the paper, and a printer removed since the start prints at the bare origin, turned.
TEST_P(PrinterConfigurationTest, SetsMarginsAndOrientationFromTheChosenPrinter)
{
    const PrinterCase& c = GetParam();
    ChoosePrinter(c.printer);
    printers_.names = c.installedAtPrint;
    state_.TickedOrders = {7};
    Click("按钮_打印");

    report::PrinterSettings& printer = state_.WaybillReport()->Printer();
    EXPECT_EQ(printer.PrinterName(), c.printer);
    EXPECT_NEAR(printer.LeftMargin(), c.left, 1e-9);
    EXPECT_NEAR(printer.TopMargin(), c.top, 1e-9);
    EXPECT_NEAR(printer.RightMargin(), -c.left, 1e-9);
    EXPECT_NEAR(printer.BottomMargin(), -c.top, 1e-9);
    EXPECT_EQ(printer.PaperOrientation(), c.orientation);
}

INSTANTIATE_TEST_SUITE_P(Printers, PrinterConfigurationTest,
                         testing::Values(PrinterCase{"Offsets", "PDF-TEST", {"PDF-TEST", "Other"}, 4.0, 1.0, 1},
                                         PrinterCase{"Landscape", "Other", {"PDF-TEST", "Other"}, 1.5, 2.0, 2},
                                         PrinterCase{"Removed", "Other", {"PDF-TEST"}, 1.5, 2.0, 2}),
                         testing_support::CaseName());

const std::string kBatchStopped = "打印中途停止，本批快递单均未送往打印机，订单未标记为已打印！";
const std::string kJobRefused = "打印任务无法开始，请检查选中的打印机！";
const std::string kSpoolIncomplete =
    "打印文件未能写完整，本批快递单均未送往打印机，订单未标记为已打印。请检查磁盘空间后重试！";

// An update refused for order 5, or order 5 deleted since it was ticked, ends the
// batch after it: no page of the batch is written, no order keeps a mark, and the
// user is told so.
TEST_F(PrintingDeskTest, BatchStoppedByAnOrderRollsBackAndSaysSo)
{
    const struct {
        const char* statement;
        Strings marks;
    } cases[] = {
        {"CREATE TRIGGER refuse_five BEFORE UPDATE ON bpt WHEN OLD.hid = 5 BEGIN SELECT RAISE(ABORT, 'refused'); END",
         kUnmarked},
        {"DELETE FROM bpt WHERE hid = 5", {"3:0:P3", "7:0:", "9:0:-"}},
    };
    Sql("UPDATE bpt SET hpnum = 1 WHERE hid = 5");
    for (const auto& c : cases) {
        Sql(c.statement);
        boxes_.boxes.clear();
        state_.TickedOrders = {7, 5, 9};
        Click("按钮_打印");

        EXPECT_FALSE(std::filesystem::exists(pdf_)) << c.statement;
        EXPECT_EQ(Marks(), c.marks) << c.statement;
        ASSERT_EQ(boxes_.boxes.size(), 1u) << c.statement;
        EXPECT_EQ(Utf8(boxes_.boxes[0].text), kBatchStopped);
        Sql("DROP TRIGGER IF EXISTS refuse_five");
    }
}

// A print job that cannot be opened prints and marks nothing and says so.
TEST_F(PrintingDeskTest, JobThatCannotOpenMarksNothing)
{
    report::Report& report = *state_.WaybillReport();
    ASSERT_TRUE(report.BeginLoopPrint(2, false));
    state_.TickedOrders = {7, 3};
    Click("按钮_打印");
    report.EndLoopPrint();

    EXPECT_EQ(Marks(), kUnmarked);
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(Utf8(boxes_.boxes[0].text), kJobRefused);
}

// Pages that cannot be written make a job that never reaches the printer: nothing is
// marked, and the user hears that the print file could not be written.
TEST_F(PrintingDeskTest, UnwritablePagesMarkNothing)
{
    state_.WaybillReport()->SetPrintToFile(platform::Utf8ToGbk(dir_.File("missing\\folder\\w.pdf")));
    state_.TickedOrders = {7, 3};
    Click("按钮_打印");

    EXPECT_EQ(Marks(), kUnmarked);
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(Utf8(boxes_.boxes[0].text), kSpoolIncomplete);
}

struct GuardCase {
    const char* name;
    std::string templateText;  // typed into the template combo
    std::string printer;       // "" chooses none
    std::vector<int> ticks;
    std::string message;
    Strings history;
};

void PrintTo(const GuardCase& c, std::ostream* os)
{
    *os << c.name;
}

class PrintGuardTest : public PrintingDeskTest, public testing::WithParamInterface<GuardCase> {};

// Without a loadable template, a chosen printer or a ticked order the button shows
// its message and prints and marks nothing. Only a template that exists but does not
// load has entered the history by then.
TEST_P(PrintGuardTest, RefusesWithAMessage)
{
    const GuardCase& c = GetParam();
    std::filesystem::create_directory(dir_.File("templet\\folder.wmb"));
    WriteGbkFile("templet\\broken.wmb", {"Object Report", "    Title = ("});
    Type("组合框_模板名称", c.templateText);
    ChoosePrinter(c.printer);
    state_.TickedOrders = c.ticks;
    Click("按钮_打印");

    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(Utf8(boxes_.boxes[0].text), c.message);
    EXPECT_EQ(Utf8(boxes_.boxes[0].title), "信息：");
    EXPECT_EQ(PrintedPages(), 0);
    EXPECT_EQ(Marks(), kUnmarked);
    EXPECT_EQ(History(), c.history);
}

const std::string kNoTemplate = "需要指定输出的快递单模板！";

INSTANTIATE_TEST_SUITE_P(
    Guards, PrintGuardTest,
    testing::Values(GuardCase{"NoTemplateName", "", "PDF-TEST", {7}, kNoTemplate, {}},
                    GuardCase{"MissingTemplate", "none.wmb", "PDF-TEST", {7}, kNoTemplate, {}},
                    GuardCase{"FolderAsTemplate", "folder.wmb", "PDF-TEST", {7}, kNoTemplate, {}},
                    GuardCase{"OutsideTheTemplateFolder", "../templet/t.wmb", "PDF-TEST", {7}, kNoTemplate, {}},
                    GuardCase{"TemplateThatDoesNotLoad",
                              "broken.wmb",
                              "PDF-TEST",
                              {7},
                              "快递单模板无法读取，请检查模板文件！",
                              {"broken.wmb"}},
                    GuardCase{"NoPrinter", "t.wmb", "", {7}, "您需要选中一台参与任务的打印机！", {}},
                    GuardCase{"NoTicks", "t.wmb", "PDF-TEST", {}, "没有需要输出的快递单！", {}}),
    testing_support::CaseName());

// The template combo's drop-down list follows the history and keeps the typed text.
TEST_F(PrintingDeskTest, FillsTheTemplateListFromTheHistory)
{
    desk::printing::PushTemplateMru("b.wmb");
    desk::printing::PushTemplateMru("a.wmb");
    state_.TickedOrders = {9};
    Click("按钮_打印");

    QComboBox* combo = window_->Controls().templateName;
    Strings items;
    for (int i = 0; i < combo->count(); ++i) {
        items.push_back(combo->itemText(i).toStdString());
    }
    EXPECT_EQ(items, (Strings{"t.wmb", "a.wmb", "b.wmb"}));
    EXPECT_EQ(Text("组合框_模板名称"), "t.wmb");
}

}  // namespace
