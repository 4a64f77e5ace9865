#include "desk/printing/preview_export.h"
#include "desk/state/desk_state.h"
#include "platform/gbk.h"
#include "platform/process.h"
#include "report/report.h"
#include "tests/desk/printing/printing_fixture.h"
#include "tests/support/xls_sheet.h"

#include <QApplication>
#include <QDateTime>
#include <QTimer>
#include <QWidget>

#include <filesystem>
#include <fstream>
#include <set>

namespace {

using Strings = std::vector<std::string>;

struct StampCase {
    QDateTime time;
    std::string name;
};

// The export file is named by month, day, hour and minute, two digits each.
TEST(ExportFilePathTest, NamesTheFileByMonthDayHourAndMinute)
{
    testing_support::TempProgramDirectory dir;
    const StampCase cases[] = {
        {QDateTime(QDate(2026, 9, 26), QTime(9, 5)), "批量自由打印_09260905.xls"},
        {QDateTime(QDate(2026, 12, 31), QTime(23, 59)), "批量自由打印_12312359.xls"},
        {QDateTime(QDate(2027, 1, 2), QTime(0, 0)), "批量自由打印_01020000.xls"},
    };
    for (const StampCase& c : cases) {
        EXPECT_EQ(platform::GbkToUtf8(desk::printing::ExportFilePath(c.time)), dir.File("output\\" + c.name));
    }
}

// Closes the preview window as soon as it is shown, counting it in *shown.
void ClosePreviewWhenShown(int* shown = nullptr)
{
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, shown] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            if (shown != nullptr) {
                ++*shown;
            }
            modal->close();
            timer->deleteLater();
        }
    });
    timer->start(20);
}

// The preview needs neither a printer nor a ticked order: it fills the template from
// the window's boxes and keeps the origin marker, at the bare origin whatever the
// printer's offsets; the database stays untouched.
TEST_F(PrintingDeskTest, PreviewShowsTheWindowsValuesAtTheOrigin)
{
    ChoosePrinter("");
    state_.TickedOrders.clear();
    Type("编辑框_收件信息_收件人姓名", "Ann");
    ClosePreviewWhenShown();
    Click("按钮_预览");

    EXPECT_TRUE(boxes_.boxes.empty());
    report::Report& report = *state_.WaybillReport();
    report::PrinterSettings& printer = report.Printer();
    EXPECT_EQ(printer.PaperSize(), report::kCustomPaperSize);
    EXPECT_DOUBLE_EQ(printer.PaperWidth(), 20.0);
    EXPECT_DOUBLE_EQ(printer.PaperLength(), 10.0);
    EXPECT_DOUBLE_EQ(printer.LeftMargin(), 1.5);
    EXPECT_DOUBLE_EQ(printer.TopMargin(), 2.0);
    EXPECT_DOUBLE_EQ(printer.RightMargin(), -1.5);
    EXPECT_DOUBLE_EQ(printer.BottomMargin(), -2.0);
    EXPECT_FALSE(report.PrintAsDesignPaper());
    EXPECT_FALSE(report.ControlByName("initialize").IsNull());
    EXPECT_EQ(report.ParameterByName(platform::Utf8ToGbk("收件人姓名")).AsString(), "Ann");
    EXPECT_EQ(Marks(), (Strings{"3:0:P3", "5:0:-", "7:0:", "9:0:-"}));
    EXPECT_TRUE(History().empty());
}

// A preview without a loadable template only says so.
TEST_F(PrintingDeskTest, PreviewWithoutTemplateShowsTheMessage)
{
    for (const std::string name : {"", "none.wmb"}) {
        Type("组合框_模板名称", name);
        Click("按钮_预览");
    }
    ASSERT_EQ(boxes_.boxes.size(), 2u);
    for (const auto& box : boxes_.boxes) {
        EXPECT_EQ(Utf8(box.text), "需要指定输出的快递单模板！");
    }
}

// A template file that does not load says so, then still opens the preview.
TEST_F(PrintingDeskTest, PreviewOfATemplateThatDoesNotLoadSaysSoAndStillOpens)
{
    WriteGbkFile("templet\\broken.wmb", {"Object Report", "    Title = ("});
    Type("组合框_模板名称", "broken.wmb");
    int shown = 0;
    ClosePreviewWhenShown(&shown);
    Click("按钮_预览");

    EXPECT_EQ(shown, 1);
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(Utf8(boxes_.boxes[0].text), "快递单模板无法读取，请检查模板文件！");
}

// Every cell of the first sheet of an .xls file (UTF-8 path) as UTF-8 text, row by row.
std::vector<Strings> ReadSheet(const std::string& path)
{
    std::vector<Strings> rows;
    const auto sheet = testing_support::ReadXlsFirstSheet(platform::Utf8ToGbk(path));
    for (const auto& cells : sheet ? sheet->rows : decltype(sheet->rows)()) {
        Strings& row = rows.emplace_back();
        for (const platform::ado::Cell& cell : cells) {
            row.push_back(cell.kind == platform::ado::Cell::Kind::Number
                              ? std::to_string(static_cast<long long>(cell.number))
                              : cell.Text());
        }
    }
    return rows;
}

std::vector<std::filesystem::path> OutputFiles(const testing_support::TempProgramDirectory& dir)
{
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(dir.File("output"), error)) {
        files.push_back(entry.path());
    }
    return files;
}

class ExportTest : public PrintingDeskTest {
protected:
    platform::RecordingProcessStarter starter_;
    platform::ScopedProcessStarter scopedStarter_{starter_};
};

// The export writes the listed orders, titles first, to the file of this minute and
// opens it only when the user answers 是.
TEST_F(ExportTest, WritesTheListAndOpensItOnYes)
{
    for (const platform::Answer answer : {platform::Answer::No, platform::Answer::Yes}) {
        boxes_.boxes.clear();
        starter_.starts.clear();
        std::filesystem::remove_all(dir_.File("output"));  // the minute may turn between the two rounds
        boxes_.script = {answer};
        const std::set<std::string> names{
            platform::GbkToUtf8(desk::printing::ExportFilePath(QDateTime::currentDateTime()))};
        Click("按钮_导出");
        const std::set<std::string> expected{
            *names.begin(), platform::GbkToUtf8(desk::printing::ExportFilePath(QDateTime::currentDateTime()))};

        const auto files = OutputFiles(dir_);
        ASSERT_EQ(files.size(), 1u);
        const std::string path = files[0].string();
        EXPECT_TRUE(expected.count(path)) << path;
        const std::vector<Strings> rows = ReadSheet(path);
        ASSERT_EQ(rows.size(), ListedIds().size() + 1);
        std::set<std::string> cells;
        for (const Strings& row : rows) {
            cells.insert(row.begin(), row.end());
        }
        for (const std::string name : {"three", "five", "seven", "nine"}) {
            EXPECT_TRUE(cells.count(name)) << name;
        }

        ASSERT_EQ(boxes_.boxes.size(), 1u);
        EXPECT_EQ(Utf8(boxes_.boxes[0].text), "表单已成功导出，是否立即打开？");
        EXPECT_EQ(Utf8(boxes_.boxes[0].title), "是否打开？");
        EXPECT_EQ(boxes_.boxes[0].buttons, platform::Buttons::YesNo);
        if (answer == platform::Answer::Yes) {
            ASSERT_EQ(starter_.starts.size(), 1u);
            EXPECT_EQ(starter_.starts[0].arguments, (Strings{"xdg-open", platform::Utf8ToGbk(path)}));
        } else {
            EXPECT_TRUE(starter_.starts.empty());
        }
    }
}

// An export that cannot be written says so and offers nothing to open.
TEST_F(ExportTest, FailedExportAsksNothing)
{
    std::ofstream(dir_.File("output")) << "a file in the folder's place";
    Click("按钮_导出");

    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(Utf8(boxes_.boxes[0].text), "表单导出失败！");
    EXPECT_EQ(boxes_.boxes[0].buttons, platform::Buttons::Ok);
    EXPECT_TRUE(starter_.starts.empty());
}

}  // namespace
