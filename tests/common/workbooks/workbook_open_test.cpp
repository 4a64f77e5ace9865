// Opening .xlsx and .xls workbooks: sheets as tables, names from the first used row,
// column types and cell values.

#include "workbook_fixture.h"

#include "platform/ado/xls_reader.h"
#include "platform/atomic_file.h"

#include <cstdlib>
#include <filesystem>

namespace workbook_test {
namespace {

using Lines = std::vector<std::string>;

class WorkbookOpenTest : public WorkbookFixture {
protected:
    // A copy of a committed fixture under a Chinese name; its UTF-8 path.
    std::string CopyFixture(const std::string& name)
    {
        const char* source = std::getenv("ORDWELL_SOURCE_DIR");
        EXPECT_NE(source, nullptr);
        const std::string copy = Path("订单" + name);
        std::filesystem::copy_file(std::string(source ? source : "") + "/tests/common/workbooks/fixtures/" + name,
                                   copy);
        return copy;
    }

    // A workbook in the shapes that shop exports have: a leading empty row and
    // column, a blank header cell, a duplicated name, a number column, a text column
    // with a leading zero, a date column, a mixed column and shared rich text.
    std::string OrdersXlsx()
    {
        const std::string rows =
            "<row r=\"2\"><c r=\"B2\" t=\"s\"><v>0</v></c><c r=\"C2\" t=\"inlineStr\"><is><t>电话</t></is></c>"
            "<c r=\"E2\" t=\"s\"><v>1</v></c><c r=\"F2\" t=\"str\"><v>名</v></c><c r=\"G2\" t=\"inlineStr\"><is><t>名</t></is></c>"
            "<c r=\"H2\" t=\"inlineStr\"><is><t>混合</t></is></c></row>"
            "<row r=\"3\"><c r=\"B3\" t=\"s\"><v>2</v></c><c r=\"C3\"><v>13800138000</v></c><c r=\"D3\" t=\"s\"><v>3</v></c>"
            "<c r=\"E3\" s=\"1\"><v>45296</v></c><c r=\"F3\" t=\"inlineStr\"><is><t>01234</t></is></c>"
            "<c r=\"H3\"><v>12.5</v></c></row>"
            "<row r=\"5\"><c r=\"B5\" t=\"inlineStr\"><is><r><t>李</t></r><r><t>四</t></r></is></c><c r=\"C5\"><v>2</v></c>"
            "<c r=\"E5\" s=\"2\"><v>45351.5</v></c><c r=\"H5\" t=\"b\"><v>1</v></c><c r=\"I5\" t=\"e\"><v>#N/A</v></c></row>";
        return WriteXlsx("orders.xlsx",
                         {{"订单", rows}, {"My Sheet", "<row><c t=\"inlineStr\"><is><t>a</t></is></c></row>"}},
                         {"<t>姓名</t>", "<r><t>日</t></r><r><t>期</t></r><rPh><t>ri</t></rPh>", "<t>张三</t>",
                          "<t xml:space=\"preserve\">x\u00a0</t>"});
    }
};

TEST_F(WorkbookOpenTest, XlsxSheetsBecomeTablesWithNamesTypesAndValues)
{
    common::db::AdoConnection connection;
    ASSERT_TRUE(connection.OpenExcel2007(OrdersXlsx(), 0, true)) << connection.LastError();
    EXPECT_EQ(connection.ListTables(0, 0), Gbk("订单$,My Sheet$,"));

    // Blank header cells become F<n>, a repeated name gets a number; the empty row
    // inside the data stays a row of empty cells; dates and numbers keep their kind;
    // an error cell is empty; a no-break space reads as a space.
    EXPECT_EQ(Rows(connection, Gbk("select * from [订单$]")),
              (Lines{Gbk("姓名|电话|F3|日期|名|名1|混合"), Gbk("张三|13800138000|x |2024/1/5|01234||12.5"), "||||||",
                     Gbk("李四|2||2024/2/29 12:00:00|||TRUE")}));

    common::db::AdoRecordset recordset;
    recordset.SetConnectionObject(connection.ComObject());
    ASSERT_TRUE(recordset.Open(Gbk("select top 1 * from [订单$]")));
    EXPECT_EQ(recordset.RecordCount(), 1);
    EXPECT_EQ(recordset.FieldType(Gbk("电话")), 5);    // numbers only
    EXPECT_EQ(recordset.FieldType(Gbk("日期")), 135);  // dates, one with a time of day
    EXPECT_EQ(recordset.FieldType(Gbk("名")), 202);    // text
    EXPECT_EQ(recordset.FieldType(Gbk("混合")), 202);  // number and boolean mixed: text
}

TEST_F(WorkbookOpenTest, WithoutHeaderEveryRowIsDataAndColumnsAreNumbered)
{
    const std::string file =
        WriteXlsx("plain.xlsx", {{"S",
                                  "<row><c t=\"inlineStr\"><is><t>a</t></is></c><c><v>1</v></c></row>"
                                  "<row><c t=\"inlineStr\"><is><t>b</t></is></c><c><v>2</v></c></row>"}});
    common::db::AdoConnection connection;
    ASSERT_TRUE(connection.OpenExcel2007(file)) << connection.LastError();  // header omitted: no header row
    EXPECT_EQ(Rows(connection, "select * from [S$]"), (Lines{"F1|F2", "a|1", "b|2"}));
}

TEST_F(WorkbookOpenTest, Date1904WorkbooksGiveTheSameDates)
{
    const std::string file = WriteXlsx("d.xlsx",
                                       {{"S",
                                         "<row><c t=\"inlineStr\"><is><t>d</t></is></c></row>"
                                         "<row><c s=\"1\"><v>43834</v></c></row>"}},
                                       {}, true);
    common::db::AdoConnection connection;
    ASSERT_TRUE(connection.OpenExcel2007(file, 0, true)) << connection.LastError();
    EXPECT_EQ(Rows(connection, "select d from [S$]"), (Lines{"d", "2024/1/5"}));
}

TEST_F(WorkbookOpenTest, XlsFixtureReadsLikeTheXlsxWorkbook)
{
    const std::string copy = CopyFixture("orders.xls");

    common::db::AdoConnection connection;
    ASSERT_TRUE(connection.OpenExcel97(Gbk(copy))) << connection.LastError();
    EXPECT_EQ(connection.ListTables(0, 0), Gbk("订单$,My Sheet$,"));
    const Lines rows = Rows(connection, Gbk("select * from [订单$]"));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], Gbk("姓名|电话|F3|日期|邮编|备注"));
    std::string longText;
    for (int i = 0; i < 150; ++i) {
        longText += "长";
    }
    // The 300-byte text comes back whole.
    EXPECT_EQ(rows[1], Gbk("张三|13800138000|x|2024/1/5|01234|" + longText));
    EXPECT_EQ(rows[2], Gbk("李四|13900139000||2024/2/29|05566|7"));
    EXPECT_EQ(Rows(connection, "select * from [My Sheet$]"), (Lines{"a|a1", "1.5|q"}));

    // With the header word "no" the names row is data.
    ASSERT_TRUE(connection.OpenExcel97(Gbk(copy), 0, false)) << connection.LastError();
    EXPECT_EQ(Rows(connection, "select * from [My Sheet$]"), (Lines{"F1|F2", "a|a", "1.5|q"}));
}

// An .xls workbook written by another program: formulas with their last results
// (number, text, boolean, error, empty text), a merged cell, built-in and custom
// date formats, long numbers, several sheets, and shared strings spread over many
// records with strings split between them.
TEST_F(WorkbookOpenTest, XlsWorkbookOfAnotherProgramGivesFormulaResultsDatesAndLongNumbers)
{
    common::db::AdoConnection connection;
    ASSERT_TRUE(connection.OpenExcel97(Gbk(CopyFixture("formulas_dates_sheets.xls")))) << connection.LastError();
    EXPECT_EQ(connection.ListTables(0, 0), Gbk("订单$,Second$,Long$,"));
    EXPECT_EQ(Rows(connection, Gbk("select * from [订单$]")),
              (Lines{Gbk("姓名|地址|份数|单号|下单日|发货时间|月份|加急|比率|手机"),
                     Gbk("张三|北京路1号|2|1234567890123456800|2024/1/5|2024/2/29 12:30:00|2023/11/20|-1||13800138000"),
                     Gbk("李四|南京路2号|6|6228480402564891000|2024/12/31|||0|0.125|13900139000"),
                     Gbk("王五||5|K3|||||-3.5|100000000000000000000")}));
    EXPECT_EQ(Rows(connection, "select * from [Second$]"), (Lines{"a|b", "1.5|q"}));

    const Lines strings = Rows(connection, "select * from [Long$]");
    ASSERT_EQ(strings.size(), 402u);
    for (size_t i = 1; i <= 400; ++i) {
        std::string expected = "条目" + std::to_string(i);
        for (size_t n = 0; n < i % 40; ++n) {
            expected += "长";
        }
        ASSERT_EQ(strings[i], Gbk(expected)) << i;
    }
    std::string longest;
    for (int i = 0; i < 5000; ++i) {
        longest += "尾";
    }
    EXPECT_EQ(strings[401], Gbk(longest + "end"));
}

// Records written one by one: a shared string and a formula's text split between
// records where the characters change width, rich-text runs spread over records,
// RK and MULRK numbers, booleans and errors, the 1904 date system, a workbook small
// enough for the compound file's mini stream; and the same workbook encrypted.
TEST_F(WorkbookOpenTest, XlsRecordsSplitAcrossContinuationsReadWhole)
{
    common::db::AdoConnection connection;
    ASSERT_TRUE(connection.OpenExcel97(Gbk(CopyFixture("split_records.xls")))) << connection.LastError();
    EXPECT_EQ(connection.ListTables(0, 0), Gbk("Sheet1$,第二$,"));
    EXPECT_EQ(Rows(connection, "select * from [Sheet1$]"),
              (Lines{Gbk("姓名|单号|备注|日期|数|标记"), Gbk("xxxxxxxxxx中文|K12345订单|ric|2024/1/5|12.34|是"),
                     "after|42|1.5|2021/9/23|1234567890123456800|TRUE", "|TRUE||||"}));

    common::db::AdoConnection encrypted;
    EXPECT_FALSE(encrypted.OpenExcel97(Gbk(CopyFixture("encrypted.xls"))));
    EXPECT_NE(encrypted.LastError().find("Could not decrypt file."), std::string::npos) << encrypted.LastError();
}

// Every cut and many damaged bytes of a real workbook: the reader refuses or reads,
// and never reads outside what it was given (checked by the sanitizer build).
TEST_F(WorkbookOpenTest, CutOrDamagedXlsFilesNeverReadOutOfBounds)
{
    const std::string bytes = platform::ReadWholeFile(CopyFixture("formulas_dates_sheets.xls")).value_or("");
    ASSERT_FALSE(bytes.empty());
    platform::ado::WorkbookData workbook;
    std::string error;
    for (size_t length = 0; length < bytes.size(); length += 509) {
        platform::ado::ReadXlsWorkbook(WriteFile("cut.xls", bytes.substr(0, length)), workbook, error);
    }
    for (size_t at = 0; at < bytes.size(); at += 97) {
        std::string damaged = bytes;
        damaged[at] = static_cast<char>(damaged[at] ^ 0xA5);
        platform::ado::ReadXlsWorkbook(WriteFile("damaged.xls", damaged), workbook, error);
    }
    EXPECT_TRUE(platform::ado::ReadXlsWorkbook(WriteFile("whole.xls", bytes), workbook, error)) << error;
    EXPECT_EQ(workbook.sheets.size(), 3u);
}

// Small files that would expand without bound when read naively: one 20 MB shared
// string shown by thousands of cells fails to open; thousands of rows with one cell
// in the last column read as the one column they use; a sheet as wide as the
// format allows is more than a table holds and fails to open.
TEST_F(WorkbookOpenTest, WorkbooksReadWithinLimitsOrFailToOpen)
{
    const char* source = std::getenv("ORDWELL_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    const std::string regressions = std::string(source) + "/fuzz/regressions/xlsx/";
    common::db::AdoConnection shared;
    EXPECT_FALSE(shared.OpenExcel2007(regressions + "shared_string_20mb.xlsx", 0, true));
    EXPECT_NE(shared.LastError().find("The workbook is too large to open."), std::string::npos) << shared.LastError();

    common::db::AdoConnection lastColumn;
    ASSERT_TRUE(lastColumn.OpenExcel2007(regressions + "rows_in_column_xfd.xlsx")) << lastColumn.LastError();
    const Lines rows = Rows(lastColumn, "select * from [Sheet1$]");
    ASSERT_EQ(rows.size(), 6001u);
    EXPECT_EQ(rows[0], "F1");
    EXPECT_EQ(rows[6000], "1");

    common::db::AdoConnection wide;
    EXPECT_FALSE(wide.OpenExcel2007(
        WriteXlsx("wide.xlsx", {{"S", "<row><c r=\"A1\"><v>1</v></c><c r=\"XFD1\"><v>2</v></c></row>"}})));
    EXPECT_NE(wide.LastError().find("Too many fields defined."), std::string::npos) << wide.LastError();

    // Within the limits, every cell that shows a long shared string gives all of it.
    const std::string longText(300000, 'x');
    const std::string file =
        WriteXlsx("shared.xlsx",
                  {{"S",
                    "<row><c t=\"inlineStr\"><is><t>t</t></is></c></row><row><c t=\"s\"><v>0</v></c></row>"
                    "<row><c t=\"s\"><v>0</v></c></row>"}},
                  {"<t>" + longText + "</t>"});
    common::db::AdoConnection connection;
    ASSERT_TRUE(connection.OpenExcel2007(file, 0, true)) << connection.LastError();
    EXPECT_EQ(Rows(connection, "select t from [S$]"), (Lines{"t", longText, longText}));
}

TEST_F(WorkbookOpenTest, FilesThatAreNotWorkbooksFailWithAMessage)
{
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"page.xls", "<html><table><tr><td>1</td></tr></table></html>"},
        {"empty.xlsx", ""},
        {"text.xlsx", "a,b\r\n1,2\r\n"},
        {"broken.xls", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(100, '\0')},
    };
    for (const auto& c : cases) {
        common::db::AdoConnection connection;
        const std::string file = WriteFile(c.name, c.bytes);
        EXPECT_FALSE(connection.OpenExcel97(file)) << c.name;
        EXPECT_FALSE(connection.IsOpen()) << c.name;
        EXPECT_NE(connection.LastError(), "") << c.name;
        EXPECT_EQ(connection.ListTables(0, 0), "") << c.name;
    }
    common::db::AdoConnection missing;
    EXPECT_FALSE(missing.OpenExcel2007(Path("missing.xlsx"), 0, true));
    EXPECT_NE(missing.LastError().find("missing.xlsx"), std::string::npos);
    // A zip without a workbook part (a binary workbook, say) is refused too.
    common::db::AdoConnection binary;
    EXPECT_FALSE(binary.OpenExcel2007(WriteZip("book.xlsb", {{"xl/workbook.bin", "x"}}), 1));
    EXPECT_NE(binary.LastError(), "");
}

}  // namespace
}  // namespace workbook_test
