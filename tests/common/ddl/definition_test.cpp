// Data definition statements by dialect, their refusal on a generic connection, the
// export to delimited text and the compaction of a database file.

#include "platform/atomic_file.h"
#include "tests/common/db/db_fixture.h"

#include <filesystem>
#include <functional>

namespace {

// Builds a field definition from positional values. Everything after the type defaults to zero or
// an empty default, so Column("c", 7) is a bare column of type 7.
common::db::FieldDefinition Column(const std::string& name, int type, int attributes = 0, int primaryKey = 0,
                                   int size = 0, const std::string& defaultValue = "")
{
    common::db::FieldDefinition column;
    column.name = name;
    column.type = type;
    column.attributes = attributes;
    column.primaryKey = primaryKey;
    column.definedSize = size;
    column.defaultValue = defaultValue;
    return column;
}

// The fixture gives each file-backed kind its own database, created holding one table x, so
// statements can run against something real wherever the kind allows it.
class DefinitionTest : public db_test::DbFixture {
protected:
    // A connection of the kind; server kinds stay closed, which keeps the statement.
    void OpenKind(common::db::AdoConnection& connection, common::db::DatabaseKind kind)
    {
        // Each file kind gets a separate file name, so kinds opened in one test do not share a
        // database.
        switch (kind) {
            case common::db::DatabaseKind::Access:
                connection.OpenAccess(MakeDatabase("a.db", "create table x (y)"));
                break;
            case common::db::DatabaseKind::Sqlite:
                connection.OpenSqlite(MakeDatabase("s.db", "create table x (y)"));
                break;
            case common::db::DatabaseKind::SqlServer:
                connection.OpenSqlServer("127.0.0.1,1", "db");
                break;
            case common::db::DatabaseKind::MySql:
                connection.OpenMySql("127.0.0.1", "db");
                break;
            case common::db::DatabaseKind::Generic:
                // The generic kind comes from a raw provider connection string over a file that
                // also holds table x, which the generic DropTable case removes.
                connection.OpenConnectionString("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" +
                                                MakeDatabase("g.db", "create table x (y)"));
                break;
        }
        // Even the closed server connections must report the requested kind. A failed ASSERT here
        // returns only from this helper, so the caller goes on and its own checks then fail too.
        ASSERT_EQ(connection.Kind(), kind);
    }
};

TEST_F(DefinitionTest, StatementsFollowTheDialectOfTheKind)
{
    using K = common::db::DatabaseKind;
    // The first column (type 3, attributes 16, primaryKey 1) becomes each dialect's self-numbering
    // key. The second (type 200, size 50, no attributes) becomes VarChar(50) NOT NULL.
    const std::vector<common::db::FieldDefinition> columns = {Column("id", 3, 16, 1), Column("name", 200, 0, 0, 50)};
    // Each case pairs a kind with one call and the exact text LastStatement must hold afterwards,
    // spacing included. In the AddColumn case the name "c" passed to the call wins over the
    // definition's "ignored", size 0 becomes VarChar(100), attributes 32 give NULL and the default
    // "0" gives Default (0). DropIndex names the index IX_<table>_<column> unless an explicit name
    // is passed, as the case with "i" shows.
    const struct {
        K kind;
        std::function<void(common::db::AdoConnection&)> run;
        std::string statement;
    } cases[] = {
        // An Access database is a SQLite file here: SQLite's statements.
        {K::Access, [&](common::db::AdoConnection& c) { c.CreateTable("t", columns); },
         "Create table t (id Integer PRIMARY KEY AUTOINCREMENT ,name VarChar(50) NOT NULL )"},
        {K::MySql, [&](common::db::AdoConnection& c) { c.CreateTable("t", columns); },
         "Create table t (id int AUTO_INCREMENT ,PRIMARY KEY (id) ,name VarChar(50) NOT NULL )ENGINE=MyISAM DEFAULT "
         "CHARSET=gbk"},
        {K::SqlServer, [&](common::db::AdoConnection& c) { c.CreateTable("t", columns); },
         "Create table t (id int IDENTITY (1, 1) Primary Key ,name VarChar(50) NOT NULL )"},
        {K::Sqlite, [&](common::db::AdoConnection& c) { c.CreateTable("t", columns); },
         "Create table t (id Integer PRIMARY KEY AUTOINCREMENT ,name VarChar(50) NOT NULL )"},
        {K::Access, [](common::db::AdoConnection& c) { c.AddColumn("t", "c", Column("ignored", 200, 32, 0, 0, "0")); },
         "ALTER TABLE t ADD c VarChar(100) NULL Default (0)  "},
        {K::SqlServer, [](common::db::AdoConnection& c) { c.AlterColumn("t", "c", Column("c", 7)); },
         "ALTER TABLE t ALTER COLUMN c smalldatetime NOT NULL  "},
        {K::Access, [](common::db::AdoConnection& c) { c.CreateIndex("t", "c"); }, "Create Index IX_t_c on t (c)"},
        {K::Access, [](common::db::AdoConnection& c) { c.DropIndex("t", "c"); }, "Drop Index IX_t_c on t"},
        {K::MySql, [](common::db::AdoConnection& c) { c.DropIndex("t", "c", std::string("i")); }, "Drop Index t.i"},
        {K::Generic, [](common::db::AdoConnection& c) { c.DropTable("x"); }, "Drop table x"},
        {K::SqlServer, [](common::db::AdoConnection& c) { c.ShrinkDatabase("db"); }, "DBCC SHRINKDATABASE (db)"},
        {K::SqlServer, [](common::db::AdoConnection& c) { c.ClearLog("db"); }, "DUMP TRANSACTION db WITH NO_LOG"},
        {K::SqlServer, [](common::db::AdoConnection& c) { c.DropLogin("u"); }, "Exec sp_Droplogin u"},
        // The password is not kept with the connection.
        {K::SqlServer, [](common::db::AdoConnection& c) { c.CreateLogin("u", "secret"); }, "Exec sp_addlogin 'u',''"},
    };
    // A fresh connection per case means LastStatement can only hold what that one call produced.
    for (const auto& c : cases) {
        common::db::AdoConnection connection;
        OpenKind(connection, c.kind);
        c.run(connection);
        EXPECT_EQ(connection.LastStatement(), c.statement);
    }

    // ColumnTypeName is checked on its own, without running anything. Type 202 has no name here,
    // and a negative size falls back to VarChar(100) just as size 0 does above.
    common::db::AdoConnection access;
    OpenKind(access, K::Access);
    const struct {
        common::db::FieldDefinition column;
        const char* type;
    } types[] = {{Column("c", 20), "BigInt"}, {Column("c", 11), "Bit"}, {Column("c", 205), "Blob"},
                 {Column("c", 5), "Double"},  {Column("c", 202), ""},   {Column("c", 200, 0, 0, -3), "VarChar(100)"}};
    for (const auto& t : types) {
        // The streamed type number shows which row failed.
        EXPECT_EQ(access.ColumnTypeName(t.column), t.type) << t.column.type;
    }
}

TEST_F(DefinitionTest, GenericConnectionsRefuseWithoutRunningAndSqliteRunsForReal)
{
    common::db::AdoConnection generic;
    OpenKind(generic, common::db::DatabaseKind::Generic);
    // Dropping x is allowed and really runs on the file. It sets the statement that the refused
    // calls below must leave in place.
    EXPECT_TRUE(generic.DropTable("x"));
    const std::function<bool(common::db::AdoConnection&)> refused[] = {
        [](common::db::AdoConnection& c) { return c.CreateTable("t", {Column("a", 3)}); },
        [](common::db::AdoConnection& c) { return c.DropColumn("t", "a"); },
        [](common::db::AdoConnection& c) { return c.UseDatabase("db"); },
        [](common::db::AdoConnection& c) { return c.CreateIndex("t", "a"); },
        [](common::db::AdoConnection& c) { return c.CreateDatabase("db"); },
    };
    // Each refused call returns false without recording a statement, so LastStatement still reads
    // the earlier drop.
    for (const auto& run : refused) {
        EXPECT_FALSE(run(generic));
        EXPECT_EQ(generic.LastStatement(), "Drop table x");
    }
    // The refused UseDatabase stored no name.
    EXPECT_EQ(generic.DatabaseName(), "");

    // SQLite and Access (a SQLite file here) run their statements for real.
    for (const common::db::DatabaseKind kind : {common::db::DatabaseKind::Sqlite, common::db::DatabaseKind::Access}) {
        // Tags failures with the kind's number, since both passes run the same checks.
        SCOPED_TRACE(static_cast<int>(kind));
        common::db::AdoConnection sqlite;
        OpenKind(sqlite, kind);
        // A table with no columns is refused.
        EXPECT_FALSE(sqlite.CreateTable("t", {}));
        // id is the self-numbering key as above. name and ok carry attributes 32, which the
        // AddColumn case renders as NULL, so the inserts may leave ok empty.
        ASSERT_TRUE(sqlite.CreateTable("t", {Column("id", 3, 16, 1), Column("name", 200, 32), Column("ok", 11, 32)}))
            << sqlite.LastError();
        ASSERT_TRUE(sqlite.Execute("insert into t (name) values ('a')"));
        ASSERT_TRUE(sqlite.Execute("insert into t (name) values ('b')"));
        EXPECT_EQ(sqlite.QueryNumber("select max(id) from t", 0), 2);  // the key numbers itself
        EXPECT_TRUE(sqlite.CreateIndex("t", "name"));
        // Tables come in creation order, each followed by a comma. With these arguments SQLite's
        // internal tables are left out by the name filter in the statement checked below.
        EXPECT_EQ(sqlite.ListTables(0, 1), "x,t,");
        EXPECT_EQ(common::db::ModuleLastSql,
                  "select name as title from sqlite_master where type='table' and name not like('sqlite%')");
        // With the other arguments the filter is dropped, and sqlite_sequence, which SQLite
        // creates for the AUTOINCREMENT key, is listed too.
        EXPECT_EQ(sqlite.ListTables(1, 0), "x,t,sqlite_sequence,");
        // Dropping a missing table fails and leaves a message.
        EXPECT_FALSE(sqlite.DropTable("missing"));
        EXPECT_NE(sqlite.LastError(), "");
    }

    // The name is kept even when the statement fails.
    common::db::AdoConnection mysql;
    OpenKind(mysql, common::db::DatabaseKind::MySql);
    EXPECT_FALSE(mysql.UseDatabase("other"));
    EXPECT_EQ(mysql.DatabaseName(), "other");
}

TEST_F(DefinitionTest, ExportWritesDelimitedTextAndRefusesOtherTypes)
{
    common::db::AdoConnection connection;
    // Row 1 holds a text with a comma and quotes, and row 2 holds nulls, to exercise quoting and
    // empty fields.
    connection.OpenSqlite(MakeDatabase("e.db",
                                       "create table t (a integer, b text, c real);"
                                       "insert into t values (1, 'x,\"y\"', 1.5), (2, null, null);"));
    ASSERT_TRUE(connection.IsOpen()) << connection.LastError();
    const std::string csv = Path("out.csv");
    // The last argument asks for a header row, and the result is the number of rows written. The
    // recorded statement names the folder and the file in the text form, with HDR=YES matching the
    // header.
    EXPECT_EQ(connection.ExportTable("t", csv, std::nullopt, std::nullopt, std::nullopt, true), 2);
    EXPECT_EQ(common::db::ModuleLastSql, "Select * Into [Text;HDR=YES;Database=" + Path("") + ";].out.csv From t");
    // Header names and text fields are quoted with inner quotes doubled, numbers are bare, nulls
    // are empty, and every line ends in CRLF.
    EXPECT_EQ(platform::ReadWholeFile(csv).value_or(""), "\"a\",\"b\",\"c\"\r\n1,\"x,\"\"y\"\"\",1.5\r\n2,,\r\n");

    // A condition narrows it; an existing file is never overwritten.
    EXPECT_EQ(connection.ExportTable("t", Path("b.TXT"), std::nullopt, std::string("a"), std::string("a>1")), 1);
    // The upper-case extension is still taken as text. The column list and the condition go into
    // the statement as given, and without a header HDR is NO.
    EXPECT_EQ(common::db::ModuleLastSql,
              "Select a Into [Text;HDR=NO;Database=" + Path("") + ";].b.TXT From t WHERE a>1");
    EXPECT_EQ(platform::ReadWholeFile(Path("b.TXT")).value_or(""), "2\r\n");
    // The same call on the existing out.csv returns -1, and the file stays byte for byte as it
    // was.
    EXPECT_EQ(connection.ExportTable("t", csv), -1);
    EXPECT_EQ(platform::ReadWholeFile(csv).value_or(""), "\"a\",\"b\",\"c\"\r\n1,\"x,\"\"y\"\"\",1.5\r\n2,,\r\n");
    // A missing table also gives -1 and creates no file.
    EXPECT_EQ(connection.ExportTable("missing", Path("c.csv")), -1);
    EXPECT_FALSE(std::filesystem::exists(Path("c.csv")));

    // A marker that shows whether the next export records any statement at all.
    common::db::ModuleLastSql = "before";
    // A .dbf target is refused before any statement is formed, so the marker survives.
    EXPECT_EQ(connection.ExportTable("t", Path("t.dbf")), -1);
    EXPECT_EQ(common::db::ModuleLastSql, "before");
    // Spreadsheet (.xls) targets record a statement, with the sheet defaulting to Table when none
    // is given. They still return -1 and write no file, and the extension is recognised in upper
    // or lower case.
    EXPECT_EQ(connection.ExportTable("t", Path("t.XLS")), -1);
    EXPECT_EQ(common::db::ModuleLastSql,
              "Select * Into [Excel 8.0;HDR=NO;DATABASE=" + Path("t.XLS") + ";].Table From t");
    // Here the sheet S, the column list and the condition all appear in the statement, and the
    // header flag leaves HDR=NO in this form.
    EXPECT_EQ(connection.ExportTable("t", Path("t.xls"), std::string("S"), std::string("a"), std::string("a>1"), true),
              -1);
    EXPECT_EQ(common::db::ModuleLastSql,
              "Select a Into [Excel 8.0;HDR=NO;DATABASE=" + Path("t.xls") + ";].S From t WHERE a>1");
    EXPECT_FALSE(std::filesystem::exists(Path("t.XLS")));
}

TEST_F(DefinitionTest, CompactKeepsTheDataAndLeavesTheFileWholeOnFailure)
{
    // The deleted 200000-byte blob leaves free pages, so a real compaction must make the file
    // smaller.
    const std::string file = MakeDatabase("c.db",
                                          "create table t (v text); insert into t values ('kept');"
                                          "create table big (b blob); insert into big values (zeroblob(200000));"
                                          "delete from big;");
    const auto before = std::filesystem::file_size(file);
    common::db::AdoConnection connection;
    // 0 means success. The file is rewritten in place and still opens with its data.
    EXPECT_EQ(connection.CompactAccess(file), 0);
    EXPECT_LT(std::filesystem::file_size(file), before);
    ASSERT_TRUE(connection.OpenAccess(file));
    EXPECT_EQ(connection.QueryText("select v from t", 0), "kept");
    // The connection is closed before the raw bytes are read and the failing calls are made on the
    // same file.
    connection.Close();

    const std::string original = platform::ReadWholeFile(file).value_or("");
    // The password "wrong" and a missing file both give 2, and the original file keeps every byte.
    EXPECT_EQ(connection.CompactAccess(file, std::string("wrong")), 2);
    EXPECT_EQ(connection.CompactAccess(Path("missing.db")), 2);
    EXPECT_EQ(platform::ReadWholeFile(file).value_or(""), original);
    // No compacted copy is left behind.
    int entries = 0;
    // rfind at position 0 matches only at the start of the name, so this counts entries whose
    // names begin with ".compact".
    for (const auto& entry : std::filesystem::directory_iterator(Path(""))) {
        entries += entry.path().filename().string().rfind(".compact", 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(entries, 0);
}

}  // namespace
