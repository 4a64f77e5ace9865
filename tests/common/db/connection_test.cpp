/*
 * Checks AdoConnection against SQLite files in the fixture's temporary folder. It covers opening
 * by file arguments or by a whole connection string, how the built string and the database kind
 * are kept, single-statement Execute with row counts and bound values, first-row queries, nested
 * transactions, modes and timeouts, and the two-line error texts. Each test works on fresh copies
 * of the shipped databases or on scratch databases made from SQL, so no test sees another's rows.
 * Most tests drive a table of cases under SCOPED_TRACE, which names the failing case in the
 * output.
 */
#include "db_fixture.h"
#include "platform/ado/connection_string.h"
#include "platform/gbk.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

namespace db_test {
namespace {

using Connection = DbFixture;

// Replaces every occurrence of from and resumes the search just past the inserted text, so text
// brought in by to is not searched again; for example, Replace("%F;%F", "%F", "a.db") gives
// "a.db;a.db".
std::string Replace(std::string text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

TEST_F(Connection, OpensByArgumentsAndKeepsStringAndKind)
{
    // The good file is a fresh copy; the missing, junk and empty files give the three ways an open
    // can fail on the file itself.
    const std::string good = Shipped("rebptmp.db");
    const std::string missing = Path("missing.db");
    const std::string junk = Path("junk.db");
    std::ofstream(junk) << "Standard Jet DB, but not really";
    const std::string empty = Path("empty.db");
    // Creates a zero-length file; the check at the end proves that its failed open wrote nothing
    // into it.
    std::ofstream{empty};

    const std::string jet =
        "Provider=Microsoft.Jet.OLEDB.4.0;Jet OLEDB:DataBase Password=%P;Data Source=%F;"
        "Persist Security Info=False";
    const std::string driver = "Driver={Microsoft Access Driver (*.mdb)};DBQ=%F;Pwd=%P;";
    struct Case {
        const char* name;
        std::string file;
        std::optional<std::string> password;
        std::optional<int> mode;
        bool opened;
        // The string the connection must report afterwards, before %F and %P are filled in.
        std::string connectionString;  // %F: the file, %P: the password
        const char* error;             // part of LastError when the open fails
    };
    const Case cases[] = {
        {"all omitted", good, std::nullopt, std::nullopt, true, jet, ""},
        {"explicit empty password, mode 0", good, "", 0, true, jet, ""},
        {"driver string", good, std::nullopt, 1, true, driver, ""},
        {"missing file", missing, std::nullopt, std::nullopt, false, jet, "Could not find file"},
        {"not a database", junk, std::nullopt, std::nullopt, false, jet, "Unrecognized database format"},
        {"empty file", empty, std::nullopt, 1, false, driver, "Unrecognized database format"},
        {"password", good, "s3cret", std::nullopt, false, jet, "password"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        common::db::AdoConnection connection;
        // Absent password and mode are passed as nullopt, so the omitted and explicit forms of the
        // same open can be compared.
        EXPECT_EQ(connection.OpenAccess(c.file, c.password, c.mode), c.opened) << connection.LastError();
        EXPECT_EQ(connection.IsOpen(), c.opened);
        // The kind is Access even after a failed open, since it follows from the call and not from
        // the result.
        EXPECT_EQ(connection.Kind(), common::db::DatabaseKind::Access);
        // The connection string is checked on failure too, so the string is built and kept before
        // the open is tried.
        EXPECT_EQ(connection.ConnectionString(),
                  Replace(Replace(c.connectionString, "%F", c.file), "%P", c.password.value_or("")));
        if (c.opened) {
            EXPECT_EQ(connection.LastError(), "");
        } else {
            // Only part of the error text is checked, because the rest comes from the engine.
            EXPECT_NE(connection.LastError().find(c.error), std::string::npos) << connection.LastError();
            // A password never shows in an error text.
            EXPECT_EQ(connection.LastError().find("s3cret"), std::string::npos);
        }
    }
    EXPECT_FALSE(std::filesystem::exists(missing)) << "a missing database must never be created";
    // The failed open of the zero-length file must leave it at zero bytes.
    EXPECT_EQ(std::filesystem::file_size(empty), 0u);
}

TEST_F(Connection, OpensConnectionStringsOfTheReportEngineAndTheSqliteDriver)
{
    const std::string file = Shipped("rebptmp.db");
    // Three differently shaped strings, each naming the same shipped file, whose bpt table starts
    // empty.
    const std::string strings[] = {
        "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + file,
        "Provider=MSDASQL.1;Extended Properties=Driver={SQLite3 ODBC Driver};Database=" + file + ";PWD='';",
        "Driver={Microsoft Access Driver (*.mdb, *.accdb)};DBQ=\"" + file + "\";",
    };
    for (const std::string& text : strings) {
        SCOPED_TRACE(text);
        common::db::AdoConnection connection;
        EXPECT_TRUE(connection.OpenConnectionString(text)) << connection.LastError();
        // A string given whole always yields the Generic kind, whatever provider or driver it
        // names, and it is kept verbatim.
        EXPECT_EQ(connection.Kind(), common::db::DatabaseKind::Generic);
        EXPECT_EQ(connection.ConnectionString(), text);
        EXPECT_EQ(CountRows(connection, "[bpt]"), 0);
    }
    common::db::AdoConnection nothing;
    // Text with no key=value pairs opens nothing and leaves an error.
    EXPECT_FALSE(nothing.OpenConnectionString("just some words"));
    EXPECT_NE(nothing.LastError(), "");
}

// Any folder name opens the file it names: through the opens, and through a connection
// string that puts the path in as a value (as the order list's does); a plain path
// stands in that string unchanged.
TEST_F(Connection, PathsOfAnyFolderNameOpenTheNamedFile)
{
    // Folder names holding a separator, an embedded key, braces, quotes and outer blanks.
    const char* const folders[] = {"plain", "a;Data Source=x", "{braced}", "b}c", "'quoted", "\"quoted", " blank "};
    for (const char* folder : folders) {
        SCOPED_TRACE(folder);
        std::filesystem::create_directory(Path(folder));
        const std::string file = Path(folder) + "/orders.db";
        std::filesystem::copy_file(Shipped("rebptmp.db"), file);
        common::db::AdoConnection connection;
        EXPECT_TRUE(connection.OpenAccess(file)) << connection.LastError();
        const std::string value = platform::ado::ConnectionStringValue(file);
        // The value is the bare path only when the folder has none of ';', '{' or '}'. Quotes and
        // blanks sit in the middle of the full path here, so they do not force braces; for
        // example, "/tmp/x/'quoted/orders.db" stays as it is.
        EXPECT_EQ(value == file, std::string(folder).find_first_of(";{}") == std::string::npos) << value;
        common::db::AdoConnection list;
        // The string parser must read the value, braced or bare, back to the same file.
        EXPECT_TRUE(list.OpenConnectionString("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + value))
            << list.LastError();
        EXPECT_EQ(CountRows(list, "[bpt]"), 0);
    }
    // Values that a string would cut, trim or read as quoted go in braces.
    const std::pair<const char*, const char*> values[] = {
        {"/d/orders.db", "/d/orders.db"},
        {"a;b", "{a;b}"},
        {"a}b", "{a}}b}"},
        {"'q", "{'q}"},
        {"\"q", "{\"q}"},
        {" x ", "{ x }"},
    };
    // Each pair round-trips: ConnectionStringValue gives the quoted form, and ResolveDataSource
    // reads it back to the raw path from a full string; "a}b" shows that a closing brace inside
    // braces is doubled.
    for (const auto& [raw, quoted] : values) {
        EXPECT_EQ(platform::ado::ConnectionStringValue(raw), quoted);
        EXPECT_EQ(platform::ado::ResolveDataSource(std::string("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") +
                                                   quoted + ";Jet OLEDB:Database Password=")
                      .path,
                  raw);
    }
}

TEST_F(Connection, FailedOpenRetriesWithModeTwoAndCloseKeepsKind)
{
    common::db::AdoConnection connection;
    const std::string missing = Path("later.db");
    // The open fails because the file does not exist yet, but the string built for it is kept for
    // mode 2.
    EXPECT_FALSE(connection.OpenAccess(missing));
    std::filesystem::copy_file(Shipped("rebptmp.db"), missing);
    // Mode 2 builds no string: the last one is tried again.
    EXPECT_TRUE(connection.OpenAccess("ignored", std::nullopt, 2)) << connection.LastError();
    const std::string built = connection.ConnectionString();
    EXPECT_NE(built.find(missing), std::string::npos);

    // On an open connection mode 2 closes first, which empties the string.
    EXPECT_FALSE(connection.OpenAccess("ignored", std::nullopt, 2));
    EXPECT_EQ(connection.ConnectionString(), "");

    // A normal open works again after the failed mode-2 attempt.
    EXPECT_TRUE(connection.OpenAccess(missing));
    EXPECT_TRUE(connection.Close());
    // A second Close on a closed connection still succeeds.
    EXPECT_TRUE(connection.Close());
    EXPECT_EQ(connection.ConnectionString(), "");
    // Close empties the string but keeps the kind of the last open.
    EXPECT_EQ(connection.Kind(), common::db::DatabaseKind::Access);
    EXPECT_FALSE(connection.IsOpen());
}

TEST_F(Connection, ExecuteReportsCountsAndRunsOnlyOneStatement)
{
    common::db::AdoConnection connection;
    OpenOrders(connection);
    struct Case {
        const char* statement;
        bool result;
        int count;
    };
    // A failed statement sets the count to -1. A statement that succeeds but touches no row sets
    // it to 0.
    const Case cases[] = {
        {"delete from [bpt]", true, 0},
        {"INSERT INTO [bpt] (hbname,hpnum,hprinted) VALUES ('a','1',0)", true, 1},
        {"INSERT INTO [bpt] (hbname,hpnum,hprinted) VALUES ('b',2,0)  ;  ", true, 1},
        {"UPDATE [bpt] SET hpno='x' where hid>0", true, 2},
        {"UPDATE [bpt] SET hpno='x' where hid=999", true, 0},
        {"UPDATE [bpt] SET hpnum=2x where hid=1", false, -1},
        {"select * from [bpt]", false, -1},
        {"INSERT INTO [bpt] (hbname) VALUES ('c'); DELETE FROM [bpt]", false, -1},
        {"UPDATE [bpt] SET hpno='y';;", false, -1},
        {"   ", false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        // The count starts at 7, so each case shows that Execute overwrote it.
        int count = 7;
        EXPECT_EQ(connection.Execute(c.statement, count), c.result) << connection.LastError();
        EXPECT_EQ(count, c.count);
    }
    // The stacked statements ran nothing: two rows, neither named c, none with hpno y.
    EXPECT_EQ(CountRows(connection, "[bpt]"), 2);
    EXPECT_EQ(connection.QueryNumber("select count(*) from [bpt] where hbname='c' or hpno='y'", 0), 0);
    EXPECT_FALSE(connection.Execute("delete from [nosuchtable]"));
    // The engine's error text names the missing table.
    EXPECT_NE(connection.LastError().find("nosuchtable"), std::string::npos);
}

TEST_F(Connection, BoundParametersCarryQuotesAndStackedTextAsPlainValues)
{
    common::db::AdoConnection connection;
    OpenOrders(connection);
    // Text that would close the literal and stack a DELETE if it were pasted into the statement.
    const std::string hostile = "x'); DELETE FROM [bpt]; --";
    int count = 0;
    // The placeholders take the values in order, and each value is stored as data.
    ASSERT_TRUE(connection.Execute("INSERT INTO [bpt] (hbname, hpnum) VALUES (?, ?)",
                                   {common::db::AdoValue(hostile), common::db::AdoValue(3)}, count))
        << connection.LastError();
    EXPECT_EQ(count, 1);
    // SqlQuote doubles the embedded quote, so the literal holds the same text as the bound value.
    ASSERT_TRUE(connection.Execute("INSERT INTO [bpt] (hbname) VALUES (" + common::db::SqlQuote(hostile) + ")"));
    // Both inserts stored the same text, so two rows match it.
    EXPECT_EQ(connection.QueryNumber("select count(*) from [bpt] where hbname=" + common::db::SqlQuote(hostile), 0), 2);
    // Too few or too many values fail without running.
    EXPECT_FALSE(connection.Execute("DELETE FROM [bpt] WHERE hid=?", std::vector<common::db::AdoValue>{}));
    EXPECT_FALSE(
        connection.Execute("DELETE FROM [bpt] WHERE hid=?", {common::db::AdoValue(1), common::db::AdoValue(2)}));
    // Neither mismatched call ran its DELETE: both rows remain.
    EXPECT_EQ(CountRows(connection, "[bpt]"), 2);
}

TEST_F(Connection, QueriesGiveFirstRowValuesAndLastInsertIdByKind)
{
    common::db::AdoConnection connection;
    OpenOrders(connection);
    // Before any insert on this connection the id is 0.
    EXPECT_EQ(connection.LastInsertId(), 0);
    ASSERT_TRUE(connection.Execute("INSERT INTO [bpt] (hbname,hpnum) VALUES ('first',1)"));
    ASSERT_TRUE(connection.Execute("INSERT INTO [bpt] (hbname,hpnum) VALUES ('second',2)"));
    // Each insert adds one row to the empty table, so the second row's id is 2.
    EXPECT_EQ(connection.LastInsertId(), 2);
    // QueryText and QueryNumber read the first row only; the number picks the column, 0 for hbname
    // and 1 for hpnum.
    EXPECT_EQ(connection.QueryText("select hbname, hpnum from [bpt] order by hid desc", 0), "second");
    EXPECT_EQ(connection.QueryNumber("select hbname, hpnum from [bpt] order by hid desc", 1), 2.0);
    // TOP 1 is accepted here because it is rewritten to LIMIT 1 before it runs.
    EXPECT_EQ(connection.QueryText("select top 1 hbname from [bpt] order by hid", 0), "first");
    // No row, no such field, a failing statement: 0 and "".
    EXPECT_EQ(connection.QueryText("select hbname from [bpt] where hid=99", 0), "");
    // Column 3 lies past the single column selected.
    EXPECT_EQ(connection.QueryNumber("select hpnum from [bpt]", 3), 0);
    EXPECT_EQ(connection.QueryNumber("select nothing from nowhere", 0), 0);

    common::db::AdoConnection generic;
    // The same file that OpenOrders copied, which already holds the two rows above, so the next id
    // is 3 even through a Generic connection.
    ASSERT_TRUE(generic.OpenConnectionString("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + Path("rebptmp.db")));
    ASSERT_TRUE(generic.Execute("INSERT INTO [bpt] (hbname) VALUES ('third')"));
    EXPECT_EQ(generic.LastInsertId(), 3);
}

TEST_F(Connection, TransactionsNestAndRollBack)
{
    common::db::AdoConnection connection;
    OpenOrders(connection);
    // Commit and rollback with no open transaction both fail, and the commit leaves an error.
    EXPECT_FALSE(connection.CommitTrans());
    EXPECT_NE(connection.LastError(), "");
    EXPECT_FALSE(connection.RollbackTrans());

    // BeginTrans returns the new nesting depth.
    EXPECT_EQ(connection.BeginTrans(), 1);
    ASSERT_TRUE(connection.Execute("INSERT INTO [bpt] (hbname) VALUES ('outer')"));
    EXPECT_EQ(connection.BeginTrans(), 2);
    ASSERT_TRUE(connection.Execute("INSERT INTO [bpt] (hbname) VALUES ('inner')"));
    // The inner rollback undoes only the inner insert, so the outer row stays.
    EXPECT_TRUE(connection.RollbackTrans());
    EXPECT_EQ(CountRows(connection, "[bpt]"), 1);
    EXPECT_TRUE(connection.CommitTrans());
    // The commit above closed the last level, so another commit has nothing to commit.
    EXPECT_FALSE(connection.CommitTrans());

    EXPECT_EQ(connection.BeginTrans(), 1);
    ASSERT_TRUE(connection.Execute("delete from [bpt]"));
    // Rolling back at depth 1 undoes the delete.
    EXPECT_TRUE(connection.RollbackTrans());
    EXPECT_EQ(connection.QueryText("select hbname from [bpt]", 0), "outer");
    // A successful sequence leaves no error text.
    EXPECT_EQ(connection.LastError(), "");
}

TEST_F(Connection, AFailedCommitRollsBackAndTheNextTransactionStartsAfresh)
{
    // The missing parent of a deferred key is found only when the outer level commits.
    const std::string path = MakeDatabase("keys.db",
                                          "CREATE TABLE parent (id INTEGER PRIMARY KEY);"
                                          "CREATE TABLE child (pid INTEGER REFERENCES parent (id) DEFERRABLE "
                                          "INITIALLY DEFERRED);");
    common::db::AdoConnection connection;
    ASSERT_TRUE(connection.OpenAccess(path)) << connection.LastError();
    // SQLite checks foreign keys only when a connection turns them on, and without this the
    // deferred key would never fail.
    ASSERT_TRUE(connection.Execute("PRAGMA foreign_keys = ON"));
    // The failure is run once at one level and once at two, to show that depth does not change the
    // outcome.
    for (const int levels : {1, 2}) {
        SCOPED_TRACE(testing::Message() << levels << " levels");
        for (int level = 1; level <= levels; ++level) {
            ASSERT_EQ(connection.BeginTrans(), level);
        }
        ASSERT_TRUE(connection.Execute("INSERT INTO child (pid) VALUES (5)"));
        // Inner commits succeed, because a deferred key is checked only at the outer commit.
        for (int level = levels; level > 1; --level) {
            EXPECT_TRUE(connection.CommitTrans());
        }
        EXPECT_FALSE(connection.CommitTrans());
        EXPECT_NE(connection.LastError().find("FOREIGN KEY"), std::string::npos) << connection.LastError();
        // The failed outer commit rolled the insert back.
        EXPECT_EQ(CountRows(connection, "child"), 0);
        // The failed commit also reset the depth to 0, so there is nothing left to roll back.
        EXPECT_FALSE(connection.RollbackTrans());
    }

    // A depth of 1 here proves that the failed commits left no level behind.
    EXPECT_EQ(connection.BeginTrans(), 1);
    ASSERT_TRUE(connection.Execute("INSERT INTO parent (id) VALUES (5)"));
    ASSERT_TRUE(connection.Execute("INSERT INTO child (pid) VALUES (5)"));
    EXPECT_TRUE(connection.CommitTrans());
    common::db::AdoConnection other;
    // A second connection sees the committed row, so the commit reached the file.
    ASSERT_TRUE(other.OpenAccess(path));
    EXPECT_EQ(CountRows(other, "child"), 1);
}

TEST_F(Connection, ModeAndTimeouts)
{
    common::db::AdoConnection connection;
    // The no-argument form reads the same value as false; the value for true is kept apart and
    // defaults to 30.
    EXPECT_EQ(connection.Timeout(), 15);
    EXPECT_EQ(connection.Timeout(false), 15);
    EXPECT_EQ(connection.Timeout(true), 30);
    EXPECT_TRUE(connection.SetTimeout(5, true));
    EXPECT_EQ(connection.Timeout(true), 5);
    EXPECT_EQ(connection.Timeout(), 15);
    // A negative timeout is rejected.
    EXPECT_FALSE(connection.SetTimeout(-1));

    EXPECT_EQ(connection.Mode(), 0);
    // A mode set before the open is used by it; once the connection is open the mode can no longer
    // change.
    EXPECT_TRUE(connection.SetMode(1));  // read only
    OpenOrders(connection);
    EXPECT_FALSE(connection.SetMode(0));
    EXPECT_EQ(connection.Mode(), 1);
    // Read-only mode refuses the write, and no row is added.
    EXPECT_FALSE(connection.Execute("INSERT INTO [bpt] (hbname) VALUES ('x')"));
    EXPECT_EQ(CountRows(connection, "[bpt]"), 0);
    EXPECT_EQ(connection.Provider(), "Microsoft.Jet.OLEDB.4.0");
    EXPECT_FALSE(connection.Version().empty());
}

// A database failure's text names its common cause in Chinese, then keeps the engine's
// own text on the next line for support.
TEST_F(Connection, ErrorsGiveTheCauseInChineseThenTheEngineText)
{
    const std::string orders = Shipped("rebptmp.db");
    // A table whose first data page is overwritten with junk from its page type on, so
    // that the engine finds the damage before it follows any pointer of the page.
    const std::string damaged = MakeDatabase("damaged.db", "CREATE TABLE t (a); INSERT INTO t VALUES (1);");
    {
        // Opening for both reading and writing does not truncate, so only the 64 bytes at offset
        // 4096 change.
        std::fstream file(damaged, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(4096);
        file << std::string(64, '\xFF');
    }
    std::ofstream(Path("junk.db")) << "not a database at all";
    // Shared with the held-file case; it is closed and reset after every case, and closing a null
    // handle does nothing in SQLite.
    sqlite3* holder = nullptr;
    struct {
        const char* name;
        std::function<bool(common::db::AdoConnection&)> fail;
        const char* cause;
        const char* original;
    } const cases[] = {
        {"missing file", [&](auto& c) { return c.OpenAccess(Path("none.db")); }, "找不到数据库文件。",
         "Could not find file"},
        {"not a database", [&](auto& c) { return c.OpenAccess(Path("junk.db")); },
         "数据库文件已损坏，或不是本系统的数据库文件。", "Unrecognized database format"},
        {"damaged table",
         [&](auto& c) { return c.OpenAccess(damaged) && c.ExecuteQuery("select * from t") != nullptr; },
         "数据库文件已损坏，或不是本系统的数据库文件。", "malformed"},
        {"read-only",
         [&](auto& c) {
             // Each lambda chains its steps with &&, so it returns false once any step fails, and
             // the loop expects exactly that.
             return c.SetMode(platform::ado::Connection::kModeRead) && c.OpenAccess(orders) &&
                    c.Execute("INSERT INTO [bpt] (hbname) VALUES ('x')");
         },
         "数据库文件是只读的，无法写入，请检查文件和所在文件夹的写入权限。", "attempt to write a readonly database"},
        {"held by another program",
         [&](auto& c) {
             // The holder takes the write lock first. With a command timeout of one second,
             // BeginTrans then gives up instead of waiting 30 seconds.
             sqlite3_open(orders.c_str(), &holder);
             sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
             return c.SetTimeout(1, true) && c.OpenAccess(orders) && c.BeginTrans() > 0;
         },
         "数据库正被其他程序使用，请稍后再试。", "database is locked"},
        {"disk full",
         [&](auto& c) {
             // A file that may not grow beyond its four pages stands for a full disk.
             c.OpenAccess(orders);
             // The page limit is set through QueryNumber, and its result is ignored.
             c.QueryNumber("PRAGMA max_page_count = 4", 0);
             // A 20000-byte value needs more pages than the limit leaves free, so the insert fails
             // as a full disk would.
             return c.Execute("INSERT INTO [bpt] (hgoods) VALUES (?)", {common::db::AdoValue(std::string(20000, 'x'))});
         },
         "磁盘已满，数据库无法写入。", "database or disk is full"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        common::db::AdoConnection connection;
        EXPECT_FALSE(c.fail(connection));
        const std::string error = connection.LastError();
        // LastError is GBK text, so the expected cause is converted to GBK and ends with the CRLF
        // that separates it from the engine text.
        const std::string cause = platform::Utf8ToGbk(c.cause) + "\r\n";
        EXPECT_EQ(error.substr(0, cause.size()), cause) << platform::GbkToUtf8(error);
        // The engine text is searched for only after the cause line.
        EXPECT_NE(error.find(c.original, cause.size()), std::string::npos) << platform::GbkToUtf8(error);
        sqlite3_close(holder);
        holder = nullptr;
    }
    // A statement's own fault has no common cause: its text stands alone.
    common::db::AdoConnection connection;
    ASSERT_TRUE(connection.OpenAccess(orders));
    EXPECT_FALSE(connection.Execute("SELECT * FROM no_such_table"));
    // With no common cause there is no first line: the whole error is the engine's text.
    EXPECT_EQ(connection.LastError(), "no such table: no_such_table");
}

TEST_F(Connection, ClosedConnectionFailsQuietly)
{
    common::db::AdoConnection connection;
    int count = 5;
    EXPECT_FALSE(connection.Execute("delete from [bpt]", count));
    // Even on a closed connection the count is set to -1.
    EXPECT_EQ(count, -1);
    // BeginTrans returns 0 when it cannot start a level.
    EXPECT_EQ(connection.BeginTrans(), 0);
    EXPECT_EQ(connection.ExecuteQuery("select 1"), nullptr);
    EXPECT_EQ(connection.QueryText("select 1", 0), "");
    EXPECT_NE(connection.LastError(), "");

    // Each failure reports its own reason, not one left by an earlier call.
    EXPECT_FALSE(connection.OpenAccess(Path("missing.db")));
    EXPECT_NE(connection.LastError().find("Could not find file"), std::string::npos);
    EXPECT_EQ(connection.ExecuteQuery("select 1"), nullptr);
    // The failed query replaced the open's error with its own.
    EXPECT_EQ(connection.LastError().find("Could not find file"), std::string::npos) << connection.LastError();
    EXPECT_NE(connection.LastError(), "");
}

TEST_F(Connection, CopiesShareTheConnection)
{
    common::db::AdoConnection connection;
    OpenOrders(connection);
    // The copy uses the same underlying connection, so its insert is visible through the original,
    // both as the last id and as a row.
    common::db::AdoConnection copy(connection);
    ASSERT_TRUE(copy.Execute("INSERT INTO [bpt] (hbname) VALUES ('shared')"));
    EXPECT_EQ(connection.LastInsertId(), 1);
    common::db::AdoRecordsetObject rows = connection.ExecuteQuery("select * from [bpt]");
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(rows->RecordCount(), 1);
}

}  // namespace
}  // namespace db_test
