// What workbook cells read as: escaped characters of .xlsx texts, times of day and
// the digits of whole numbers beyond a double's precision.

#include "workbook_fixture.h"

#include "platform/ado/workbook_data.h"

namespace workbook_test {
namespace {

using Lines = std::vector<std::string>;
using platform::ado::DateForm;

class CellValuesTest : public WorkbookFixture {};

// "_xHHHH_" is one UTF-16 code unit in shared, inline and formula texts: a carriage
// return written by a script's writer, an escaped underscore that keeps a literal
// "_x0041_", a character beyond the first plane as a pair; anything else stays.
TEST_F(CellValuesTest, XlsxTextEscapesReadAsTheirCharacters)
{
    const struct {
        const char* written;
        const char* read;
    } cases[] = {
        {"北京市_x000D_\n朝阳区", "北京市\r\n朝阳区"},
        {"_x005F_x0041_", "_x0041_"},
        {"_xD83D__xDE00_ a_x004a_", "😀 aJ"},
        {"_x41_ _x00G1_ _xD83D_x", "_x41_ _x00G1_ \uFFFDx"},
    };
    std::vector<std::string> strings;
    std::string rows =
        "<row><c t=\"inlineStr\"><is><t>s</t></is></c><c t=\"inlineStr\"><is><t>i</t></is></c>"
        "<c t=\"inlineStr\"><is><t>f</t></is></c></row>";
    Lines expected = {"s|i|f"};
    for (const auto& c : cases) {
        const std::string index = std::to_string(strings.size());
        strings.push_back(std::string("<t xml:space=\"preserve\">") + c.written + "</t>");
        rows += "<row><c t=\"s\"><v>" + index + "</v></c><c t=\"inlineStr\"><is><r><t xml:space=\"preserve\">" +
                c.written + "</t></r></is></c><c t=\"str\"><f>A1</f><v>" + c.written + "</v></c></row>";
        expected.push_back(Gbk(std::string(c.read) + "|" + c.read + "|" + c.read));
    }
    // A row without cells after the last: nothing to read.
    rows += "<row r=\"20\" ht=\"15\" customHeight=\"1\"/><row r=\"21\"><c r=\"A21\" t=\"e\"><v>#N/A</v></c></row>";
    common::db::AdoConnection connection;
    ASSERT_TRUE(connection.OpenExcel2007(WriteXlsx("escapes.xlsx", {{"S", rows}}, strings), 0, true))
        << connection.LastError();
    EXPECT_EQ(Rows(connection, "select * from [S$]"), expected);
}

// A number in a time format below one day is a time of day, in either date system;
// with a date it stays a date and time. A column of dates where some have a time of
// day holds dates with times, in which midnight shows its time too.
TEST_F(CellValuesTest, TimeOnlyCellsReadAsTimesOfDayAndDateTimesKeepTheirForm)
{
    const std::string rows =
        "<row><c t=\"inlineStr\"><is><t>t</t></is></c><c t=\"inlineStr\"><is><t>d</t></is></c>"
        "<c t=\"inlineStr\"><is><t>day</t></is></c></row>"
        "<row><c s=\"3\"><v>0.604166666666667</v></c><c s=\"1\"><v>45296.5</v></c><c s=\"1\"><v>45296</v></c></row>"
        "<row><c s=\"3\"><v>0</v></c><c s=\"1\"><v>45297</v></c><c s=\"1\"><v>45297</v></c></row>";
    for (const bool date1904 : {false, true}) {
        SCOPED_TRACE(date1904);
        common::db::AdoConnection connection;
        ASSERT_TRUE(connection.OpenExcel2007(WriteXlsx("time.xlsx", {{"S", rows}}, {}, date1904), 0, true))
            << connection.LastError();
        EXPECT_EQ(
            Rows(connection, "select * from [S$]"),
            (Lines{"t|d|day", date1904 ? "14:30:00|2028/1/6 12:00:00|2028/1/6" : "14:30:00|2024/1/5 12:00:00|2024/1/5",
                   date1904 ? "1899/12/30|2028/1/7|2028/1/7" : "1899/12/30|2024/1/6|2024/1/6"}));
        common::db::AdoRecordset recordset;
        recordset.SetConnectionObject(connection.ComObject());
        ASSERT_TRUE(recordset.Open("select * from [S$]"));
        EXPECT_EQ(recordset.FieldType("t"), 7);
        EXPECT_EQ(recordset.FieldType("d"), 135);
        EXPECT_EQ(recordset.FieldType("day"), 7);
    }

    const struct {
        double days;
        bool withTime;
        const char* text;
    } texts[] = {
        {0.604166666666667, false, "14:30:00"},
        {0, false, "00:00:00"},
        {45296.5, false, "2024-01-05 12:00:00"},
        {45296, false, "2024-01-05"},
        {45296, true, "2024-01-05 00:00:00"},
        {0.5, true, "12:00:00"},
        {1462.604166666667, false, "1904-01-01 14:30:00"},
    };
    for (const auto& t : texts) {
        EXPECT_EQ(platform::ado::DateCellText(t.days, t.withTime), t.text) << t.days;
    }

    const struct {
        const char* code;
        DateForm form;
    } codes[] = {
        {"h:mm", DateForm::Time},
        {"hh:mm:ss AM/PM", DateForm::Time},
        {"[h]:mm:ss", DateForm::Time},
        {"mm:ss", DateForm::Time},
        {"上午/下午h\"时\"mm\"分\"", DateForm::Time},
        {"yyyy-mm-dd hh:mm", DateForm::Date},
        {"m/d/yy", DateForm::Date},
        {"yyyy\"年\"m\"月\"", DateForm::Date},
        {"0.00", DateForm::None},
        {"\"h\"0;[Red]-0", DateForm::None},
        {"[$-804]General", DateForm::None},
    };
    for (const auto& c : codes) {
        EXPECT_EQ(platform::ado::FormOfFormatCode(c.code), c.form) << c.code;
    }
    EXPECT_EQ(platform::ado::FormOfBuiltInFormat(20), DateForm::Time);
    EXPECT_EQ(platform::ado::FormOfBuiltInFormat(22), DateForm::Date);
    EXPECT_EQ(platform::ado::FormOfBuiltInFormat(49), DateForm::None);
}

// Whole numbers of 16 digits or more: digits written as a plain integer stay; a value
// given otherwise (in exponent form, or as a double) shows the shortest digits that
// give the same value, so what the double cannot hold shows as zeros.
TEST_F(CellValuesTest, LongWholeNumbersShowTheShortestDigitsOfTheirValue)
{
    const struct {
        double value;
        const char* literal;
        const char* text;  // nullptr: the usual number form, no digits kept
    } cases[] = {
        {3.456789012345679e+18, "3.456789012345679e+18", "3456789012345679000"},
        {3456789012345678848.0, "", "3456789012345679000"},
        {-3.456789012345679e+18, "-3.456789012345679E+18", "-3456789012345679000"},
        {1234567890123456789.0, "1234567890123456789", "1234567890123456789"},
        {1234567890123456768.0, "", "1234567890123456800"},
        {9007199254740993.0, "", "9007199254740992"},
        {1e20, "1E20", "100000000000000000000"},
        {1234567890123456.0, "1234567890123456", "1234567890123456"},
        {123456789012345.0, "", nullptr},
        {1.5e15 + 0.5, "", nullptr},
    };
    for (const auto& c : cases) {
        const platform::ado::Cell cell = platform::ado::NumberCell(0, c.value, c.literal);
        if (c.text) {
            EXPECT_EQ(cell.Text(), c.text) << c.literal;
        } else {
            EXPECT_FALSE(cell.text) << c.value;
        }
    }
}

}  // namespace
}  // namespace workbook_test
