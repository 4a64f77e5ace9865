// Export of the list to an Excel 97 workbook, read back with the workbook reader of
// the import: the shown columns with their titles, rows in list order, numbers as
// numbers, Chinese texts intact; big sheets; writing failures.

#include "output_fixture.h"

#include "platform/atomic_file.h"
#include "platform/gbk.h"
#include "platform/native_path.h"
#include "report/engine/xls_writer.h"
#include "tests/support/round_trip_texts.h"
#include "tests/support/xls_sheet.h"

#include <QFile>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <optional>

namespace report_output_testing {
namespace {

using Sheet = std::vector<std::vector<std::string>>;

// Each cell as "n:<number>" or "t:<text>" (UTF-8), "" when empty; nothing unless the
// file (UTF-8 path) is a workbook of one sheet.
std::optional<Sheet> ReadXls(const std::string& utf8Path)
{
    // The reader is given the path in GBK.
    const auto read = testing_support::ReadXlsFirstSheet(platform::Utf8ToGbk(utf8Path));
    // Anything other than exactly one sheet counts as not the expected workbook.
    if (!read || read->sheetCount != 1) {
        return std::nullopt;
    }
    Sheet sheet;
    for (const auto& cells : read->rows) {
        std::vector<std::string>& row = sheet.emplace_back();
        for (const platform::ado::Cell& cell : cells) {
            if (cell.kind == platform::ado::Cell::Kind::Number) {
                char text[64];
                // %.15g drops trailing zeros, so 3.0 reads "n:3" and 39999.5 reads "n:39999.5".
                std::snprintf(text, sizeof text, "n:%.15g", cell.number);
                row.push_back(text);
            } else {
                // Any cell that is neither a number nor a text reads as "".
                row.push_back(cell.kind == platform::ado::Cell::Kind::Text ? "t:" + cell.Text() : "");
            }
        }
    }
    return sheet;
}

void Exec(sqlite3* db, const char* sql)
{
    // ASSERT_EQ can be used here because Exec returns void.
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
}

// An order list over a small [bpt]: a tick column, hid, the name, a hidden note
// column, the phone and the copies, shown newest first.
class ExportTest : public testing::Test {
protected:
    void SetUp() override
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((dir_.path() + "/orders.db").toUtf8().constData(), &db), SQLITE_OK);
        Exec(db, "create table bpt (hid integer primary key, hbname text, hbphone text, hnote1 text, hpnum integer)");
        // The rows include a null phone and null copies, an empty phone, and a quote doubled for
        // SQL, so each case can be checked in the exported cells.
        Exec(db, "insert into bpt values (1, '张三', '010-1', 'n1', 2)");
        Exec(db, "insert into bpt values (2, 'O''Brien', null, 'n2', null)");
        Exec(db, "insert into bpt values (3, '李四', '', 'n3', 1)");
        sqlite3_close(db);
        list_ = LoadLayout(dir_, R"(Object Report
    Object DetailGrid
        Object Recordset
            ConnectionString = Provider=Microsoft.Jet.OLEDB.4.0;Data Source=)" +
                                     (dir_.path() + "/orders.db").toStdString() + R"(
            QuerySQL = select * from [bpt] order by hid desc
            Object Field
                Name = 选择列
                Integer = True
            End
        End
        Object Column
            Name = tick
            Width = 0.5
            Object TitleCell
                Name = 选择列
            End
            Object ContentCell
                Object Control
                    Type = PictureBox
                    Name = 选择图像框
                End
            End
        End
        Object Column
            Name = hid
            Width = 1
            Object TitleCell
                Text = 编号
            End
            Object ContentCell
                DataField = hid
            End
        End
        Object Column
            Name = hbname
            Object TitleCell
                Text = 收件人
            End
            Object ContentCell
                DataField = hbname
            End
        End
        Object Column
            Name = hnote1
            Width = 0
            Object TitleCell
                Text = 备注
            End
            Object ContentCell
                DataField = hnote1
            End
        End
        Object Column
            Name = hbphone
            Object TitleCell
                Text = 电话
            End
            Object ContentCell
                DataField = HBPHONE
            End
        End
        Object Column
            Name = hpnum
            Object TitleCell
                Text = 份数
            End
            Object ContentCell
                DataField = hpnum
            End
        End
    End
End
)");
        // The recordset is opened once here; tests that rewrite the table open it again.
        ASSERT_TRUE(list_->DetailGrid().Recordset().Open()) << list_->DetailGrid().Recordset().LastError();
    }

    // The path lies under the temporary folder and is in GBK, the form ExportDirect is given;
    // tests turn it back with GbkToUtf8 to read the file.
    std::string Target(const char* nameUtf8) const { return GbkPath(dir_, nameUtf8); }

    QTemporaryDir dir_;
    std::unique_ptr<report::engine::ReportImpl> list_;
};

// Rows run newest first (hid desc). The tick column and the zero-width note column are left out.
// The HBPHONE data field still yields "010-1", and both a null and an empty phone export as an
// empty cell.
const Sheet kRows = {
    {"n:3", "t:李四", "", "n:1"},
    {"n:2", "t:O'Brien", "", ""},
    {"n:1", "t:张三", "t:010-1", "n:2"},
};

TEST_F(ExportTest, WritesTheShownColumnsUnderTheirTitlesInListOrder)
{
    const std::string path = Target("导出/批量自由打印_09260905.xls");  // its folder is missing
    // The arguments as these tests use them: 1 selects .xls, true writes the title row, and false
    // means no dialog; the missing 导出 folder must be created for this to succeed.
    ASSERT_TRUE(list_->ExportDirect(1, path, true, false)) << list_->LastError();

    const std::optional<Sheet> sheet = ReadXls(platform::GbkToUtf8(path));
    ASSERT_TRUE(sheet.has_value());
    // Titles come from each shown column's TitleCell text, in column order.
    Sheet expected = {{"t:编号", "t:收件人", "t:电话", "t:份数"}};
    expected.insert(expected.end(), kRows.begin(), kRows.end());
    EXPECT_EQ(*sheet, expected);
}

TEST_F(ExportTest, WithoutTitlesTheRowsStartTheSheetAndTheCurrentRecordStays)
{
    list_->DetailGrid().Recordset().MoveTo(1);
    // Setting the tick field on record 1 must not change the export, since its column is not in
    // the sheet.
    list_->FieldByName(platform::Utf8ToGbk("选择列")).SetAsInteger(1);

    const std::string path = Target("list.xls");
    ASSERT_TRUE(list_->ExportDirect(1, path, false, false)) << list_->LastError();
    EXPECT_EQ(ReadXls(platform::GbkToUtf8(path)), kRows);
    // Exporting walks every row, yet the current record is back at 1 afterwards.
    EXPECT_EQ(list_->DetailGrid().Recordset().RecordNo(), 1);
}

TEST_F(ExportTest, EveryCharacterOfTheRowsReachesTheSheet)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir_.path() + "/orders.db").toUtf8().constData(), &db), SQLITE_OK);
    Exec(db, "delete from bpt");
    sqlite3_close(db);
    InsertNames((dir_.path() + "/orders.db").toStdString(), testing_support::kRoundTripTexts);
    ASSERT_TRUE(list_->DetailGrid().Recordset().Open());

    const std::string path = Target("list.xls");
    ASSERT_TRUE(list_->ExportDirect(1, path, false, false)) << list_->LastError();
    Sheet expected;
    for (const std::string& text : testing_support::kRoundTripTexts) {
        // Each row is put in front because the list is newest first; its number is taken before
        // the insert, so the first text gets "n:1" and ends up last.
        expected.insert(expected.begin(), {"n:" + std::to_string(expected.size() + 1), "t:" + text});
    }
    EXPECT_EQ(ReadXls(platform::GbkToUtf8(path)), expected);
}

TEST_F(ExportTest, AFailedWriteLeavesTheOldFileAndSaysWhy)
{
    const std::string path = Target("list.xls");
    ASSERT_TRUE(list_->ExportDirect(1, path, true, false));
    // The file's bytes before the failed writes, to prove later that it was left untouched.
    const std::string before = platform::ReadWholeFile(platform::FsPath(path)).value_or("");

    // A plain file named "file" makes "file/list.xls" impossible to create as a folder.
    std::ofstream(dir_.filePath("file").toStdString()) << "x";
    EXPECT_FALSE(list_->ExportDirect(1, Target("file/list.xls"), true, false));  // a file where a folder must be
    EXPECT_FALSE(list_->LastError().empty());
    EXPECT_FALSE(list_->ExportDirect(2, path, true, false));  // only .xls
    EXPECT_FALSE(list_->ExportDirect(1, path, true, true));   // no dialog
    EXPECT_EQ(platform::ReadWholeFile(platform::FsPath(path)).value_or(""), before);

    // A report with no list loaded refuses to export and sets an error.
    report::engine::ReportImpl noList;
    EXPECT_FALSE(noList.ExportDirect(1, path, true, false));
    EXPECT_FALSE(noList.LastError().empty());
}

// --- the workbook writer on its own ------------------------------------------------

TEST(XlsWriterTest, BigSheetsAndLongTextsReadBackWhole)
{
    // Far more than 109 allocation-table sectors (an extended table index) and shared
    // strings spread over many records, one string split across two records (the
    // reader takes no string over three).
    constexpr size_t kRowCount = 40000;
    // Each row holds 12 numbers followed by one text cell.
    std::vector<std::vector<report::engine::XlsCell>> rows;
    const QString longText = QString(6000, QChar(0x4E2D));  // 中 x 6000
    for (size_t r = 0; r < kRowCount; ++r) {
        auto& row = rows.emplace_back();
        for (int c = 0; c < 12; ++c) {
            // The value is the row plus a quarter of the column index, so row 39999, column 2
            // holds 39999 + 0.5.
            row.push_back({report::engine::XlsCell::Kind::Number, static_cast<double>(r) + c / 4.0, {}});
        }
        row.push_back(
            {report::engine::XlsCell::Kind::Text, 0, r == 7 ? longText : QStringLiteral("订单%1").arg(r % 5000)});
    }
    std::string error;
    const std::optional<std::string> bytes = report::engine::BuildXlsWorkbook(QStringLiteral("Sheet1"), rows, error);
    ASSERT_TRUE(bytes.has_value()) << error;
    // 109 x 128 x 512 = 7,143,424 bytes, the most that 109 allocation-table sectors of 128 entries
    // each can map at 512 bytes per sector; the workbook must be bigger.
    ASSERT_GT(bytes->size(), 109u * 128u * 512u);

    QTemporaryDir dir;
    const std::string path = (dir.path() + "/big.xls").toStdString();
    std::ofstream(path, std::ios::binary) << *bytes;
    const std::optional<Sheet> sheet = ReadXls(path);
    ASSERT_TRUE(sheet.has_value());
    ASSERT_EQ(sheet->size(), kRowCount);
    EXPECT_EQ((*sheet)[0][0], "n:0");
    EXPECT_EQ((*sheet)[39999][2], "n:39999.5");
    EXPECT_EQ((*sheet)[7][12], "t:" + longText.toStdString());
    EXPECT_EQ((*sheet)[39999][12], "t:订单4999");
    EXPECT_EQ((*sheet)[5001][12], "t:订单1");
}

TEST(XlsWriterTest, RefusesMoreRowsColumnsOrTextThanASheetHolds)
{
    std::string error;
    // 65537 rows, one more than the 65536 accepted below.
    std::vector<std::vector<report::engine::XlsCell>> tooLong(65537);
    EXPECT_FALSE(report::engine::BuildXlsWorkbook(QStringLiteral("S"), tooLong, error).has_value());
    EXPECT_FALSE(error.empty());
    // 257 columns in a row, one more than a sheet holds.
    std::vector<std::vector<report::engine::XlsCell>> tooWide(1, std::vector<report::engine::XlsCell>(257));
    EXPECT_FALSE(report::engine::BuildXlsWorkbook(QStringLiteral("S"), tooWide, error).has_value());
    std::vector<std::vector<report::engine::XlsCell>> full(65536);
    EXPECT_TRUE(report::engine::BuildXlsWorkbook(QStringLiteral("S"), full, error).has_value());
    using Kind = report::engine::XlsCell::Kind;
    // A text of 32767 characters is accepted, but 32768 is refused.
    std::vector<std::vector<report::engine::XlsCell>> longest{{{Kind::Text, 0, QString(32767, QChar('x'))}}};
    EXPECT_TRUE(report::engine::BuildXlsWorkbook(QStringLiteral("S"), longest, error).has_value());
    std::vector<std::vector<report::engine::XlsCell>> tooLongText{{{Kind::Text, 0, QString(32768, QChar('x'))}}};
    EXPECT_FALSE(report::engine::BuildXlsWorkbook(QStringLiteral("S"), tooLongText, error).has_value());
}

}  // namespace
}  // namespace report_output_testing
