/*
 * Exercises the record set against a connection to the order table, which the fixture seeds with
 * three rows before binding the shared set. Open sorts a statement by whether it returns columns:
 * a query opens the set, any other statement runs and only reports how many rows it touched, and
 * some forms are refused outright. Once open, the set moves both ways, finds, filters and pages
 * over its rows. Its edits reach the database through the connection, inside the connection's
 * transaction when one is open. A set read back from a saved file keeps its edits to itself.
 */
#include "db_fixture.h"

#include "platform/gbk.h"

#include <filesystem>

namespace db_test {
namespace {

class Recordset : public DbFixture {
protected:
    void SetUp() override
    {
        DbFixture::SetUp();
        OpenOrders(orders_);
        // The rows go in one at a time, so they get ids 1, 2 and 3 in name order, and later tests
        // rely on that (hid=2 is bob, hid=1 is alice).
        for (const char* name : {"alice", "bob", "carol"}) {
            ASSERT_TRUE(orders_.Execute("INSERT INTO [bpt] (hbname, hpnum, hprinted, hkey) VALUES (?, 1, 0, ?)",
                                        {common::db::AdoValue(name), common::db::AdoValue(std::string("k-") + name)}));
        }
        // Binding here lets each test open rs_ at once; a set that is never bound refuses to open,
        // as the first test shows.
        ASSERT_TRUE(rs_.SetConnection(orders_));
    }

    // Walks from the first row to EOF reading each hbname, so it honours any filter and leaves the
    // set at EOF, which NavigatesBothWays checks.
    std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        for (rs_.MoveFirst(); !rs_.IsEof(); rs_.MoveNext()) {
            std::string name;
            rs_.FieldTextOrEmpty("hbname", name);
            names.push_back(name);
        }
        return names;
    }

    common::db::AdoConnection orders_;
    common::db::AdoRecordset rs_;
};

TEST_F(Recordset, OpenClassifiesByWhetherTheStatementReturnsColumns)
{
    // A set that was never opened counts zero affected rows, while an unbound set whose Open
    // failed counts -1, so the two start states differ.
    EXPECT_EQ(common::db::AdoRecordset().RecordsAffected(), 0);
    struct Case {
        const char* source;
        std::optional<int> mode;
        bool result;
        bool open;
        int recordsAffected;
        int recordCount;
    };
    // Each case gives Open's result, whether the set is then open, the affected count (-1 for a
    // query) and the rows held. The word into inside a literal or an alias does not make a query a
    // SELECT INTO, but a real SELECT INTO and two statements joined by a semicolon are refused.
    const Case cases[] = {
        {"select * from [bpt] where hbname like '%into%'", std::nullopt, true, true, -1, 0},
        {"select 'into' as a, hid from [bpt]", std::nullopt, true, true, -1, 3},
        {"  update [bpt] set hpno='1'", std::nullopt, true, false, 3, 0},
        {"\xA1\xA1select * from [bpt]\xA1\xA1 ", 1, true, true, -1, 3},
        {"  SELECT a INTO b FROM c", std::nullopt, false, false, -1, 0},
        {"bpt", 2, true, true, -1, 1},
        {"select * from [bpt]", 0, true, true, -1, 3},
        {"select * from [bpt]", 4, true, true, -1, 3},
        {"select top 2 * from [bpt] order by hid desc", std::nullopt, true, true, -1, 2},
        {"SELECT  Top   1 hid FROM [bpt]", std::nullopt, true, true, -1, 1},
        {"select * from [bpt]; delete from [bpt]", std::nullopt, false, false, -1, 0},
        {"delete from [bpt] where hid=99", std::nullopt, true, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        EXPECT_EQ(rs_.Open(c.source, c.mode), c.result) << rs_.LastError();
        EXPECT_EQ(rs_.IsOpen(), c.open);
        EXPECT_EQ(rs_.RecordsAffected(), c.recordsAffected);
        EXPECT_EQ(rs_.RecordCount(), c.recordCount);
    }
    // Three rows remain: the update only rewrote hpno in all three, the refused pair never ran its
    // delete, and the last delete matched no id.
    EXPECT_EQ(CountRows(orders_, "[bpt]"), 3);

    common::db::AdoRecordset unbound;
    EXPECT_FALSE(unbound.Open("select * from [bpt]"));
    EXPECT_FALSE(unbound.Open("delete from [bpt]"));
    EXPECT_EQ(unbound.RecordsAffected(), -1);
    EXPECT_TRUE(unbound.IsEof());
    EXPECT_TRUE(unbound.IsBof());
}

TEST_F(Recordset, NavigatesBothWays)
{
    ASSERT_TRUE(rs_.Open("select * from [bpt] order by hid"));
    EXPECT_EQ(Names(), (std::vector<std::string>{"alice", "bob", "carol"}));
    EXPECT_TRUE(rs_.IsEof());
    // A step past EOF fails, yet MovePrevious from EOF lands on the last row, carol.
    EXPECT_FALSE(rs_.MoveNext());
    EXPECT_TRUE(rs_.MovePrevious());
    EXPECT_EQ(rs_.FieldValue("hbname").Text(), "carol");
    EXPECT_TRUE(rs_.Move(1));  // from the first record
    // Positions count from 1: one step from alice reaches bob at 2. The two-argument form steps
    // from the current row, so -1 goes from 2 to 1 and then before the first row, while Move(0, 2)
    // comes to carol, the last row.
    EXPECT_EQ(rs_.AbsolutePosition(), 2);
    EXPECT_TRUE(rs_.Move(-1, 0));
    EXPECT_EQ(rs_.AbsolutePosition(), 1);
    EXPECT_TRUE(rs_.Move(-1, 0));
    EXPECT_TRUE(rs_.IsBof());
    EXPECT_FALSE(rs_.MovePrevious());
    EXPECT_TRUE(rs_.Move(0, 2));
    EXPECT_EQ(rs_.FieldValue("hbname").Text(), "carol");
    EXPECT_TRUE(rs_.MoveFirst());
    EXPECT_FALSE(rs_.IsBof());

    // An empty result is at BOF and EOF at once, yet MoveFirst still succeeds; Close works once
    // and a second Close fails.
    ASSERT_TRUE(rs_.Open("select * from [bpt] where hid<0"));
    EXPECT_TRUE(rs_.IsBof());
    EXPECT_TRUE(rs_.IsEof());
    EXPECT_EQ(rs_.RecordCount(), 0);
    EXPECT_TRUE(rs_.MoveFirst());
    EXPECT_TRUE(rs_.Close());
    EXPECT_FALSE(rs_.Close());
}

TEST_F(Recordset, PrintBatchWritesJoinTheTransaction)
{
    // The set's Update joins the connection's transaction: bob's hprinted shows 1 through the
    // connection at once, and the rollback brings it back to 0.
    ASSERT_EQ(orders_.BeginTrans(), 1);
    ASSERT_TRUE(rs_.Open("Select Top 1 * from [bpt] where hID=2"));
    EXPECT_TRUE(rs_.SetFieldText("hpno", ""));
    EXPECT_TRUE(rs_.SetFieldInt("hprinted", 1));
    EXPECT_EQ(rs_.Status(), 2);
    EXPECT_TRUE(rs_.Update()) << rs_.LastError();
    EXPECT_EQ(orders_.QueryNumber("select hprinted from [bpt] where hid=2", 0), 1);
    EXPECT_TRUE(orders_.RollbackTrans());
    EXPECT_EQ(orders_.QueryNumber("select hprinted from [bpt] where hid=2", 0), 0);

    // A row deleted since it was ticked: no current record, so nothing is written.
    ASSERT_TRUE(rs_.Open("Select Top 1 * from [bpt] where hID=99"));
    EXPECT_FALSE(rs_.SetFieldInt("hprinted", 1));
    EXPECT_FALSE(rs_.Update());

    // A row deleted behind an open record set cannot be located.
    ASSERT_TRUE(rs_.Open("select * from [bpt] where hid=3"));
    ASSERT_TRUE(orders_.Execute("delete from [bpt] where hid=3"));
    // Setting the field only changes the local copy and succeeds; the failure comes at Update,
    // when the row is sought in the table, and it leaves an error message.
    EXPECT_TRUE(rs_.SetFieldText("hpno", "7"));
    EXPECT_FALSE(rs_.Update());
    EXPECT_NE(rs_.LastError(), "");
}

TEST_F(Recordset, SenderBookAddsRowsWithNewIds)
{
    common::db::AdoConnection senders;
    ASSERT_TRUE(senders.OpenAccess(Shipped("db.db")));
    common::db::AdoRecordset book;
    ASSERT_TRUE(book.SetConnection(senders));
    ASSERT_EQ(senders.BeginTrans(), 1);
    // The first round finds no row, adds one and saves it; the second reopens the same query and
    // must find exactly that row (RecordCount equals the round), then stops.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(book.Open("Select Top 1 * from [fromlist] where fcontact_name='x' and fsid=-2"));
        EXPECT_EQ(book.RecordCount(), round);
        if (round == 1) {
            break;
        }
        ASSERT_TRUE(book.AddNew());
        EXPECT_EQ(book.Status(), 1);
        EXPECT_TRUE(book.SetFieldInt("fsid", -2));
        for (const char* column : {"fcontact_name", "fmobile_phone", "fphone", "fprovince", "fcity", "fcountry",
                                   "faddress", "fzip_code", "fcom"}) {
            EXPECT_TRUE(book.SetFieldText(column, "x")) << column;
        }
        EXPECT_FALSE(book.SetFieldInt("fid", 5)) << "the id is the database's";
        ASSERT_TRUE(book.Update()) << book.LastError();
        int fid = 0;
        // The id is read back after Update and is 1, as the first row added to the shipped table.
        book.FieldIntOrZero("fid", fid);
        EXPECT_EQ(fid, 1);
    }
    EXPECT_TRUE(senders.CommitTrans());
    EXPECT_EQ(CountRows(senders, "[fromlist]"), 1);
    // A text that is not a number is refused by a number field.
    ASSERT_TRUE(book.Open("select * from [fromlist]"));
    // A number field turns numeric text into its number, so 12 is stored, while text with no
    // number in it is refused.
    EXPECT_FALSE(book.SetFieldText("fsid", "two"));
    EXPECT_TRUE(book.SetFieldText("fsid", "12"));
    EXPECT_TRUE(book.Update());
    EXPECT_EQ(senders.QueryNumber("select fsid from [fromlist]", 0), 12);
}

TEST_F(Recordset, DeleteAndLocalEditsOfSavedRows)
{
    ASSERT_TRUE(rs_.Open("select * from [bpt] order by hid"));
    ASSERT_TRUE(rs_.MoveNext());
    // Delete removes bob from the table at once (two rows remain) but leaves the cursor on the
    // emptied record until the next move.
    ASSERT_TRUE(rs_.Delete());
    EXPECT_FALSE(rs_.IsEof());
    EXPECT_EQ(rs_.FieldValue("hbname"), common::db::AdoValue());  // the deleted record has no values
    ASSERT_TRUE(rs_.MoveNext());
    EXPECT_EQ(rs_.FieldValue("hbname").Text(), "carol");
    EXPECT_EQ(rs_.RecordCount(), 2);
    EXPECT_EQ(CountRows(orders_, "[bpt]"), 2);

    const std::string saved = Path("rows.xml");
    // Only the XML form is written here; the ADTG save fails.
    EXPECT_FALSE(rs_.SaveAdtg(Path("rows.adtg")));
    ASSERT_TRUE(rs_.SaveXml(saved)) << rs_.LastError();
    EXPECT_FALSE(rs_.SaveXml(saved)) << "an existing file is not overwritten";
    common::db::AdoRecordset reopened;
    // The saved file opens without a connection and keeps the row count, column order and types;
    // its first row is alice, with hprinted 0.
    ASSERT_TRUE(reopened.Open(saved, 3));
    EXPECT_EQ(reopened.RecordCount(), 2);
    EXPECT_EQ(reopened.FieldNames(), rs_.FieldNames());
    EXPECT_EQ(reopened.FieldType("hid"), 3);
    int printed = -1;
    EXPECT_TRUE(reopened.GetFieldInt("hprinted", printed));
    EXPECT_EQ(printed, 0);
    std::string seller;
    EXPECT_TRUE(reopened.GetFieldText("hseller_memo", seller));  // NULL stays NULL
    EXPECT_EQ(reopened.FieldValue("hseller_memo"), common::db::AdoValue::Null());
    // Edits to a set read from a file stay in memory: Update succeeds, but no row named local
    // reaches the table.
    EXPECT_TRUE(reopened.SetFieldText("hbname", "local"));
    EXPECT_TRUE(reopened.Update());
    EXPECT_EQ(orders_.QueryNumber("select count(*) from [bpt] where hbname='local'", 0), 0);
}

TEST_F(Recordset, FindFilterAndPaging)
{
    // Marking bob as printed gives the filter below a row to exclude.
    ASSERT_TRUE(orders_.Execute("UPDATE [bpt] SET hprinted=1 WHERE hbname='bob'"));
    ASSERT_TRUE(rs_.Open("select * from [bpt] order by hid"));
    // Find compares text without case, so CAROL matches carol at position 3; with -1 it searches
    // backward, and like takes * as its wildcard.
    EXPECT_TRUE(rs_.Find("hbname = 'CAROL'"));
    EXPECT_EQ(rs_.AbsolutePosition(), 3);
    EXPECT_TRUE(rs_.Find("hbname like 'a*'", -1));
    EXPECT_EQ(rs_.AbsolutePosition(), 1);
    // FindNext keeps the backward search, so after alice it runs off the start to BOF; a forward
    // Find from there stops on alice, and FindNext moves to bob at 2.
    EXPECT_FALSE(rs_.FindNext());
    EXPECT_TRUE(rs_.IsBof());
    EXPECT_TRUE(rs_.Find("hprinted >= 0"));
    EXPECT_TRUE(rs_.FindNext());
    EXPECT_EQ(rs_.AbsolutePosition(), 2);
    EXPECT_FALSE(rs_.Find("nosuchfield = 1"));

    common::db::AdoRecordset fresh;
    ASSERT_TRUE(fresh.SetConnection(orders_));
    ASSERT_TRUE(fresh.Open("select * from [bpt]"));
    EXPECT_TRUE(fresh.FindNext()) << "empty criteria change nothing; the set is not at EOF";

    // hprinted = 0 drops bob, leaving two rows; comparing with null keeps all three because no
    // seller memo was set; a half-written criterion is refused, and an empty one clears the
    // filter.
    EXPECT_TRUE(rs_.SetFilter("hprinted = 0 and (hbname = 'alice' or hbname = 'carol')"));
    EXPECT_EQ(rs_.RecordCount(), 2);
    EXPECT_EQ(Names(), (std::vector<std::string>{"alice", "carol"}));
    EXPECT_TRUE(rs_.SetFilter("hseller_memo = null"));
    EXPECT_EQ(rs_.RecordCount(), 3);
    EXPECT_FALSE(rs_.SetFilter("hbname = "));
    EXPECT_TRUE(rs_.SetFilter(""));
    EXPECT_EQ(rs_.RecordCount(), 3);

    EXPECT_EQ(rs_.PageSize(), 10);
    // At two rows a page, three rows make two pages; going to page 2 puts the cursor on its first
    // row, position (2 - 1) * 2 + 1 = 3.
    EXPECT_EQ(rs_.PageSize(2), 2);
    EXPECT_EQ(rs_.PageCount(), 2);
    EXPECT_EQ(rs_.AbsolutePage(9), 2);  // lowered to the page count
    EXPECT_EQ(rs_.AbsolutePosition(), 3);
    EXPECT_EQ(rs_.AbsolutePage(0), 2);  // refused, the page stays
    EXPECT_EQ(rs_.AbsolutePage(1), 1);
}

TEST_F(Recordset, LookupExistsAndReplaceInColumn)
{
    // hpnum=1 matches all three rows, so the lookup fails, keeps 42 and leaves the set open. A
    // single match closes it and yields the first column, bob's hid 2, or with 13 the fourteenth
    // column, hpnum, which is 1.
    int value = 42;
    EXPECT_FALSE(rs_.LookupInt("[bpt]", "hpnum=1", value));
    EXPECT_EQ(value, 42);
    EXPECT_TRUE(rs_.IsOpen());
    EXPECT_TRUE(rs_.LookupInt("[bpt]", "hbname='bob'", value));
    EXPECT_EQ(value, 2);
    EXPECT_FALSE(rs_.IsOpen());
    EXPECT_TRUE(rs_.LookupInt("[bpt]", "hbname='bob'", value, 13));
    EXPECT_EQ(value, 1);

    EXPECT_TRUE(rs_.Exists("[bpt]", "hkey='K-BOB'"));  // texts compare without case
    EXPECT_FALSE(rs_.Exists("[bpt]", "hkey='none'"));
    EXPECT_TRUE(rs_.IsOpen());

    // The replacement runs as one UPDATE over every row, so all three keys change; the quote in
    // the new text is doubled in the statement, which ModuleLastSql records.
    EXPECT_TRUE(rs_.ReplaceInColumn("[bpt]", "hkey", "k-", "it's-"));
    EXPECT_EQ(rs_.RecordsAffected(), 3);
    EXPECT_EQ(common::db::ModuleLastSql, "Update [bpt] SET hkey=replace(hkey,'k-','it''s-')");
    EXPECT_EQ(orders_.QueryText("select hkey from [bpt] where hid=1", 0), "it's-alice");
    // Only Open and ReplaceInColumn set the count; lookups leave it.
    EXPECT_TRUE(rs_.Exists("[bpt]", "hid=1"));
    EXPECT_TRUE(rs_.LookupInt("[bpt]", "hid=1", value));
    EXPECT_EQ(rs_.RecordsAffected(), 3);
    // The last argument is appended as a WHERE clause; with no row matching, the call fails and
    // the count drops to 0.
    EXPECT_FALSE(rs_.ReplaceInColumn("[bpt]", "hkey", "zzz", "y", "hid=99"));
    EXPECT_EQ(rs_.RecordsAffected(), 0);
    EXPECT_EQ(common::db::ModuleLastSql, "Update [bpt] SET hkey=replace(hkey,'zzz','y') WHERE hid=99");
}

TEST_F(Recordset, ExecuteCommandBindsItsValues)
{
    const std::string name = "bob";
    const common::db::AdoBytes nameBytes(name.begin(), name.end());
    // Values bind to the question marks in order: hid 1 is alice and k-carol is carol, giving two
    // rows.
    EXPECT_TRUE(rs_.ExecuteCommand(
        "select * from [bpt] where hid=? or hkey=?", std::nullopt, std::nullopt, std::nullopt, std::nullopt,
        std::vector<common::db::AdoValue>{common::db::AdoValue(1), common::db::AdoValue("k-carol")}));
    EXPECT_EQ(rs_.RecordCount(), 2);
    // A statement without columns leaves the set closed, and carol is still deleted.
    EXPECT_TRUE(rs_.ExecuteCommand("delete from [bpt] where hid=?", 1, std::nullopt, std::nullopt, std::nullopt,
                                   std::vector<common::db::AdoValue>{common::db::AdoValue(3)}));
    EXPECT_FALSE(rs_.IsOpen());
    EXPECT_EQ(CountRows(orders_, "[bpt]"), 2);
    // With a byte argument and one empty value for the placeholder, the selected column reads back
    // as exactly those bytes.
    EXPECT_TRUE(rs_.ExecuteCommand("select ? as b", 1, nameBytes, std::nullopt, std::nullopt,
                                   std::vector<common::db::AdoValue>{common::db::AdoValue()}));
    EXPECT_EQ(rs_.FieldValue().ByteArray(), nameBytes);
    EXPECT_FALSE(rs_.ExecuteCommand("select * from nowhere"));
}

}  // namespace
}  // namespace db_test
