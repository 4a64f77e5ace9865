// Sources served through the ODBC driver manager, with a file-based driver registered
// in a temporary configuration (its own program: the manager keeps what it read).

#include "tests/common/workbooks/workbook_fixture.h"

#include <sqlite3.h>
#include <cstdlib>
#include <filesystem>

namespace workbook_test {
namespace {

// The test skips itself when this driver file is missing.
constexpr const char* kDriverLibrary = "/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so";

using Lines = std::vector<std::string>;

class OdbcTest : public WorkbookFixture {
protected:
    // Registers the driver under the name "Embedded Lite" in a temporary odbcinst.ini next to an
    // empty odbc.ini, and points the driver manager at both through the environment.
    void SetUp() override
    {
        WorkbookFixture::SetUp();
        if (!std::filesystem::exists(kDriverLibrary)) {
            // GTEST_SKIP in SetUp skips the test body.
            GTEST_SKIP() << "the SQLite ODBC driver is not installed";
        }
        WriteFile("odbcinst.ini", std::string("[Embedded Lite]\nDriver=") + kDriverLibrary + "\n");
        WriteFile("odbc.ini", "");
        setenv("ODBCSYSINI", Path("").c_str(), 1);
        setenv("ODBCINI", Path("odbc.ini").c_str(), 1);
    }
    void TearDown() override
    {
        // Clears the variables so later tests in the program do not see the temporary
        // configuration.
        unsetenv("ODBCSYSINI");
        unsetenv("ODBCINI");
    }

    // Always writes o.db, so every call within one test adds to the same file.
    std::string MakeDatabase(const std::string& sql)
    {
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open(Path("o.db").c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        return Path("o.db");
    }
};

TEST_F(OdbcTest, DriverStringsRunStatementsWithBoundValuesAndListTables)
{
    const std::string file = MakeDatabase(
        "create table t (id integer, name text, price real);"
        "insert into t values (1, 'a', 2.5); create view v as select * from t;");
    common::db::AdoConnection connection;
    ASSERT_TRUE(connection.OpenConnectionString("Driver={Embedded Lite};Database=" + file + ";"))
        << connection.LastError();
    // Values go in through placeholders, so the quote in the name needs no escaping and the null
    // arrives as a real null, shown as an empty field.
    EXPECT_TRUE(connection.Execute(
        "insert into t values (?, ?, ?)",
        {common::db::AdoValue(2), common::db::AdoValue(Gbk("张'三")), common::db::AdoValue::Null()}));
    EXPECT_EQ(Rows(connection, "select * from t order by id"), (Lines{"id|name|price", "1|a|2.5", Gbk("2|张'三|")}));
    // With a first argument of 0 only the table is listed; with 1 the view is listed too.
    EXPECT_EQ(connection.ListTables(0, 0), "t,");
    EXPECT_EQ(connection.ListTables(1, 0), "t,v,");

    // A transaction rolled back leaves nothing behind.
    EXPECT_EQ(connection.BeginTrans(), 1);
    EXPECT_TRUE(connection.Execute("delete from t"));
    EXPECT_TRUE(connection.RollbackTrans());
    EXPECT_EQ(connection.QueryNumber("select count(*) from t", 0), 2);

    EXPECT_FALSE(connection.Execute("select * from missing"));
    EXPECT_NE(connection.LastError(), "");
}

TEST_F(OdbcTest, UnknownDriversAndProvidersFailWithAMessage)
{
    common::db::AdoConnection connection;
    EXPECT_FALSE(connection.OpenSqlServer("127.0.0.1,1", "db", std::nullopt, std::nullopt, 1));
    EXPECT_NE(connection.LastError(), "");
    EXPECT_FALSE(connection.OpenConnectionString("Provider=SomeOther.1;Data Source=x"));
    // The message names the unknown provider.
    EXPECT_NE(connection.LastError().find("SomeOther.1"), std::string::npos);
}

}  // namespace
}  // namespace workbook_test
