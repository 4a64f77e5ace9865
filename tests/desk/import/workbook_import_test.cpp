// Opening a workbook and importing its rows into [bpt] through the field mapping.
#include "desk/import/workbook_import.h"
#include "common/db/ado_connection.h"
#include "desk/forms/control_text.h"
#include "desk/import/field_mapping_window.h"
#include "desk/state/desk_state.h"
#include "platform/atomic_file.h"
#include "platform/gbk.h"
#include "tests/common/workbooks/workbook_fixture.h"
#include "tests/desk/import/import_fixture.h"
#include "tests/support/round_trip_texts.h"

#include <sqlite3.h>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

// The stored mapping used by most import tests. Each [bulkprint] key names the header of the
// column whose cells fill that field.
const std::map<std::string, std::string> kMapping = {
    {"hbname", "姓名"},  {"hbaddress", "地址"}, {"hpnum", "份数"},
    {"onlykey", "单号"}, {"hbmobile", "手机"},  {"hpno", "编号"},
};
// The header matching kMapping. Rows below it fill name, address, copies, key, mobile and number
// by position.
const char* const kHeader = "姓名,地址,份数,单号,手机,编号";

// Keeps the order Orders() gives, so one comparison checks both which rows arrived and their
// order.
std::vector<std::string> Names(const std::vector<StoredOrder>& orders)
{
    std::vector<std::string> names;
    for (const StoredOrder& order : orders) {
        names.push_back(order.hbname);
    }
    return names;
}

TEST_F(ImportTest, RowsAreStoredThroughTheMappingAndKnownKeysAreSkipped)
{
    StoreMapping(kMapping);
    // Each row tests one rule: ASCII and full-width spaces around a key, quotes in text and in a
    // key, a key that matches the first one but for letter case, and text shaped like SQL that
    // must arrive as plain text.
    const std::string path = WriteCsv("orders.csv", {
                                                        kHeader,
                                                        "张三,北京路1号,,  K1　,13800000000,A1",
                                                        "O'Brien,x'y,0,K'2,,A2",
                                                        "李四,南京路2号,3,k1,,A3",
                                                        "王五,'); DROP TABLE bpt; --,2,,,A4",
                                                    });
    StartDesk();
    desk::import::OpenWorkbook(*window_, path);
    // autoapply is not stored, so opening reads the workbook but imports nothing until the refresh
    // click.
    EXPECT_TRUE(Orders().empty()) << "no import without autoapply";

    Click("按钮_刷新显示");
    std::vector<StoredOrder> orders = Orders();
    // The row keyed k1 is skipped with no message, because its key matches the K1 stored just
    // before except for letter case.
    ASSERT_EQ(Names(orders), (std::vector<std::string>{"张三", "O'Brien", "王五"}));
    EXPECT_EQ(orders[0].hkey, "K1");  // trimmed, also of the full-width space
    // An empty copies cell gives one copy, and so does a cell holding 0, as the second order
    // shows.
    EXPECT_EQ(orders[0].hpnum, 1);
    EXPECT_EQ(orders[0].hprinted, 0);
    EXPECT_EQ(Column(orders[0].hid, "hbmobile"), "13800000000");
    EXPECT_EQ(Column(orders[0].hid, "hpno"), "A1");
    EXPECT_EQ(orders[1].hbaddress, "x'y");
    EXPECT_EQ(orders[1].hpnum, 1);
    EXPECT_EQ(orders[1].hkey, "K'2");
    EXPECT_EQ(orders[2].hbaddress, "'); DROP TABLE bpt; --");
    EXPECT_EQ(orders[2].hpnum, 2);
    EXPECT_EQ(orders[2].hkey, "");
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(ListedIds().size(), 3u);

    // The same workbook again: keyed rows are known, the row without a key is added.
    Click("按钮_刷新显示");
    // On the second run, K1, K'2 and k1 all match stored keys and are skipped silently. The
    // keyless row has nothing to match, so it is added again.
    EXPECT_EQ(Names(Orders()), (std::vector<std::string>{"张三", "O'Brien", "王五", "王五"}));
    EXPECT_EQ(state_.WorkbookPath, path) << "the workbook stays open for another import";
}

TEST_F(ImportTest, AnEmptyNameEndsTheRunAndAFailedRowRollsEverythingBack)
{
    // An empty name or a blank line after at least one row ends the run quietly and keeps the rows
    // before it. An empty name in the first row, or copies that are not a whole number, roll back
    // the whole run. For example, 3.0 and 1e1 pass, while 2.5 and (select 5) fail.
    struct {
        const char* what;
        std::vector<std::string> rows;
        std::vector<std::string> stored;
        bool failed;
    } const cases[] = {
        {"empty name in the fourth row",
         {"甲,a,1,,,", "乙,b,1,,,", "丙,c,1,,,", ",d,1,,,", "丁,e,1,,,"},
         {"甲", "乙", "丙"},
         false},
        {"blank third line", {"甲,a,1,,,", "乙,b,1,,,", "", "丙,c,1,,,"}, {"甲", "乙"}, false},
        {"empty name in the first row", {",a,1,,,", "乙,b,1,,,"}, {}, true},
        {"copies that are no number", {"甲,a,1,,,", "乙,b,x,,,", "丙,c,1,,,"}, {}, true},
        {"copies that are an expression", {"甲,a,(select 5),,,"}, {}, true},
        {"whole copies in other notations", {"甲,a,3.0,,,", "乙,b,1e1,,,"}, {"甲", "乙"}, false},
        {"fractional copies", {"甲,a,1,,,", "乙,b,2.5,,,"}, {}, true},
    };
    StoreMapping(kMapping);
    StartDesk();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The table and the recorded boxes are emptied so that each case is judged alone.
        Sql("DELETE FROM bpt");
        boxes_.boxes.clear();
        std::vector<std::string> lines{kHeader};
        lines.insert(lines.end(), c.rows.begin(), c.rows.end());
        // The same file name is rewritten for every case, and opening it again rereads it.
        desk::import::OpenWorkbook(*window_, WriteCsv("rows.csv", lines));
        Click("按钮_刷新显示");
        EXPECT_EQ(Names(Orders()), c.stored);
        EXPECT_EQ(Messages(), c.failed ? std::vector<std::string>{kImportFailedText} : std::vector<std::string>{});
    }
}

// An import whose transaction cannot begin (another program holds the database) adds
// no row, says so and keeps the workbook for another try.
TEST_F(ImportTest, AHeldDatabaseImportsNothingAndSaysSo)
{
    StoreMapping(kMapping);
    StartDesk();
    const std::string path = WriteCsv("orders.csv", {kHeader, "张三,北京路1号,1,K1,,"});
    desk::import::OpenWorkbook(*window_, path);
    // The orders connection's timeout is set here, so the import's transaction fails against the
    // lock held below instead of waiting it out.
    ASSERT_TRUE(state_.OrdersConnection().SetTimeout(1, true));
    sqlite3* holder = nullptr;
    // A second, separate SQLite connection to the same database file.
    ASSERT_EQ(sqlite3_open(dir_.File("data\\rebptmp.db").c_str(), &holder), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once, so no other connection can begin writing until
    // this transaction ends.
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    Click("按钮_刷新显示");
    // Closing the connection releases the lock, which the retry below needs.
    sqlite3_close(holder);
    EXPECT_TRUE(Orders().empty());
    EXPECT_EQ(Messages(), std::vector<std::string>{"订单未导入：数据库正忙或无法写入，请稍后再试。"});
    // The path is kept, so the retry imports without opening the file again.
    EXPECT_EQ(state_.WorkbookPath, path);
    boxes_.boxes.clear();
    Click("按钮_刷新显示");
    EXPECT_EQ(Names(Orders()), std::vector<std::string>{"张三"});
    EXPECT_TRUE(Messages().empty());
}

TEST_F(ImportTest, AMappedColumnTheFileLacksReadsEmpty)
{
    // The address is mapped to a header that the file lacks.
    StoreMapping({{"hbname", "姓名"}, {"hbaddress", "没有"}});
    StartDesk();
    desk::import::OpenWorkbook(*window_, WriteCsv("a.csv", {"姓名,地址", "甲,a"}));
    Click("按钮_刷新显示");
    ASSERT_EQ(Names(Orders()), std::vector<std::string>{"甲"});
    EXPECT_EQ(Orders()[0].hbaddress, "");

    // With the name mapped to a missing header, the run fails, and only the order from the earlier
    // run remains.
    StoreMapping({{"hbname", "没有"}});
    Click("按钮_刷新显示");
    EXPECT_EQ(Orders().size(), 1u);
    EXPECT_EQ(Messages(), std::vector<std::string>{kImportFailedText});
}

TEST_F(ImportTest, AnUnnamedCsvColumnKeepsTheLaterColumnsInPlace)
{
    StoreMapping({{"hbname", "name"}, {"hnote1", "note"}});
    StartDesk();
    // The third header cell is empty. The column list skips it and drops the quotes, yet the note
    // field reads the fourth field, 备注, not x, so positions are kept.
    desk::import::OpenWorkbook(*window_, WriteCsv("gap.csv", {"\"id\",name,,\"note\"", "1,甲,x,备注"}));
    EXPECT_EQ(state_.WorkbookColumns, (std::vector<std::string>{"id", "name", "note"}));
    Click("按钮_刷新显示");
    const std::vector<StoredOrder> orders = Orders();
    ASSERT_EQ(Names(orders), std::vector<std::string>{"甲"});
    EXPECT_EQ(Column(orders[0].hid, "hnote1"), "备注");
}

// CSV files as Linux programs write them: UTF-8 with and without a byte order mark,
// beside GBK. Each gives the same columns and orders.
TEST_F(ImportTest, Utf8AndGbkCsvFilesImportAlike)
{
    // The same text in three forms: UTF-8 after the byte order mark EF BB BF, plain UTF-8, and
    // GBK.
    const std::string lines = "姓名,地址,份数,单号,手机,编号\r\n张三,北京路1号,2,K1,13800000000,A1\r\n";
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"bom.csv", "\xEF\xBB\xBF" + lines},
        {"plain.csv", lines},
        {"gbk.csv", platform::Utf8ToGbk(lines)},
    };
    StoreMapping(kMapping);
    StartDesk();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ImportFile(c.name, c.bytes);
        // Column names are held in GBK whatever encoding the file was written in.
        EXPECT_EQ(state_.WorkbookColumns.front(), platform::Utf8ToGbk("姓名"));
        EXPECT_TRUE(Messages().empty());
        const std::vector<StoredOrder> orders = Orders();
        ASSERT_EQ(Names(orders), std::vector<std::string>{"张三"});
        EXPECT_EQ(orders[0].hbaddress, "北京路1号");
        EXPECT_EQ(orders[0].hpnum, 2);
    }
}

// Keys repeated within the file: each repeating row is skipped, and one message after
// the import counts them and names the keys. Keys known from an earlier import are
// skipped silently, as before.
TEST_F(ImportTest, RowsRepeatingAKeyOfTheSameFileAreSkippedAndNamedOnce)
{
    StoreMapping(kMapping);
    StartDesk();
    // The first import stores K0, so that key is already known when repeats.csv is read.
    desk::import::OpenWorkbook(*window_, WriteCsv("earlier.csv", {kHeader, "旧,a,1,K0,,"}));
    Click("按钮_刷新显示");
    ASSERT_EQ(Names(Orders()), std::vector<std::string>{"旧"});

    // Worked through: the first K0 row is known and skipped silently. The next K1 and the trimmed
    // " K2 " are stored, along with the keyless row. Later, K1 is skipped twice and K2 once, and
    // the last K0 repeats within the file, so four rows are counted.
    std::vector<std::string> lines = {kHeader,       "甲,a,1,K0,,", "乙,b,1,K1,,", "丙,c,1, K2 ,,", "丁,d,1,K1,,",
                                      "戊,e,1,K2,,", "己,f,1,K1,,", "庚,g,1,,,",   "辛,h,1,K0,,"};
    desk::import::OpenWorkbook(*window_, WriteCsv("repeats.csv", lines));
    Click("按钮_刷新显示");
    EXPECT_EQ(Names(Orders()), (std::vector<std::string>{"旧", "乙", "丙", "庚"}));
    // The keys are listed in the order of their first repeat: K1, K2 and then K0.
    EXPECT_EQ(Messages(), std::vector<std::string>{"以下订单的唯一字段在本文件中重复，已跳过4条：\r\nK1\r\nK2\r\nK0"});

    // Beyond ten repeated keys the list ends in an ellipsis; a run that is rolled back
    // says only that it failed.
    boxes_.boxes.clear();
    lines = {kHeader};
    // There are twelve keys, R0 to R11, each written twice. The second row of each pair is
    // skipped, so twelve rows are counted.
    for (int n = 0; n < 12; ++n) {
        lines.push_back("甲,a,1,R" + std::to_string(n) + ",,");
        lines.push_back("乙,b,1,R" + std::to_string(n) + ",,");
    }
    desk::import::OpenWorkbook(*window_, WriteCsv("many.csv", lines));
    Click("按钮_刷新显示");
    std::string expected = "以下订单的唯一字段在本文件中重复，已跳过12条：";
    // Only the first ten keys are named, followed by a line holding an ellipsis.
    for (int n = 0; n < 10; ++n) {
        expected += "\r\nR" + std::to_string(n);
    }
    EXPECT_EQ(Messages(), std::vector<std::string>{expected + "\r\n……"});

    boxes_.boxes.clear();
    // F1 repeats, then invalid copies fail the run. The rollback replaces the repeat message with
    // the failure message alone.
    desk::import::OpenWorkbook(*window_,
                               WriteCsv("failed.csv", {kHeader, "甲,a,1,F1,,", "乙,b,1,F1,,", "丙,c,x,F2,,"}));
    Click("按钮_刷新显示");
    EXPECT_EQ(Messages(), std::vector<std::string>{kImportFailedText});
    // Four orders come from the two earlier runs and twelve from many.csv; the failed file adds
    // none.
    EXPECT_EQ(Orders().size(), 4u + 12u);
}

// Marketplace exports: order numbers written ="..." to stay text, and lines that end
// in CR LF, LF or CR alone. The header is the first line only, whatever its end.
TEST_F(ImportTest, SpreadsheetExportsImportWhateverTheirLineEnds)
{
    StoreMapping(kMapping);
    StartDesk();
    // Each line end is tried in turn: CR LF, LF alone, and CR alone.
    for (const std::string eol : {"\r\n", "\n", "\r"}) {
        SCOPED_TRACE(testing::PrintToString(eol));
        ImportFile("export.csv", platform::Utf8ToGbk(
                                     std::string(kHeader) + eol + "张三,北京路1号,1,=\"9000000000000000001\",," + eol +
                                     "李四,南京路2号,=\"2\",=\"9000000000000000002\",=\"013800000000\"," + eol));
        // Six columns show that the header ends at its first line end, even when that end is a
        // lone CR.
        EXPECT_EQ(state_.WorkbookColumns.size(), 6u);
        EXPECT_TRUE(Messages().empty());
        const std::vector<StoredOrder> orders = Orders();
        ASSERT_EQ(Names(orders), (std::vector<std::string>{"张三", "李四"}));
        EXPECT_EQ(orders[0].hkey, "9000000000000000001");
        EXPECT_EQ(orders[1].hkey, "9000000000000000002");
        EXPECT_EQ(orders[1].hpnum, 2);
        EXPECT_EQ(Column(orders[1].hid, "hbmobile"), "013800000000");
    }
}

// GBK whose bytes happen to be valid UTF-8, UTF-8 with a stray byte, and UTF-8 with or
// without a byte order mark: each reads in the character set it was written in, and
// the Schema.ini beside it names that character set.
TEST_F(ImportTest, CsvFilesImportInTheCharacterSetTheyWereWrittenIn)
{
    const struct {
        const char* name;
        std::string bytes;
        const char* stored;
        const char* characterSet;
    } cases[] = {
        {"gbk.csv", "name,addr\r\n" + platform::Utf8ToGbk("谢肖,肖谢\r\n"), "谢肖/肖谢", "ANSI"},
        {"utf8.csv", "name,addr\r\n谢肖,北京路1号\r\n", "谢肖/北京路1号", "65001"},
        {"stray.csv",
         "name,addr\r\n谢肖,北京路\xB0"
         "1号\r\n",
         "谢肖/北京路\uFFFD1号", "65001"},
        {"bom.csv", "\xEF\xBB\xBFname,addr\r\n谢肖,x\r\n", "谢肖/x", "65001"},
    };
    StoreMapping({{"hbname", "name"}, {"hbaddress", "addr"}});
    StartDesk();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ImportFile(c.name, c.bytes);
        EXPECT_TRUE(Messages().empty());
        const std::vector<StoredOrder> orders = Orders();
        ASSERT_EQ(orders.size(), 1u);
        EXPECT_EQ(orders[0].hbname + "/" + orders[0].hbaddress, c.stored);
        // Schema.ini is expected in the temporary folder beside the CSV. value_or makes a missing
        // file print as <missing>.
        const std::string schema =
            platform::ReadWholeFile(files_.filePath("Schema.ini").toStdString()).value_or("<missing>");
        EXPECT_NE(schema.find("[" + std::string(c.name) + "]\r\n"), std::string::npos) << schema;
        EXPECT_NE(schema.find("CharacterSet=" + std::string(c.characterSet) + "\r\n"), std::string::npos) << schema;
    }
}

TEST_F(ImportTest, AnExcelWorkbookListsItsSheetsAndImportsTheChosenOne)
{
    const std::string copy = CopyXlsFixture();
    StoreMapping({{"hbname", "姓名"}, {"hbphone", "电话"}, {"hbzip", "邮编"}, {"hnote1", "日期"}});
    StartDesk();
    // A stale column list, to show that opening an .xls clears it.
    state_.WorkbookColumns = {"stale"};
    desk::import::OpenWorkbook(*window_, copy);
    const QComboBox* sheets = window_->Controls().sheets;
    ASSERT_EQ(sheets->count(), 2);
    EXPECT_EQ(sheets->itemText(0), QString::fromUtf8("订单$"));
    EXPECT_EQ(sheets->itemText(1), QString::fromUtf8("My Sheet$"));
    // The sheets are listed in workbook order, and the first one is chosen.
    EXPECT_EQ(sheets->currentIndex(), 0);
    EXPECT_TRUE(state_.WorkbookColumns.empty());
    EXPECT_FALSE(state_.WorkbookConnection().IsOpen());

    Click("按钮_刷新显示");
    EXPECT_TRUE(Messages().empty());
    const std::vector<StoredOrder> orders = Orders();
    ASSERT_EQ(Names(orders), (std::vector<std::string>{"张三", "李四"}));
    EXPECT_EQ(Column(orders[0].hid, "hbphone"), "13800138000");
    EXPECT_EQ(Column(orders[0].hid, "hbzip"), "01234");
    EXPECT_EQ(Column(orders[0].hid, "hnote1"), "2024-01-05") << "a date cell gives its date";
    // With no copies column mapped, each row gives one copy.
    EXPECT_EQ(orders[1].hpnum, 1) << "an unmapped copies column gives one copy";
    EXPECT_FALSE(state_.WorkbookConnection().IsOpen());

    // A sheet that has gone gives no rows, and nothing is shown.
    window_->Controls().sheets->setItemText(0, QString::fromUtf8("已删除$"));
    Click("按钮_刷新显示");
    EXPECT_EQ(Orders().size(), 2u);
    EXPECT_TRUE(Messages().empty());
}

// A workbook of another program: copies from formulas, 19-digit order numbers kept
// to the digit (the .xls holds doubles: their exact digits), dates with and without
// a time of day, a name in a merged cell.
TEST_F(ImportTest, FormulaResultsLongNumbersAndDatesOfAnXlsImportAsTheFileHoldsThem)
{
    const std::string copy = CopyXlsFixture("formulas_dates_sheets.xls");
    StoreMapping({{"hbname", "姓名"},
                  {"hbaddress", "地址"},
                  {"hpnum", "份数"},
                  {"onlykey", "单号"},
                  {"hnote1", "下单日"},
                  {"hgoods", "发货时间"},
                  {"hbmobile", "手机"}});
    StartDesk();
    desk::import::OpenWorkbook(*window_, copy);
    Click("按钮_刷新显示");
    EXPECT_TRUE(Messages().empty());
    const std::vector<StoredOrder> orders = Orders();
    ASSERT_EQ(Names(orders), (std::vector<std::string>{"张三", "李四", "王五"}));
    // Row i of this table holds what order i is expected to store; an empty string means the field
    // stays empty.
    const struct {
        int copies;
        const char* key;
        const char* note;
        const char* goods;
        const char* mobile;
    } expected[] = {
        {2, "1234567890123456800", "2024-01-05", "2024-02-29 12:30:00", "13800138000"},
        {6, "6228480402564891000", "2024-12-31", "", "13900139000"},
        {5, "K3", "", "", "100000000000000000000"},
    };
    for (size_t i = 0; i < orders.size(); ++i) {
        EXPECT_EQ(orders[i].hpnum, expected[i].copies) << i;
        EXPECT_EQ(orders[i].hkey, expected[i].key) << i;
        EXPECT_EQ(Column(orders[i].hid, "hnote1"), expected[i].note) << i;
        EXPECT_EQ(Column(orders[i].hid, "hgoods"), expected[i].goods) << i;
        EXPECT_EQ(Column(orders[i].hid, "hbmobile"), expected[i].mobile) << i;
    }
    EXPECT_EQ(Column(orders[0].hid, "hbaddress"), "北京路1号");
}

// The workbook tests' .xlsx writer, used here outside a test of its own.
class XlsxWriter : public workbook_test::WorkbookFixture {
public:
    using WorkbookFixture::WriteXlsx;
    // testing::Test declares TestBody pure virtual, so this empty override lets the fixture be
    // created here just for WriteXlsx.
    void TestBody() override {}
};

TEST_F(ImportTest, AnXlsxWorkbookOffersItsColumnsAndImportsUpToABlankRow)
{
    const char* const rows =
        "<row r=\"1\"><c t=\"inlineStr\"><is><t>姓名</t></is></c><c t=\"inlineStr\"><is><t>份数</t></is></c>"
        "<c t=\"inlineStr\"><is><t>单号</t></is></c><c t=\"inlineStr\"><is><t>备注</t></is></c></row>"
        "<row r=\"2\"><c t=\"inlineStr\"><is><t>张三</t></is></c><c><v>3</v></c>"
        "<c t=\"inlineStr\"><is><t xml:space=\"preserve\"> K1 </t></is></c>"
        "<c t=\"inlineStr\"><is><t>a\u00a0b</t></is></c></row>"
        "<row r=\"4\"><c t=\"inlineStr\"><is><t>李四</t></is></c><c><v>1</v></c></row>";
    XlsxWriter writer;
    const std::string path = platform::Utf8ToGbk(writer.WriteXlsx("订单.xlsx", {{"订单", rows}}));
    StoreMapping({{"hbname", "姓名"}, {"hpnum", "份数"}, {"onlykey", "单号"}, {"hnote1", "备注"}});
    StartDesk();
    desk::import::OpenWorkbook(*window_, path);
    // The sheet list names the sheet with a $ appended.
    EXPECT_EQ(desk::forms::ControlText(*window_->Controls().sheets), platform::Utf8ToGbk("订单$"));

    {
        // The window sits in its own scope, so it is destroyed before the import below. It must
        // offer the four header cells in column order.
        desk::import::FieldMappingWindow mapping(*window_);
        ASSERT_TRUE(mapping.OnCreated());
        ASSERT_EQ(mapping.Box(desk::import::kNameFieldIndex)->count(), 4);
        EXPECT_EQ(mapping.Box(desk::import::kNameFieldIndex)->itemText(3), QString::fromUtf8("备注"));
    }

    // The blank third row ends the run; the row before it stays.
    Click("按钮_刷新显示");
    const std::vector<StoredOrder> orders = Orders();
    ASSERT_EQ(Names(orders), std::vector<std::string>{"张三"});
    EXPECT_EQ(orders[0].hpnum, 3) << "a number cell";
    EXPECT_EQ(orders[0].hkey, "K1");
    EXPECT_EQ(Column(orders[0].hid, "hnote1"), "a b") << "a no-break space becomes a space";
    EXPECT_TRUE(Messages().empty());
}

TEST_F(ImportTest, EveryCharacterOfAWorkbookReachesTheRow)
{
    // Builds one inline-string cell around the text.
    const auto cell = [](const std::string& text) { return "<c t=\"inlineStr\"><is><t>" + text + "</t></is></c>"; };
    std::vector<std::string> lines = {"姓名,地址"};
    std::string rows = "<row r=\"1\">" + cell("姓名") + cell("地址") + "</row>";
    std::vector<std::string> expected;
    for (const std::string& text : testing_support::kRoundTripTexts) {
        lines.push_back(text + "," + text + "路");
        // The row number is the line count after the push, so the header is row 1 and the first
        // text is row 2. The .xlsx rows therefore have no gap, which would otherwise end the run.
        rows += "<row r=\"" + std::to_string(lines.size()) + "\">" + cell(text) + cell(text + "路") + "</row>";
        expected.push_back(text + "/" + text + "路");
    }
    XlsxWriter writer;
    const std::string xlsx = platform::Utf8ToGbk(writer.WriteXlsx("订单.xlsx", {{"订单", rows}}));
    StoreMapping({{"hbname", "姓名"}, {"hbaddress", "地址"}});
    StartDesk();
    // The same texts pass through a CSV file and an .xlsx, and each must give the same stored
    // pairs.
    for (const std::string& path : {WriteCsv("orders.csv", lines), xlsx}) {
        SCOPED_TRACE(path);
        Sql("DELETE FROM bpt");
        desk::import::OpenWorkbook(*window_, path);
        Click("按钮_刷新显示");
        std::vector<std::string> stored;
        for (const StoredOrder& order : Orders()) {
            stored.push_back(order.hbname + "/" + order.hbaddress);
        }
        EXPECT_EQ(stored, expected);
    }
}

// Order numbers of 16 to 20 digits written as number cells, as a script's writer
// stores them, differ only in their last digits: every order arrives, with its key as
// written; mobile and 15-digit numbers keep their form.
TEST_F(ImportTest, LongNumberCellsOfAnXlsxKeepEveryDigitAndEveryOrder)
{
    // Six keys of 16 to 20 digits. The fourth and fifth differ only in their last digit; if both
    // read alike, the second would be skipped as a repeat.
    const char* const keys[] = {"1234567890123456",    "12345678901234567",   "123456789012345678",
                                "1234567890123456789", "1234567890123456788", "12345678901234567890"};
    std::string rows =
        "<row r=\"1\"><c t=\"inlineStr\"><is><t>姓名</t></is></c><c t=\"inlineStr\"><is><t>单号</t>"
        "</is></c><c t=\"inlineStr\"><is><t>手机</t></is></c><c t=\"inlineStr\"><is><t>编号</t></is></c></row>";
    for (size_t i = 0; i < std::size(keys); ++i) {
        const std::string r = std::to_string(i + 2);
        // Each row is named from its row number. The mobile and the 15-digit number are number
        // cells too.
        rows += "<row r=\"" + r + "\"><c t=\"inlineStr\"><is><t>客" + r + "</t></is></c><c><v>" + keys[i] +
                "</v></c><c><v>13800138000</v></c><c><v>123456789012345</v></c></row>";
    }
    XlsxWriter writer;
    const std::string path = platform::Utf8ToGbk(writer.WriteXlsx("long.xlsx", {{"订单", rows}}));
    StoreMapping({{"hbname", "姓名"}, {"onlykey", "单号"}, {"hbmobile", "手机"}, {"hpno", "编号"}});
    StartDesk();
    desk::import::OpenWorkbook(*window_, path);
    Click("按钮_刷新显示");
    EXPECT_TRUE(Messages().empty());
    const std::vector<StoredOrder> orders = Orders();
    ASSERT_EQ(orders.size(), std::size(keys));
    for (size_t i = 0; i < orders.size(); ++i) {
        EXPECT_EQ(orders[i].hkey, keys[i]);
        EXPECT_EQ(Column(orders[i].hid, "hbmobile"), "13800138000");
        EXPECT_EQ(Column(orders[i].hid, "hpno"), "123456789012345");
    }
}

// A time of day arrives without a date; in a column of dates where some have a time
// of day, a date at midnight arrives with its time like the others; a column of
// dates alone arrives as dates.
TEST_F(ImportTest, TimesAndDateTimesOfAnXlsxArriveInTheFormOfTheirColumn)
{
    std::string rows =
        "<row r=\"1\"><c t=\"inlineStr\"><is><t>姓名</t></is></c><c t=\"inlineStr\"><is><t>时间</t></is></c>"
        "<c t=\"inlineStr\"><is><t>发货</t></is></c><c t=\"inlineStr\"><is><t>日期</t></is></c></row>"
        "<row r=\"2\"><c t=\"inlineStr\"><is><t>甲</t></is></c><c s=\"3\"><v>0.604166666666667</v></c>"
        "<c s=\"1\"><v>45296</v></c><c s=\"1\"><v>45296</v></c></row>"
        "<row r=\"3\"><c t=\"inlineStr\"><is><t>乙</t></is></c><c s=\"3\"><v>0</v></c>"
        "<c s=\"1\"><v>45297.75</v></c><c s=\"1\"><v>45297</v></c></row>";
    XlsxWriter writer;
    const std::string path = platform::Utf8ToGbk(writer.WriteXlsx("times.xlsx", {{"订单", rows}}));
    StoreMapping({{"hbname", "姓名"}, {"hnote1", "时间"}, {"hgoods", "发货"}, {"hbaddress", "日期"}});
    StartDesk();
    desk::import::OpenWorkbook(*window_, path);
    Click("按钮_刷新显示");
    EXPECT_TRUE(Messages().empty());
    const std::vector<StoredOrder> orders = Orders();
    ASSERT_EQ(orders.size(), 2u);
    // Each row lists the time column, the date-time column and the date column. The first row's
    // date-time cell holds a whole day, yet it arrives with a midnight time, because the other
    // cell in its column has a time of day.
    const char* const expected[][3] = {{"14:30:00", "2024-01-05 00:00:00", "2024-01-05"},
                                       {"00:00:00", "2024-01-06 18:00:00", "2024-01-06"}};
    for (size_t i = 0; i < orders.size(); ++i) {
        EXPECT_EQ(Column(orders[i].hid, "hnote1"), expected[i][0]) << i;
        EXPECT_EQ(Column(orders[i].hid, "hgoods"), expected[i][1]) << i;
        EXPECT_EQ(Column(orders[i].hid, "hbaddress"), expected[i][2]) << i;
    }
}

TEST_F(ImportTest, AutoApplyImportsRightAfterTheOpen)
{
    // The missing case comes first because StoreMapping can only add or overwrite a key, never
    // remove it. The "0" case then overwrites the "1".
    struct {
        const char* autoApply;  // nullptr: key not stored
        std::size_t imported;
    } const cases[] = {{nullptr, 0}, {"1", 1}, {"0", 0}};
    StoreMapping(kMapping);
    StartDesk();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.autoApply ? c.autoApply : "missing");
        Sql("DELETE FROM bpt");
        if (c.autoApply) {
            StoreMapping({{"autoapply", c.autoApply}});
        }
        // No click follows, so any order counted here was imported by opening the file alone.
        desk::import::OpenWorkbook(*window_, WriteCsv("auto.csv", {kHeader, "甲,a,1,K,,"}));
        EXPECT_EQ(Orders().size(), c.imported);
    }
}

TEST_F(ImportTest, OtherExtensionsOpenNothingAndShowNothing)
{
    StoreMapping(kMapping);
    StoreMapping({{"autoapply", "1"}});
    StartDesk();
    // The test expects an upper-case .CSV to be passed over, like .txt and a name with no
    // extension: the path is kept, but nothing is imported or shown.
    for (const char* name : {"upper.CSV", "plain.txt", "noextension"}) {
        SCOPED_TRACE(name);
        const std::string path = WriteCsv(name, {kHeader, "甲,a,1,K,,"});
        desk::import::OpenWorkbook(*window_, path);
        EXPECT_EQ(state_.WorkbookPath, path);
        Click("按钮_刷新显示");
        EXPECT_TRUE(Orders().empty());
        EXPECT_TRUE(Messages().empty());
    }
}

TEST_F(ImportTest, AWorkbookThatDoesNotOpenIsForgotten)
{
    StoreMapping(kMapping);
    StartDesk();
    // The sheets and columns of the workbook opened before stay.
    desk::import::OpenWorkbook(*window_, CopyXlsFixture());
    state_.WorkbookColumns = {"kept"};
    const std::string missing = platform::Utf8ToGbk(files_.filePath("missing.xls").toStdString());
    desk::import::OpenWorkbook(*window_, missing);
    // The failed open forgets the path and shows its message, but keeps the earlier sheets and
    // columns.
    EXPECT_EQ(state_.WorkbookPath, "");
    EXPECT_EQ(Messages(), std::vector<std::string>{"文档连接失败!"});
    EXPECT_EQ(window_->Controls().sheets->count(), 2);
    EXPECT_EQ(desk::forms::ControlText(*window_->Controls().sheets), platform::Utf8ToGbk("订单$"));
    EXPECT_EQ(state_.WorkbookColumns, std::vector<std::string>{"kept"});

    // A CSV file has no sheets, whether it opens or not.
    boxes_.boxes.clear();
    desk::import::OpenWorkbook(*window_, platform::Utf8ToGbk(files_.filePath("missing.csv").toStdString()));
    EXPECT_EQ(Messages(), std::vector<std::string>{"文档连接失败!"});
    // After a failed CSV open, the sheet list and the columns are both cleared.
    EXPECT_EQ(window_->Controls().sheets->count(), 0);
    EXPECT_TRUE(state_.WorkbookColumns.empty());

    // A small file that would expand beyond what a workbook may take: the desk says
    // so and goes on.
    boxes_.boxes.clear();
    const char* source = std::getenv("ORDWELL_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    const std::string bomb = files_.filePath("bomb.xlsx").toStdString();
    // A small .xlsx that would expand past the limit a workbook may take. Opening it must fail
    // with the same message as a missing file.
    std::filesystem::copy_file(std::string(source) + "/fuzz/regressions/xlsx/shared_string_20mb.xlsx", bomb);
    desk::import::OpenWorkbook(*window_, platform::Utf8ToGbk(bomb));
    EXPECT_EQ(state_.WorkbookPath, "");
    EXPECT_EQ(Messages(), std::vector<std::string>{"文档连接失败!"});

    // The same in the import: the ticks are dropped, the run is rolled back and the
    // workbook forgotten.
    boxes_.boxes.clear();
    // The path is set directly to a missing file, bypassing the open step, so that the import's
    // own open fails.
    state_.WorkbookPath = missing;
    state_.TickedOrders = {7};
    Click("按钮_刷新显示");
    EXPECT_TRUE(state_.TickedOrders.empty());
    EXPECT_EQ(state_.WorkbookPath, "");
    EXPECT_EQ(Messages(), std::vector<std::string>{"文档连接失败!"});
    EXPECT_TRUE(Orders().empty());
}

// Answers the open dialog that the next click shows: picks path, or cancels when empty.
void AnswerOpenDialog(const QString& path, QString* title, QStringList* filters)
{
    // singleShot(0) runs the lambda once events are processed inside the modal dialog that the
    // next click opens. It captures the path and the two pointers by value, and the strings they
    // point to outlive the click.
    QTimer::singleShot(0, [=] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        // ASSERT inside the lambda returns only from the lambda, so a missing dialog fails the
        // test without answering it.
        ASSERT_NE(dialog, nullptr);
        *title = dialog->windowTitle();
        *filters = dialog->nameFilters();
        if (path.isEmpty()) {
            dialog->reject();
        } else {
            dialog->selectFile(path);
            static_cast<QDialog*>(dialog)->accept();
        }
    });
}

TEST_F(ImportTest, TheOpenButtonChoosesTheFileAndCancelForgetsIt)
{
    StoreMapping(kMapping);
    const std::string path = WriteCsv("chosen.csv", {kHeader, "甲,a,1,K,,"});
    StartDesk();
    QString title;
    QStringList filters;
    // The state's GBK path is converted to UTF-8 before it is handed to Qt.
    AnswerOpenDialog(QString::fromStdString(platform::GbkToUtf8(path)), &title, &filters);
    Click("按钮_打开Excel");
    EXPECT_EQ(state_.WorkbookPath, path);
    EXPECT_EQ(title, QString::fromUtf8("请选择需要导入的Excel文件"));
    ASSERT_EQ(filters.size(), 1);
    // One filter is expected, naming both .xls and .csv patterns.
    EXPECT_TRUE(filters[0].contains("*.xls") && filters[0].contains("*.csv")) << filters[0].toStdString();
    EXPECT_EQ(state_.WorkbookColumns.size(), 6u);
    // A CSV file lists no sheets.
    EXPECT_EQ(window_->Controls().sheets->count(), 0);

    AnswerOpenDialog(QString(), &title, &filters);
    Click("按钮_打开Excel");
    // Cancelling forgets the chosen file, so the refresh after it imports nothing and says
    // nothing.
    EXPECT_EQ(state_.WorkbookPath, "");
    Click("按钮_刷新显示");
    EXPECT_TRUE(Orders().empty());
    EXPECT_TRUE(Messages().empty());
}

}  // namespace
