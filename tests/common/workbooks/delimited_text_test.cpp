// Delimited text: the Schema.ini section that the open writes, and the file read as
// a table through it.

#include "workbook_fixture.h"

#include "platform/atomic_file.h"

namespace workbook_test {
namespace {

using Lines = std::vector<std::string>;

common::db::FieldDefinition Column(const std::string& name, int type, int size = 0)
{
    common::db::FieldDefinition column;
    column.name = name;
    column.type = type;
    column.definedSize = size;
    return column;
}

class DelimitedTextTest : public WorkbookFixture {
protected:
    std::string Schema() { return platform::ReadWholeFile(Path("Schema.ini")).value_or("<missing>"); }
};

TEST_F(DelimitedTextTest, SchemaIniDescribesTheFileAndTheConnectionNamesItsFolder)
{
    const std::string file = WriteFile("orders.csv", "1,a\r\n");
    common::db::AdoConnection connection;
    EXPECT_TRUE(connection.OpenDelimitedText(
        file,
        std::vector<common::db::FieldDefinition>{Column("hid", 3), Column("hbname", 200), Column("flag", 11),
                                                 Column("w", 200, 40), Column("memo", 201), Column("f", 5),
                                                 Column("d", 7)},
        true))
        << connection.LastError();
    EXPECT_EQ(Schema(),
              "[orders.csv]\r\nColNameHeader=True\r\nFormat=Delimited(,)\r\nMaxScanRows=3\r\n"
              "CharacterSet=ANSI\r\nCol1=hid Integer\r\nCol2=hbname Text Width 255\r\nCol3=\r\n"
              "Col4=w Text Width 40\r\nCol5=memo Memo\r\nCol6=f Float\r\nCol7=d DateTime\r\n"
              "ModuleVer=1.0.1103.6\r\n");
    EXPECT_EQ(connection.ConnectionString(), "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + Path("") +
                                                 ";Extended Properties='text;HDR=No;FMT=Delimited;IMEX=1';");
    EXPECT_EQ(connection.Kind(), common::db::DatabaseKind::Generic);

    // Without columns one text column F1 is described; the header flag defaults to
    // False. The file's section is replaced whole; another file's section stays.
    WriteFile("Schema.ini", "[other.csv]\r\nColNameHeader=True\r\n[ORDERS.CSV]\r\nCol9=old Text\r\n");
    EXPECT_TRUE(
        connection.OpenDelimitedText(file, std::nullopt, std::nullopt, std::string(";"), std::string("UTF-8"), 1));
    EXPECT_EQ(Schema(),
              "[other.csv]\r\nColNameHeader=True\r\n[orders.csv]\r\nColNameHeader=False\r\n"
              "Format=Delimited(;)\r\nMaxScanRows=3\r\nCharacterSet=UTF-8\r\nCol1=F1 Text Width 255\r\n"
              "ModuleVer=1.0.1103.6\r\n");
    EXPECT_EQ(connection.ConnectionString(), "Driver={Microsoft Text Driver (*.txt; *.csv)};DBQ=" + Path("") +
                                                 ";Extensions=asc,csv,tab,txt;HDR=Yes;FMT=Delimited");
}

TEST_F(DelimitedTextTest, GbkCsvReadsWithTheDeclaredNamesAndQuotedFields)
{
    // Quoted separators, doubled quotes, a quoted line break, empty fields, LF and
    // CR LF line ends, a trailing line break; more fields than declared columns.
    WriteFile("other.csv", "a\r\n");
    const std::string file = WriteFile(
        "orders.csv",
        Gbk("姓名,地址,电话\r\n\"张,三\",\"北京\"\"东\"\"路\",010\n李四,\"两\r\n行\",,extra\r\n,,\r\n王五,上海,\r\n"));
    common::db::AdoConnection connection;
    ASSERT_TRUE(
        connection.OpenDelimitedText(file,
                                     std::vector<common::db::FieldDefinition>{
                                         Column(Gbk("姓名"), 200), Column(Gbk("地址"), 200), Column(Gbk("电话"), 200)},
                                     true))
        << connection.LastError();
    // Other text files of the folder are not loaded.
    EXPECT_EQ(connection.ListTables(0, 0), "orders#csv,");
    const Lines expected = {Gbk("姓名|地址|电话|F4"), Gbk("张,三|北京\"东\"路|010|"), Gbk("李四|两\r\n行||extra"),
                            "|||", Gbk("王五|上海||")};
    EXPECT_EQ(Rows(connection, "select * from [orders#csv]"), expected);
    EXPECT_EQ(Rows(connection, "select * from [orders.csv]"), expected);

    common::db::AdoConnection missing;
    EXPECT_FALSE(missing.OpenDelimitedText(Path("gone.csv")));
    EXPECT_NE(missing.LastError().find("gone.csv"), std::string::npos);
}

TEST_F(DelimitedTextTest, DeclaredNamesKeepTheirBlanksAndTypes)
{
    // Header names with blanks, and names that are also type words.
    const std::string file = WriteFile("o.csv", "Order ID,Ship Date,Text,n\r\nA 1,x,y,7\r\n");
    common::db::AdoConnection connection;
    ASSERT_TRUE(connection.OpenDelimitedText(
        file,
        std::vector<common::db::FieldDefinition>{Column("Order ID", 200), Column("Ship Date", 200, 20),
                                                 Column("Text", 200), Column("n", 3)},
        true))
        << connection.LastError();
    EXPECT_EQ(Rows(connection, "select [Order ID], [Ship Date], [Text], n + 1 from [o#csv]"),
              (Lines{"Order ID|Ship Date|Text|n + 1", "A 1|x|y|8"}));

    // A description file whose name differs only in case does not override it.
    WriteFile("schema.ini", "[o.csv]\r\nColNameHeader=False\r\nCol1=zz Integer\r\n");
    ASSERT_TRUE(
        connection.OpenDelimitedText(file, std::vector<common::db::FieldDefinition>{Column("Order ID", 200)}, true));
    EXPECT_EQ(Rows(connection, "select [Order ID] from [o#csv]"), (Lines{"Order ID", "A 1"}));
}

// Order exports as spreadsheets write them: ="..." keeps a long number as text, and
// lines end in CR LF, LF or CR alone.
TEST_F(DelimitedTextTest, TextFormulasAndEveryLineEndReadAsWritten)
{
    const Lines expected = {"no|name|note", "9000000000000000001|a|=A1+1", "0012|b\"c|x=\"y\"", "|=|d"};
    for (const char* lineEnd : {"\r\n", "\n", "\r"}) {
        SCOPED_TRACE(testing::PrintToString(std::string(lineEnd)));
        const std::string eol = lineEnd;
        const std::string file =
            WriteFile("export.csv", "no,name,note" + eol + "=\"9000000000000000001\",a,=A1+1" + eol +
                                        "=\"0012\",=\"b\"\"c\",x=\"y\"" + eol + "=\"\",=,d" + eol);
        common::db::AdoConnection connection;
        ASSERT_TRUE(connection.OpenDelimitedText(
            file, std::vector<common::db::FieldDefinition>{Column("no", 200), Column("name", 200), Column("note", 200)},
            true))
            << connection.LastError();
        EXPECT_EQ(Rows(connection, "select * from [export#csv]"), expected);
    }
}

TEST_F(DelimitedTextTest, Utf8FilesWithAByteOrderMarkAndHeaderlessFolders)
{
    WriteFile("a.b.csv",
              "\xEF\xBB\xBF"
              "名,n\r\n甲,1\r\n");
    WriteFile("plain.csv", "名,n\r\n乙,2\r\n");        // UTF-8 without a mark
    WriteFile("cut.csv", "名,n\r\n丙\xE4\xB8,3\r\n");  // UTF-8 all the same, a character cut short
    WriteFile("notes.txt", "x\ty\n");
    WriteFile("skip.dat", "ignored\n");
    common::db::AdoConnection connection;
    ASSERT_TRUE(connection.OpenTextDirectory(Path(""), 0)) << connection.LastError();
    EXPECT_EQ(connection.ListTables(0, 0), "a.b#csv,cut#csv,notes#txt,plain#csv,");
    EXPECT_EQ(Rows(connection, "select * from [a.b#csv]"), (Lines{Gbk("名|n"), Gbk("甲|1")}));
    EXPECT_EQ(Rows(connection, "select * from [plain#csv]"), (Lines{Gbk("名|n"), Gbk("乙|2")}));
    EXPECT_EQ(Rows(connection, "select * from [cut#csv]"), (Lines{Gbk("名|n"), Gbk("丙\uFFFD|3")}));

    ASSERT_TRUE(connection.OpenTextDirectory(Path(""), 1)) << connection.LastError();  // header omitted: "no"
    EXPECT_EQ(Rows(connection, "select * from [notes#txt]"), (Lines{"F1", "x\ty"}));
    common::db::AdoConnection missing;
    EXPECT_FALSE(missing.OpenTextDirectory(Path("nowhere")));
    EXPECT_NE(missing.LastError(), "");
}

}  // namespace
}  // namespace workbook_test
