#include "db_fixture.h"
#include "platform/ado/busy_deadline.h"

#include <QCoreApplication>
#include <QProcess>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace db_test {
namespace {

using Concurrency = DbFixture;
using Clock = std::chrono::steady_clock;

constexpr char kHelperDatabase[] = "ORDWELL_DB_HELPER_DATABASE";

// Runs only inside the second process that the test below starts: the extractor's
// side, one connection and one insert, which must wait for the first process's
// transaction and then succeed.
TEST(ConcurrencyHelper, InsertsOneOrder)
{
    const char* file = std::getenv(kHelperDatabase);
    if (!file) {
        GTEST_SKIP() << "runs only as the second process of Concurrency.SecondProcessWaitsForTheTransaction";
    }
    common::db::AdoConnection extractor;
    ASSERT_TRUE(extractor.OpenAccess(file)) << extractor.LastError();
    std::ofstream(std::string(file) + ".ready") << "ready";
    const auto start = Clock::now();
    EXPECT_TRUE(extractor.Execute("INSERT INTO [bpt] (hbname) VALUES ('page')")) << extractor.LastError();
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(300)) << "the insert did not wait";
}

TEST_F(Concurrency, SecondProcessWaitsForTheTransaction)
{
    common::db::AdoConnection desk;
    OpenOrders(desk);
    ASSERT_EQ(desk.BeginTrans(), 1);
    ASSERT_TRUE(desk.Execute("INSERT INTO [bpt] (hbname) VALUES ('desk')"));

    const std::string file = Path("rebptmp.db");
    QProcess helper;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(kHelperDatabase, QString::fromStdString(file));
    helper.setProcessEnvironment(environment);
    helper.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=ConcurrencyHelper.InsertsOneOrder"});
    ASSERT_TRUE(helper.waitForStarted());
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    while (!std::filesystem::exists(file + ".ready") && Clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_TRUE(desk.CommitTrans());
    ASSERT_TRUE(helper.waitForFinished(30000));
    EXPECT_EQ(helper.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(helper.exitCode(), 0) << helper.readAllStandardOutput().toStdString();
    EXPECT_EQ(CountRows(desk, "[bpt]"), 2);
}

TEST_F(Concurrency, WriterGivesUpAfterTheCommandTimeout)
{
    common::db::AdoConnection desk;
    OpenOrders(desk);
    common::db::AdoConnection other;
    ASSERT_TRUE(other.SetTimeout(1, true));
    ASSERT_TRUE(other.OpenAccess(Path("rebptmp.db")));
    ASSERT_EQ(desk.BeginTrans(), 1);
    const auto start = Clock::now();
    EXPECT_FALSE(other.Execute("INSERT INTO [bpt] (hbname) VALUES ('late')"));
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(900));
    EXPECT_NE(other.LastError(), "");
    // Readers are not blocked by the writer, and do not see its uncommitted rows.
    ASSERT_TRUE(desk.Execute("INSERT INTO [bpt] (hbname) VALUES ('desk')"));
    EXPECT_EQ(CountRows(other, "[bpt]"), 0);
    EXPECT_TRUE(desk.CommitTrans());
    EXPECT_TRUE(other.Execute("INSERT INTO [bpt] (hbname) VALUES ('late')"));
    EXPECT_EQ(CountRows(other, "[bpt]"), 2);
}

// Another program holds the database: with a write lock (writers wait) or an exclusive
// one (readers wait too). One action's waits share its deadline, however long the
// connection's own timeout: the first busy step waits until the deadline, every later
// one fails at once, and an inner deadline never extends the outer one.
TEST_F(Concurrency, ActionWaitsOnceUntilItsDeadlineAndThenStops)
{
    using std::chrono::milliseconds;
    struct {
        const char* name;
        const char* lock;
        bool readBlocked;
    } const cases[] = {
        {"write lock", "BEGIN IMMEDIATE", false},
        {"exclusive lock", "BEGIN EXCLUSIVE", true},
    };
    const std::string file = Shipped("rebptmp.db");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        common::db::AdoConnection desk;
        ASSERT_TRUE(desk.OpenAccess(file)) << desk.LastError();
        ASSERT_EQ(desk.Timeout(true), 30);
        sqlite3* holder = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &holder), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(holder, c.lock, nullptr, nullptr, nullptr), SQLITE_OK);

        const auto start = Clock::now();
        {
            const platform::ado::BusyDeadline action(milliseconds(800));
            EXPECT_EQ(desk.BeginTrans(), 0);
            EXPECT_NE(desk.LastError(), "");
            const auto firstStep = Clock::now() - start;
            EXPECT_GE(firstStep, milliseconds(750));
            EXPECT_LT(firstStep, milliseconds(2000));
            const platform::ado::BusyDeadline inner(std::chrono::seconds(30));
            EXPECT_FALSE(desk.Execute("INSERT INTO [bpt] (hbname) VALUES ('late')"));
            EXPECT_EQ(desk.ExecuteQuery("select count(*) from [bpt]") != nullptr, !c.readBlocked);
            EXPECT_LT(Clock::now() - start - firstStep, milliseconds(500)) << "a later step waited again";
        }
        sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(holder);
        // Outside the action the connection's own timeout holds again.
        EXPECT_TRUE(desk.Execute("INSERT INTO [bpt] (hbname) VALUES ('free')")) << desk.LastError();
        EXPECT_TRUE(desk.Execute("DELETE FROM [bpt]"));
    }
}

}  // namespace
}  // namespace db_test
