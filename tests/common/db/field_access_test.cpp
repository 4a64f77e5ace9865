/*
 * Exercises AdoRecordset field access over a scratch table whose untyped column v keeps the kind
 * of each bound value. It covers strict and defaulting getters, text for numbers and dates, GBK
 * text stored as UTF-8, names whose bytes contain a bracket, date parts, and field metadata on the
 * shipped orders table. The fixture opens connection_ on the scratch file through a connection
 * string and binds rs_ to it, and Row refills the table with one row before each read, so every
 * case reads one fresh record.
 */
#include "db_fixture.h"

#include "platform/gbk.h"

#include <cmath>

namespace db_test {
namespace {

class FieldAccess : public DbFixture {
protected:
    void SetUp() override
    {
        DbFixture::SetUp();
        // An untyped column keeps each value's own kind.
        ASSERT_TRUE(connection_.OpenConnectionString(
            "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" +
            MakeDatabase("values.db", "CREATE TABLE t (id INTEGER PRIMARY KEY, v, d DATETIME);")));
        // The recordset must be bound to the connection before any Open.
        ASSERT_TRUE(rs_.SetConnection(connection_));
    }

    // Opens the table on one row holding v.
    void Row(const common::db::AdoValue& v)
    {
        // Emptying the table first means it always holds exactly one row, with id 1.
        ASSERT_TRUE(connection_.Execute("DELETE FROM t"));
        ASSERT_TRUE(connection_.Execute("INSERT INTO t (id, v) VALUES (1, ?)", {v}));
        ASSERT_TRUE(rs_.Open("select * from t"));
    }

    common::db::AdoConnection connection_;
    common::db::AdoRecordset rs_;
};

// GBK bytes of a Chinese word, used both as stored text and as input to the bytes getter.
const std::string kChinese = platform::Utf8ToGbk("订单");

TEST_F(FieldAccess, GettersConvertAndDefault)
{
    struct Case {
        const char* what;
        common::db::AdoValue stored;
        const char* field;
        bool textOk;
        std::string text;
        bool intOk;
        int number;
        bool bytesOk;
        common::db::AdoBytes bytes;
    };
    // A missing field fails the strict getters and leaves empty outputs, and the OrEmpty/OrZero
    // forms succeed with the same outputs. NULL succeeds with empty values. Numbers truncate
    // toward zero (12.9 gives 12, -12.9 gives -12) and clamp at the int maximum. Text gives no
    // int, and "V" finds v regardless of case.
    const Case cases[] = {
        {"missing field", common::db::AdoValue(1), "nope", false, "", false, 0, false, {}},
        {"NULL", common::db::AdoValue::Null(), "v", true, "", true, 0, true, {}},
        {"12.9", common::db::AdoValue(12.9), "v", true, "12.9", true, 12, false, {}},
        {"-12.9", common::db::AdoValue(-12.9), "v", true, "-12.9", true, -12, false, {}},
        {"abc", common::db::AdoValue("abc"), "V", true, "abc", false, 0, true, {'a', 0, 'b', 0, 'c', 0}},
        {"Chinese text", common::db::AdoValue(kChinese), "v", true, kChinese, false, 0, true, {0xA2, 0x8B, 0x55, 0x53}},
        {"big number", common::db::AdoValue(13800138000.0), "v", true, "13800138000", true, 2147483647, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Row(c.stored);
        // Presetting the output shows that each getter overwrites it, including on failure.
        std::string text = "stale";
        EXPECT_EQ(rs_.GetFieldText(c.field, text), c.textOk);
        EXPECT_EQ(text, c.text);
        text = "stale";
        EXPECT_TRUE(rs_.FieldTextOrEmpty(c.field, text));
        EXPECT_EQ(text, c.text);

        int number = 99;
        EXPECT_EQ(rs_.GetFieldInt(c.field, number), c.intOk);
        EXPECT_EQ(number, c.number);
        number = 99;
        EXPECT_TRUE(rs_.FieldIntOrZero(c.field, number));
        EXPECT_EQ(number, c.number);

        // A one-byte preset that each call must replace.
        common::db::AdoBytes bytes{1};
        EXPECT_EQ(rs_.GetFieldBytes(c.field, bytes), c.bytesOk);
        EXPECT_EQ(bytes, c.bytes);
        bytes = {1};
        EXPECT_TRUE(rs_.FieldBytesOrEmpty(c.field, bytes));
        EXPECT_EQ(bytes, c.bytes);
    }
}

TEST_F(FieldAccess, NumbersReadAsTextTheWayWindowsPrintsThem)
{
    // Doubles print with at most fifteen significant digits, so 0.1 + 0.2 becomes 0.3, and large
    // or small values take an exponent with a sign and at least two digits.
    const std::pair<double, const char*> cases[] = {
        {1.5, "1.5"}, {1e20, "1E+20"}, {1e-7, "1E-07"}, {0.1 + 0.2, "0.3"}, {123456789012345.0, "123456789012345"},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(common::db::AdoValue(value).ToText(), text);
    }
    // True prints as -1.
    EXPECT_EQ(common::db::AdoValue(true).ToText(), "-1");
    EXPECT_EQ(common::db::AdoValue::Date(43905.354166666664).ToText(), "2020/3/15 8:30:00");
    // A whole-day value prints the date with no time.
    EXPECT_EQ(common::db::AdoValue::Date(43905).ToText(), "2020/3/15");
    // Blanks around the digits are trimmed before the conversion to int; empty text has no number.
    EXPECT_EQ(common::db::AdoValue(" 42 ").ToInt32(), 42);
    EXPECT_EQ(common::db::AdoValue("").ToDouble(), std::nullopt);
}

TEST_F(FieldAccess, GbkTextRoundTripsThroughTheDatabase)
{
    const std::string name = platform::Utf8ToGbk("张三·收件人【测试】");
    Row(common::db::AdoValue(name));
    EXPECT_EQ(rs_.FieldValue("v").Text(), name);
    // Stored as UTF-8 inside the database.
    EXPECT_EQ(connection_.QueryNumber("select length(v) from t", 0), 10);
    ASSERT_TRUE(rs_.SetFieldText("v", kChinese));
    ASSERT_TRUE(rs_.Update());
    EXPECT_EQ(connection_.QueryText("select v from t where v=" + common::db::SqlQuote(kChinese), 0), kChinese);
    // The placeholder gets no value, so the query fails and QueryText gives "".
    EXPECT_EQ(connection_.QueryText("select count(*) from t where v like ?", 0), "");  // a missing value fails
}

TEST_F(FieldAccess, ChineseNamesWithBracketTrailBytes)
{
    // The second character's trail byte is "]" (0x5D): statements are rewritten only
    // after their conversion to UTF-8, so the bracket inside it closes nothing.
    const std::string table = platform::Utf8ToGbk("表乚");
    const std::string column = platform::Utf8ToGbk("名字");
    ASSERT_EQ(table.substr(3), "]");
    ASSERT_TRUE(connection_.Execute("CREATE TABLE [" + table + "] ([" + column + "] TEXT)"));
    for (const char* value : {"a", "b", "c"}) {
        ASSERT_TRUE(connection_.Execute("INSERT INTO [" + table + "] VALUES (?)", {common::db::AdoValue(value)}));
    }
    // TOP 2 becomes LIMIT 2, and the bracket byte inside the table name does not end the bracketed
    // name.
    ASSERT_TRUE(rs_.Open("select top 2 [" + column + "] from [" + table + "] order by 1 desc"));
    EXPECT_EQ(rs_.RecordCount(), 2);
    EXPECT_EQ(rs_.FieldName(0), column);
    std::string text;
    EXPECT_TRUE(rs_.GetFieldText(column, text));
    EXPECT_EQ(text, "c");
}

TEST_F(FieldAccess, DateTimePartsAndMissingDefault)
{
    ASSERT_TRUE(connection_.Execute("INSERT INTO t (id) VALUES (1)"));
    ASSERT_TRUE(rs_.Open("select * from t"));
    const double when = 43905.354166666664;  // 2020-03-15 08:30:00
    struct Case {
        std::optional<int> part;
        double written;
    };
    // No part and part 0 write the full value. Part 1 keeps only the whole day (43905), and part 2
    // keeps only the time of day, placed on day 36526.
    const Case cases[] = {{std::nullopt, when}, {0, when}, {1, 43905.0}, {2, 36526.354166666664}};
    for (const Case& c : cases) {
        ASSERT_TRUE(rs_.SetFieldDateTime("d", when, c.part));
        ASSERT_TRUE(rs_.Update());
        double read = 0;
        EXPECT_TRUE(rs_.GetFieldDateTime("d", read));
        EXPECT_NEAR(read, c.written, 1e-9);
        // The d column reads back with type 7 after every write.
        EXPECT_EQ(rs_.FieldType("d"), 7);
    }
    double read = 0;
    // The defaulting form succeeds for a missing field and writes a fixed value chosen by the
    // part; the strict form fails and writes 0.
    EXPECT_TRUE(rs_.FieldDateTimeOrZero("nope", read, 2));
    EXPECT_EQ(read, -657434.0);
    EXPECT_FALSE(rs_.GetFieldDateTime("nope", read));
    EXPECT_EQ(read, 0);
    // Before 1899-12-30 the fraction is still the time of day.
    EXPECT_NEAR(platform::ado::DateTimePart(-1.25, 1), -1.0, 1e-12);
    EXPECT_NEAR(platform::ado::DateTimePart(-1.25, 2), 36526.25, 1e-12);
}

TEST_F(FieldAccess, FieldInformation)
{
    common::db::AdoConnection orders;
    OpenOrders(orders);
    ASSERT_TRUE(orders.Execute("INSERT INTO [bpt] (hbname, hpnum) VALUES ('ab', 2)"));
    common::db::AdoRecordset rs;
    ASSERT_TRUE(rs.SetConnection(orders));
    ASSERT_TRUE(rs.Open("select hid, hbname from [bpt]"));
    // Names come joined, each followed by a comma.
    EXPECT_EQ(rs.FieldNames(), "hid,hbname,");
    EXPECT_EQ(rs.FieldCount(), 2);
    EXPECT_EQ(rs.FieldIndex("hbname"), 1);
    // FieldIndex matches exact case only, while IsFieldMissing matches names regardless of case.
    EXPECT_EQ(rs.FieldIndex("HID"), -1);
    EXPECT_FALSE(rs.IsFieldMissing("HID"));
    EXPECT_TRUE(rs.IsFieldMissing("nope"));
    // Index 2 lies past the two selected fields.
    EXPECT_TRUE(rs.IsFieldMissing(std::nullopt, 2));
    EXPECT_FALSE(rs.IsFieldMissing());
    EXPECT_EQ(rs.FieldName(1), "hbname");
    // An index out of range gives an empty name.
    EXPECT_EQ(rs.FieldName(5), "");
    EXPECT_EQ(rs.FieldValue().ToInt32(), 1);  // neither name nor index: the first field
    EXPECT_EQ(rs.FieldValue(std::nullopt, 1).Text(), "ab");

    // FieldInfo finds the field regardless of case and reports its stored name, "hid".
    const common::db::FieldDefinition id = rs.FieldInfo("HID");
    EXPECT_EQ(id.name, "hid");
    EXPECT_EQ(id.type, 3);
    EXPECT_EQ(id.definedSize, 4);
    EXPECT_EQ(id.defaultValue, "");
    EXPECT_EQ(id.primaryKey, 0);
    EXPECT_EQ(rs.FieldType("hbname"), 202);
    // The actual size is the length of the stored text "ab".
    EXPECT_EQ(rs.FieldActualSize("hbname"), 2);
    EXPECT_NE(rs.FieldAttributes("hbname") & 0x20, 0);  // nullable
    EXPECT_EQ(rs.FieldInfo("nope").name, "");
    EXPECT_EQ(rs.FieldType("nope"), 0);

    common::db::AdoValue value(5);
    // A failed read clears the value it was given.
    EXPECT_FALSE(rs.GetFieldValue("nope", std::nullopt, value));
    EXPECT_TRUE(value.IsEmpty());
    EXPECT_FALSE(rs.SetFieldValue("nope", std::nullopt, common::db::AdoValue(1)));
    // The integer 7 is written into the text column hbname by index, and it reads back as "7".
    EXPECT_TRUE(rs.SetFieldValue(std::nullopt, 1, common::db::AdoValue(7)));
    EXPECT_TRUE(rs.Update());
    EXPECT_EQ(orders.QueryText("select hbname from [bpt]", 0), "7");
}

}  // namespace
}  // namespace db_test
