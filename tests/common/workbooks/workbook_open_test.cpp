// Opening .xlsx and .xls workbooks: sheets as tables, names from the first used row,
// column types and cell values.

#include "workbook_fixture.h"

#include <cstdlib>
#include <filesystem>

namespace workbook_test {
namespace {

using Lines = std::vector<std::string>;

class WorkbookOpenTest : public WorkbookFixture {
protected:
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
        return WriteXlsx("orders.xlsx", {{"订单", rows}, {"My Sheet", "<row><c t=\"inlineStr\"><is><t>a</t></is></c></row>"}},
                         {"<t>姓名</t>", "<r><t>日</t></r><r><t>期</t></r><rPh><t>ri</t></rPh>", "<t>张三</t>",
                          "<t xml:space=\"preserve\">x\u00a0</t>"});
    }
};

TEST_F(WorkbookOpenTest, XlsxSheetsBecomeTablesWithNamesTypesAndValues)
{
    AdoConnection connection;
    ASSERT_TRUE(connection.OpenExcel2007(OrdersXlsx(), 0, true)) << connection.LastError();
    EXPECT_EQ(connection.ListTables(0, 0), Gbk("订单$,My Sheet$,"));

    // Blank header cells become F<n>, a repeated name gets a number; the empty row
    // inside the data stays a row of empty cells; dates and numbers keep their kind;
    // an error cell is empty; a no-break space reads as a space.
    EXPECT_EQ(Rows(connection, Gbk("select * from [订单$]")),
              (Lines{Gbk("姓名|电话|F3|日期|名|名1|混合"), Gbk("张三|13800138000|x |2024/1/5|01234||12.5"),
                     "||||||", Gbk("李四|2||2024/2/29 12:00:00|||TRUE")}));

    AdoRecordset recordset;
    recordset.SetConnectionObject(connection.ComObject());
    ASSERT_TRUE(recordset.Open(Gbk("select top 1 * from [订单$]")));
    EXPECT_EQ(recordset.RecordCount(), 1);
    EXPECT_EQ(recordset.FieldType(Gbk("电话")), 5);  // numbers only
    EXPECT_EQ(recordset.FieldType(Gbk("日期")), 7);  // dates only
    EXPECT_EQ(recordset.FieldType(Gbk("名")), 202);  // text
    EXPECT_EQ(recordset.FieldType(Gbk("混合")), 202);  // number and boolean mixed: text
}

TEST_F(WorkbookOpenTest, WithoutHeaderEveryRowIsDataAndColumnsAreNumbered)
{
    const std::string file =
        WriteXlsx("plain.xlsx", {{"S", "<row><c t=\"inlineStr\"><is><t>a</t></is></c><c><v>1</v></c></row>"
                                       "<row><c t=\"inlineStr\"><is><t>b</t></is></c><c><v>2</v></c></row>"}});
    AdoConnection connection;
    ASSERT_TRUE(connection.OpenExcel2007(file)) << connection.LastError();  // header omitted: no header row
    EXPECT_EQ(Rows(connection, "select * from [S$]"), (Lines{"F1|F2", "a|1", "b|2"}));
}

TEST_F(WorkbookOpenTest, Date1904WorkbooksGiveTheSameDates)
{
    const std::string file = WriteXlsx("d.xlsx", {{"S", "<row><c t=\"inlineStr\"><is><t>d</t></is></c></row>"
                                                        "<row><c s=\"1\"><v>43834</v></c></row>"}},
                                       {}, true);
    AdoConnection connection;
    ASSERT_TRUE(connection.OpenExcel2007(file, 0, true)) << connection.LastError();
    EXPECT_EQ(Rows(connection, "select d from [S$]"), (Lines{"d", "2024/1/5"}));
}

TEST_F(WorkbookOpenTest, XlsFixtureReadsLikeTheXlsxWorkbook)
{
    const char* source = std::getenv("ORDWELL_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    const std::string copy = Path("订单.xls");
    std::filesystem::copy_file(std::string(source) + "/tests/common/workbooks/fixtures/orders.xls", copy);

    AdoConnection connection;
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
        AdoConnection connection;
        const std::string file = WriteFile(c.name, c.bytes);
        EXPECT_FALSE(connection.OpenExcel97(file)) << c.name;
        EXPECT_FALSE(connection.IsOpen()) << c.name;
        EXPECT_NE(connection.LastError(), "") << c.name;
        EXPECT_EQ(connection.ListTables(0, 0), "") << c.name;
    }
    AdoConnection missing;
    EXPECT_FALSE(missing.OpenExcel2007(Path("missing.xlsx"), 0, true));
    EXPECT_NE(missing.LastError().find("missing.xlsx"), std::string::npos);
    // A zip without a workbook part (a binary workbook, say) is refused too.
    AdoConnection binary;
    EXPECT_FALSE(binary.OpenExcel2007(WriteZip("book.xlsb", {{"xl/workbook.bin", "x"}}), 1));
    EXPECT_NE(binary.LastError(), "");
}

}  // namespace
}  // namespace workbook_test
