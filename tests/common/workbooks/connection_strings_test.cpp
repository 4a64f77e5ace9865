// The connection string and kind of each open, by its arguments; the sources do not
// exist, so only the built strings and the kept state are seen.

#include "workbook_fixture.h"

#include <functional>

namespace workbook_test {
namespace {

// open makes one open call on the given connection; expected is the exact connection string it
// must leave behind, and kind is the kind the connection reports afterwards.
struct OpenCase {
    const char* what;
    std::function<bool(common::db::AdoConnection&)> open;
    std::string expected;
    common::db::DatabaseKind kind;
};

// None of the sources exists, so every open fails, yet the built string and the kind are still
// kept for inspection.
TEST(ConnectionStringsTest, EachOpenBuildsItsStringAndKind)
{
    using K = common::db::DatabaseKind;
    // q supplies the double quotes that wrap Extended Properties in the 2007 and MySQL strings.
    const std::string q = "\"";
    // The 2007 opens choose the format word from the extension whatever its case: .XLSX gives
    // "Xml", .xlsm gives "Macro" and .xlsb gives none, and the dot in "/A.B" is not taken as the
    // extension. The header default is yes for the 97 open and no for the 2007 open, and a second
    // argument of 1 selects the driver form. A dBASE open uses the file's directory "/d/" and maps
    // version 5 to "5.0". The Excel, text and Oracle opens expect Sqlite, the kind left by the
    // earlier OpenSqlite call.
    const OpenCase cases[] = {
        {"xls omitted", [](common::db::AdoConnection& c) { return c.OpenExcel97("/x/a.xls"); },
         "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/x/a.xls;Extended Properties='Excel 8.0;HDR=yes;IMEX=1';",
         K::Sqlite},
        {"xls no header", [](common::db::AdoConnection& c) { return c.OpenExcel97("/x/a.xls", 0, false); },
         "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/x/a.xls;Extended Properties='Excel 8.0;HDR=no;IMEX=1';",
         K::Sqlite},
        {"xls driver", [](common::db::AdoConnection& c) { return c.OpenExcel97("/x/a.xls", 1); },
         "Driver={Microsoft Excel Driver (*.xls)};DBQ=/x/a.xls;", K::Sqlite},
        {"xlsx omitted", [](common::db::AdoConnection& c) { return c.OpenExcel2007("/A.B/book.XLSX"); },
         "Provider=Microsoft.ACE.OLEDB.12.0;Data Source=/A.B/book.XLSX;Extended Properties=" + q +
             "Excel 12.0 Xml;HDR=no;IMEX=1;" + q,
         K::Sqlite},
        {"xlsm header", [](common::db::AdoConnection& c) { return c.OpenExcel2007("/b.xlsm", 0, true); },
         "Provider=Microsoft.ACE.OLEDB.12.0;Data Source=/b.xlsm;Extended Properties=" + q +
             "Excel 12.0 Macro;HDR=yes;IMEX=1;" + q,
         K::Sqlite},
        {"xlsb", [](common::db::AdoConnection& c) { return c.OpenExcel2007("/b.xlsb"); },
         "Provider=Microsoft.ACE.OLEDB.12.0;Data Source=/b.xlsb;Extended Properties=" + q +
             "Excel 12.0;HDR=no;IMEX=1;" + q,
         K::Sqlite},
        {"xlsx driver", [](common::db::AdoConnection& c) { return c.OpenExcel2007("/b.xls", 1); },
         "Driver={Microsoft Excel Driver (*.xls, *.xlsx, *.xlsm, *.xlsb)};DBQ=/b.xls;", K::Sqlite},
        {"text dir 0", [](common::db::AdoConnection& c) { return c.OpenTextDirectory("/t"); },
         "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/t;Extended Properties='text;HDR=yes;FMT=Delimited;IMEX=1';",
         K::Sqlite},
        {"text dir 1", [](common::db::AdoConnection& c) { return c.OpenTextDirectory("/t", 1); },
         "Driver={Microsoft Text Driver (*.txt; *.csv)};DBQ=/t;Extensions=asc,csv,tab,txt;HDR=no;FMT=Delimited",
         K::Sqlite},
        {"dbase", [](common::db::AdoConnection& c) { return c.OpenDbase("/d/t.dbf"); },
         "Provider=Microsoft.Jet.OLEDB.4.0;Extended Properties=dBASE III;Persist Security Info=False;Data Source='/d/';",
         K::Generic},
        {"dbase 5", [](common::db::AdoConnection& c) { return c.OpenDbase("/d/t.dbf", 0, 5); },
         "Provider=Microsoft.Jet.OLEDB.4.0;Extended Properties=dBASE 5.0;Persist Security Info=False;Data Source='/d/';",
         K::Generic},
        {"foxpro", [](common::db::AdoConnection& c) { return c.OpenDbase("/d/t.dbf", 1, std::nullopt, 1); },
         "Driver={Microsoft Visual FoxPro Driver};SourceType=DBF;SourceDB=/d/;Exclusive=No;Collate=Machine;NULL=NO;"
         "DELETED=NO;BACKGROUNDFETCH=NO",
         K::Generic},
        {"sqlite", [](common::db::AdoConnection& c) { return c.OpenSqlite("/s.db"); },
         "Provider=MSDASQL.1;Extended Properties=Driver={SQLite3 ODBC Driver};Database=/s.db;PWD='';", K::Sqlite},
        {"access 2007", [](common::db::AdoConnection& c) { return c.OpenAccess2007("/a.accdb", std::nullopt, 1); },
         "Driver={Microsoft Access Driver (*.mdb, *.accdb)};DBQ=/a.accdb;Password=;", K::Access},
        {"sql server", [](common::db::AdoConnection& c) { return c.OpenSqlServer("127.0.0.1,1", "db"); },
         "Provider=sqloledb.1;Data Source=127.0.0.1,1;Initial Catalog=db;User Id=sa;Password=;Persist Security Info=False;",
         K::SqlServer},
        {"oracle",
         [](common::db::AdoConnection& c) { return c.OpenOracle("ora", std::nullopt, std::string("p"), 0, 0); },
         "Provider=MSDAORA.1;Data Source=ora;User Id=system;Password=p;", K::Sqlite},
        {"mysql", [](common::db::AdoConnection& c) { return c.OpenMySql("127.0.0.1", "shop"); },
         "Provider=MSDASQL.1;Password=;Persist Security Info=False;Extended Properties=" + q +
             "Driver={MySQL ODBC 3.51 Driver};Server=127.0.0.1;Port=3306;DataBase=shop;UID=root;Stmt=Set Names 'GBK'" +
             q,
         K::MySql},
        {"mysql 1",
         [](common::db::AdoConnection& c) {
             // Explicit user, password, port 3307, driver version "8.0" and a last argument of 1
             // select the driver-only form with charset and Option.
             return c.OpenMySql("h", "shop", std::string("u"), std::string("p"), std::int16_t{3307}, std::string("8.0"),
                                1);
         },
         "Driver={MySQL ODBC 8.0 Driver};Server=h;Port=3307;DataBase=shop;UID=u;PWD=p;charset=UTF8;Option=3", K::MySql},
    };
    // A fresh connection for each case keeps one case's string or kind from leaking into the next.
    for (const OpenCase& c : cases) {
        common::db::AdoConnection connection;
        // The failed SQLite open sets kind Sqlite, so an open that sets no kind of its own leaves
        // Sqlite, which the Excel, text and Oracle cases expect.
        ASSERT_TRUE(connection.OpenSqlite("/none.db") == false);  // sets kind Sqlite beforehand
        EXPECT_FALSE(c.open(connection)) << c.what;
        EXPECT_EQ(connection.ConnectionString(), c.expected) << c.what;
        EXPECT_EQ(connection.Kind(), c.kind) << c.what;
        // Each failed open must also leave a non-empty error message.
        EXPECT_NE(connection.LastError(), "") << c.what;
    }
}

TEST(ConnectionStringsTest, CasesWithoutAStringKeepThePreviousOneAndOpenNothing)
{
    common::db::AdoConnection connection;
    // This failed open stores a string that the refused opens below must not replace.
    EXPECT_FALSE(connection.OpenExcel97("/x/a.xls"));
    const std::string previous = connection.ConnectionString();
    // A .xls path gets no 2007 format word, so the open is refused before any string is built.
    EXPECT_FALSE(connection.OpenExcel2007("/A.B/book.xls"));  // no format word for .xls
    EXPECT_EQ(connection.ConnectionString(), previous);
    EXPECT_FALSE(connection.OpenDbase("/d/t.dbf", 0, 2));  // versions 1 and 2 are refused
    EXPECT_EQ(connection.ConnectionString(), previous);

    // The database name stays with a MySQL connection whose open failed, and the
    // table listing on a closed connection touches nothing.
    EXPECT_FALSE(connection.OpenMySql("127.0.0.1", "shop"));
    // The database name is stored even though the open failed.
    EXPECT_EQ(connection.DatabaseName(), "shop");
    // ModuleLastSql is module-wide state, and a marker set here shows afterwards whether the
    // listings recorded any SQL.
    common::db::ModuleLastSql = "before";
    // On a connection that is not open, both listings return "" without issuing any SQL, so the
    // marker stays.
    EXPECT_EQ(connection.ListTables(0, 1), "");
    EXPECT_EQ(connection.ListDatabases(1), "");
    EXPECT_EQ(common::db::ModuleLastSql, "before");
}

}  // namespace
}  // namespace workbook_test
