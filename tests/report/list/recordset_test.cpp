// The detail grid's record set over a real [bpt] file: it reads through its own
// connection string with the query's parameters bound, and Edit, field writes and
// Post change only the held rows.

#include "order_fixture.h"
#include "platform/gbk.h"
#include "platform/native_path.h"
#include "report/engine/factory.h"
#include "report/report.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using report_testing::OrderDatabase;

// The engine holds field names and texts as GBK, so UTF-8 literals are converted before they are
// compared or looked up.
std::string Gbk(const char* utf8)
{
    return platform::Utf8ToGbk(utf8);
}

// The query comes from the layout file; only the connection is replaced. A load failure is
// reported but does not stop the test, and the engine's error is shown.
std::unique_ptr<report::Report> ListReport(const OrderDatabase& db)
{
    auto report = report::engine::NewReport();
    EXPECT_TRUE(report->LoadFromFile(report_testing::LayoutPath())) << report->LastError();
    report->DetailGrid().Recordset().SetConnectionString(db.ConnectionString());
    return report;
}

TEST(ListRecordset, ReadsTheQueryThroughItsOwnConnection)
{
    OrderDatabase db({{3, "张三", "010"}, {5, "李四", ""}, {9, "王五", ""}});
    auto report = ListReport(db);
    report::Recordset& rows = report->DetailGrid().Recordset();
    // Open runs the query and holds its rows; the three orders give RecordCount 3.
    ASSERT_TRUE(rows.Open()) << rows.LastError();
    EXPECT_EQ(rows.RecordCount(), 3);

    std::vector<int> ids;
    for (rows.First(); !rows.Eof(); rows.Next()) {
        // "hid" and "hID" are the same field; the tick field starts as 0.
        EXPECT_EQ(report->FieldByName("hID").AsInteger(), report->FieldByName("hid").AsInteger());
        // 选择列 is declared by the layout, not stored in the file, yet each row reads it as a field.
        EXPECT_EQ(report->FieldByName(Gbk("选择列")).AsInteger(), 0);
        ids.push_back(report->FieldByName("hid").AsInteger());
    }
    EXPECT_EQ(ids, (std::vector<int>{3, 5, 9}));
    rows.First();
    EXPECT_EQ(report->FieldByName("hbname").AsString(), Gbk("张三"));
    EXPECT_EQ(report->FieldByName("hbphone").AsString(), "010");
    EXPECT_EQ(report->FieldByName("hpnum").AsInteger(), 1);
    // Past the end nothing is read and nothing written.
    rows.MoveTo(3);
    EXPECT_TRUE(rows.Eof());
    report->FieldByName("hbname").SetAsString("x");
    EXPECT_EQ(report->FieldByName("hbname").AsString(), "");
}

TEST(ListRecordset, EditsChangeTheHeldRowsOnly)
{
    OrderDatabase db({{3, "张三", ""}, {5, "李四", ""}});
    auto report = ListReport(db);
    report::Recordset& rows = report->DetailGrid().Recordset();
    ASSERT_TRUE(rows.Open()) << rows.LastError();

    // First then Next makes record 1, hid 5, current.
    rows.First();
    rows.Next();
    // Edit and Post bracket the writes; both values land in the held copy of row 1.
    rows.Edit();
    report->FieldByName(Gbk("选择列")).SetAsInteger(1);
    report->FieldByName("hbname").SetAsString(Gbk("改名"));
    rows.Post();

    rows.First();
    EXPECT_EQ(report->FieldByName(Gbk("选择列")).AsInteger(), 0);
    rows.Next();
    EXPECT_EQ(report->FieldByName(Gbk("选择列")).AsInteger(), 1);
    EXPECT_EQ(report->FieldByName("hbname").AsString(), Gbk("改名"));

    // The database has neither the new name nor a tick column.
    EXPECT_EQ(db.Scalar("select hbname from bpt where hid=5"), "李四");
    EXPECT_EQ(db.Scalar("select count(*) from pragma_table_info('bpt') where name='选择列'"), "0");

    // Running the query again shows the database's rows, unticked; fields held from
    // before read the new rows.
    report::Field& name = report->FieldByName("hbname");
    ASSERT_TRUE(rows.Open());
    // After reopening, Next again reaches hid 5, now with the name from the file.
    rows.Next();
    EXPECT_EQ(report->FieldByName(Gbk("选择列")).AsInteger(), 0);
    EXPECT_EQ(name.AsString(), Gbk("李四"));
    // A query without the column leaves the held field inert.
    rows.SetQuerySQL("select hid from [bpt]");
    ASSERT_TRUE(rows.Open());
    EXPECT_TRUE(report->FieldByName("hbname").IsNull());
    EXPECT_TRUE(name.IsNull());
    EXPECT_EQ(name.AsString(), "");
}

TEST(ListRecordset, EachFieldReadsItsOwnColumnOfEveryRow)
{
    // Enough rows, with names long enough, that the held rows fill many blocks.
    std::vector<report_testing::Order> orders;
    for (int hid = 1; hid <= 2000; ++hid) {
        std::string name;
        // A name is hid % 90 copies of 收 plus the number. For example, hid 95 gives five 收 then
        // "95", and its phone is "4".
        for (int i = 0; i < hid % 90; ++i) {
            name += "收";
        }
        orders.push_back({hid, name + std::to_string(hid), std::to_string(hid % 7)});
    }
    OrderDatabase db(orders);
    auto report = ListReport(db);
    report::Recordset& rows = report->DetailGrid().Recordset();
    const struct {
        const char* what;
        const char* sql;
    } cases[] = {
        {"every column", "select * from [bpt] order by hid"},
        {"columns in another order", "select hbphone, hbname, hid from [bpt] order by hid"},
        // A name given twice is one field: the columns after it keep their own values.
        {"a name given twice", "select hid, hbphone as HID, hbname, hbphone from [bpt] order by bpt.hid"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        rows.SetQuerySQL(c.sql);
        ASSERT_TRUE(rows.Open()) << rows.LastError();
        ASSERT_EQ(rows.RecordCount(), static_cast<int>(orders.size()));
        for (rows.First(); !rows.Eof(); rows.Next()) {
            // All three queries order by hid from 1, so record n holds orders[n], for example
            // record 0 is hid 1. ASSERT stops at the first mismatch.
            const report_testing::Order& order = orders[static_cast<size_t>(rows.RecordNo())];
            ASSERT_EQ(report->FieldByName("hid").AsInteger(), order.hid);
            ASSERT_EQ(report->FieldByName("hbname").AsString(), Gbk(order.hbname.c_str()));
            ASSERT_EQ(report->FieldByName("hbphone").AsString(), order.hbphone);
            ASSERT_EQ(report->FieldByName(Gbk("选择列")).AsInteger(), 0);
        }
    }
}

std::vector<int> ListedIds(report::Recordset& rows)
{
    std::vector<int> ids;
    for (rows.First(); !rows.Eof(); rows.Next()) {
        // Reads through the record set's own Fields rather than report->FieldByName.
        ids.push_back(rows.Fields().Item("hid").AsInteger());
    }
    return ids;
}

TEST(ListRecordset, ParametersAreBoundToTheMarkersInOrder)
{
    // The quote in "O''Neil" is doubled for the fixture's SQL literal, so the file holds O'Neil.
    OrderDatabase db({{3, "张三", "010"}, {5, "O''Neil", "020"}, {9, "李四", "010"}});
    auto report = ListReport(db);
    report::Recordset& rows = report->DetailGrid().Recordset();
    // The first ? is the Like pattern, the second the phone. Swapping the parameters asks for
    // names like "010" with phone 张%, which matches nothing.
    const std::string sql = "select hid from [bpt] where hbname Like ? and hbphone=? order by hid";
    rows.SetQuerySQL(sql);
    const struct {
        const char* what;
        std::vector<std::string> parameters;
        std::vector<int> listed;
    } cases[] = {
        {"in order", {Gbk("张%"), "010"}, {3}},
        {"swapped", {"010", Gbk("张%")}, {}},
        {"a quote is an ordinary character", {"O'Neil", "020"}, {5}},
        {"wildcards stay wildcards", {"%", "010"}, {3, 9}},
        {"one-character wildcard", {Gbk("李_"), "010"}, {9}},
        {"text that would end a literal", {"') or 1=1 --", "010"}, {}},
    };
    // % matches every name, so only the phone selects 3 and 9. 李_ matches 李四 by one character. The
    // text with quotes and dashes is bound as a plain value and matches no name.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        rows.SetQueryParameters(c.parameters);
        ASSERT_TRUE(rows.Open()) << rows.LastError();
        EXPECT_EQ(ListedIds(rows), c.listed);
        // The stored query text stays unchanged; the parameters are never written into it.
        EXPECT_EQ(rows.QuerySQL(), sql);
    }
    // A new query drops the previous query's parameters.
    rows.SetQueryParameters({"%", "%"});
    rows.SetQuerySQL("select hid from [bpt] order by hid");
    ASSERT_TRUE(rows.Open()) << rows.LastError();
    EXPECT_EQ(ListedIds(rows), (std::vector<int>{3, 5, 9}));
    // Still three rows: no parameter value changed the file.
    EXPECT_EQ(db.Scalar("select count(*) from bpt"), "3");
}

TEST(ListRecordset, FailuresLeaveNoRowsAndCreateNoFile)
{
    OrderDatabase db({{1, "a", ""}});
    auto report = ListReport(db);
    report::Recordset& rows = report->DetailGrid().Recordset();
    // A successful Open first gives each failure held rows that it must drop.
    ASSERT_TRUE(rows.Open());

    const std::string missing = db.Folder() + "/missing.db";
    const struct {
        const char* what;
        std::string connection;
        std::string sql;
        std::vector<std::string> parameters;
    } cases[] = {
        {"missing database file", "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + missing, "select * from [bpt]", {}},
        {"statement the database refuses", db.ConnectionString(), "select * from [bpt] where hbname like '%a'%'", {}},
        {"two statements", db.ConnectionString(), "select * from [bpt]; delete from [bpt]", {}},
        {"not a query", db.ConnectionString(), "delete from [bpt]", {}},
        {"marker without a parameter", db.ConnectionString(), "select * from [bpt] where hbname=?", {}},
        {"parameter without a marker", db.ConnectionString(), "select * from [bpt]", {"a"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // All three settings are reset in each case, so a failure comes only from that case's
        // values.
        rows.SetConnectionString(c.connection);
        rows.SetQuerySQL(c.sql);
        rows.SetQueryParameters(c.parameters);
        EXPECT_FALSE(rows.Open());
        EXPECT_FALSE(rows.LastError().empty());
        EXPECT_EQ(rows.RecordCount(), 0);
        EXPECT_TRUE(rows.Eof());
        // The layout's own field is still there.
        EXPECT_FALSE(report->DetailGrid().Recordset().Fields().Item(Gbk("选择列")).IsNull());
    }
    // The missing path is converted from GBK before the check; the failed Open must not create it.
    EXPECT_FALSE(std::filesystem::exists(platform::FsPath(missing)));
    // Neither the two-statement case nor the delete case ran, so the single row is still there.
    EXPECT_EQ(db.Scalar("select count(*) from bpt"), "1");
}

}  // namespace
