#include "common/orders/transaction.h"
#include "tests/common/db/db_fixture.h"

namespace {

using Transaction = db_test::DbFixture;

// A child row whose parent is missing passes its insert and fails the commit: the
// foreign key is checked only then.
constexpr char kSchema[] =
    "CREATE TABLE parent (id INTEGER PRIMARY KEY);"
    "CREATE TABLE child (id INTEGER PRIMARY KEY, parent INTEGER "
    "REFERENCES parent (id) DEFERRABLE INITIALLY DEFERRED);"
    "INSERT INTO parent (id) VALUES (1);";

TEST_F(Transaction, CommitsOnlyWhenEveryStepAndTheCommitSucceed)
{
    struct {
        const char* name;
        const char* secondStep;
        bool stepsSucceed;
        bool committed;
    } const cases[] = {
        {"every step succeeds", "INSERT INTO child (id, parent) VALUES (2, 1)", true, true},
        {"a step fails", "INSERT INTO no_such_table (id) VALUES (2)", false, false},
        {"the commit fails", "INSERT INTO child (id, parent) VALUES (2, 9)", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        common::db::AdoConnection connection;
        ASSERT_TRUE(connection.OpenAccess(MakeDatabase("steps.db", kSchema))) << connection.LastError();
        ASSERT_TRUE(connection.Execute("PRAGMA foreign_keys = ON")) << connection.LastError();

        bool stepsSucceeded = false;
        const bool committed = common::orders::RunInTransaction(connection, [&] {
            stepsSucceeded =
                connection.Execute("INSERT INTO child (id, parent) VALUES (1, 1)") && connection.Execute(c.secondStep);
            return stepsSucceeded;
        });

        EXPECT_EQ(stepsSucceeded, c.stepsSucceed);
        EXPECT_EQ(committed, c.committed);
        EXPECT_EQ(CountRows(connection, "child"), c.committed ? 2 : 0);
        // No transaction is left open: the next one is an outer one, not a savepoint.
        EXPECT_EQ(connection.BeginTrans(), 1);
        EXPECT_TRUE(connection.RollbackTrans());
        connection.Close();
    }
}

// A transaction that cannot begin (another program holds the database) runs no step:
// a step run on its own could leave half of an action done.
TEST_F(Transaction, NoStepRunsWhenTheTransactionCannotBegin)
{
    const std::string file = MakeDatabase("held.db", kSchema);
    common::db::AdoConnection connection;
    ASSERT_TRUE(connection.OpenAccess(file)) << connection.LastError();
    ASSERT_TRUE(connection.SetTimeout(1, true));
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    int stepsRun = 0;
    EXPECT_FALSE(common::orders::RunInTransaction(connection, [&] {
        ++stepsRun;
        return connection.Execute("INSERT INTO parent (id) VALUES (2)");
    }));
    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    EXPECT_EQ(stepsRun, 0);
    EXPECT_EQ(CountRows(connection, "parent"), 1);
}

}  // namespace
