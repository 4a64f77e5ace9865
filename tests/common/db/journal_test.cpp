// A copy of a database file alone is a backup: every committed write is in the file
// itself while the programs still hold it open, also for a file that an earlier
// version left in write-ahead mode.
#include "db_fixture.h"
#include "tests/support/read_only_files.h"

#include <sys/stat.h>
#include <filesystem>
#include <fstream>

namespace db_test {
namespace {

using Journal = DbFixture;

// The file's journal mode as its header records it: 1 rollback journal, 2 write-ahead.
int HeaderJournalMode(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    in.seekg(18);
    return in.get();
}

// The rows of [bpt] in a copy of the database file alone, read by SQLite itself.
int RowsInCopy(const std::string& file, const std::string& copy)
{
    std::filesystem::copy_file(file, copy, std::filesystem::copy_options::overwrite_existing);
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open_v2(copy.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* count = nullptr;
    int rows = -1;
    if (sqlite3_prepare_v2(db, "SELECT count(*) FROM bpt", -1, &count, nullptr) == SQLITE_OK &&
        sqlite3_step(count) == SQLITE_ROW) {
        rows = sqlite3_column_int(count, 0);
    }
    sqlite3_finalize(count);
    sqlite3_close(db);
    std::filesystem::remove(copy);
    return rows;
}

// A raw connection that keeps the file in write-ahead mode with its commits in the
// log, as an older version of the programs left it.
sqlite3* HoldInWriteAhead(const std::string& file, int rows)
{
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    sqlite3_wal_autocheckpoint(db, 0);
    for (int i = 0; i < rows; ++i) {
        EXPECT_EQ(sqlite3_exec(db, "INSERT INTO bpt (hbname) VALUES ('old')", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    return db;
}

TEST_F(Journal, CommittedOrdersAreInTheFileWhileTheConnectionIsOpen)
{
    enum class Start { Shipped, LeftInWriteAhead, HeldInWriteAhead };
    struct {
        const char* name;
        Start start;
        int openMode;
        int oldRows;
    } const cases[] = {
        {"shipped file, provider string", Start::Shipped, 0, 0},
        {"shipped file, driver string", Start::Shipped, 1, 0},
        {"file left in write-ahead mode", Start::LeftInWriteAhead, 0, 7},
        {"file another program holds in write-ahead mode", Start::HeldInWriteAhead, 0, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = Shipped("rebptmp.db");
        sqlite3* older = c.start == Start::Shipped ? nullptr : HoldInWriteAhead(file, c.oldRows);
        if (c.start == Start::LeftInWriteAhead) {
            sqlite3_close(older);
            older = nullptr;
        }
        common::db::AdoConnection desk;
        ASSERT_TRUE(desk.OpenAccess(file, std::nullopt, c.openMode)) << desk.LastError();
        for (int i = 0; i < 50; ++i) {
            ASSERT_TRUE(desk.Execute("INSERT INTO [bpt] (hbname) VALUES (?)", {common::db::AdoValue(i)}));
        }
        ASSERT_EQ(desk.BeginTrans(), 1);
        common::db::AdoRecordset order;
        order.SetConnection(desk);
        ASSERT_TRUE(order.Open("Select Top 1 * from [bpt] where hbname='0'"));
        ASSERT_TRUE(order.SetFieldInt("hprinted", 1) && order.Update());
        order.Close();
        ASSERT_TRUE(desk.CommitTrans());

        EXPECT_EQ(RowsInCopy(file, Path("copy.db")), c.oldRows + 50);
        if (older != nullptr) {
            sqlite3_close(older);
            // Once no other program holds it so, the next open turns the file back.
            desk.Close();
            ASSERT_TRUE(desk.OpenAccess(file)) << desk.LastError();
        }
        EXPECT_EQ(HeaderJournalMode(file), 1);
        EXPECT_EQ(desk.QueryText("PRAGMA journal_mode", 0), "delete");
        EXPECT_EQ(CountRows(desk, "[bpt] where hprinted=1"), 1);
        desk.Close();
        EXPECT_FALSE(std::filesystem::exists(file + "-wal"));
    }
}

// Reading never changes the file: a connection opened only to read leaves its mode.
TEST_F(Journal, ReadingLeavesTheFileAsItIs)
{
    const std::string file = Shipped("rebptmp.db");
    sqlite3_close(HoldInWriteAhead(file, 3));
    ASSERT_EQ(HeaderJournalMode(file), 2);
    common::db::AdoConnection list;
    ASSERT_TRUE(list.SetMode(platform::ado::Connection::kModeRead));
    ASSERT_TRUE(list.OpenAccess(file)) << list.LastError();
    EXPECT_EQ(CountRows(list, "[bpt]"), 3);
    list.Close();
    EXPECT_EQ(HeaderJournalMode(file), 2);
}

// Database files that nobody may change, in a folder where nothing can be made: both
// the desk's connection and the list's read-only one read the orders, writes fail. A
// file left in write-ahead mode is read as it stands unless a log with commits lies
// beside it (which could not be read, so nothing stale is shown).
TEST_F(Journal, ReadOnlyFilesInAReadOnlyFolderAreRead)
{
    enum class Start { Shipped, LeftInWriteAhead, LogBeside };
    struct {
        const char* name;
        Start start;
        bool readable;
    } const cases[] = {
        {"rollback journal", Start::Shipped, true},
        {"left in write-ahead mode", Start::LeftInWriteAhead, true},
        {"write-ahead log with commits beside it", Start::LogBeside, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(Path("data"));
        std::filesystem::create_directory(Path("data"));
        const std::string file = Path("data/rebptmp.db");
        std::filesystem::copy_file(Shipped("rebptmp.db"), file);
        sqlite3* older = HoldInWriteAhead(file, 4);
        if (c.start == Start::Shipped) {
            sqlite3_exec(older, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
        }
        if (c.start == Start::LogBeside) {
            // A log that a program ended without a checkpoint left behind.
            std::filesystem::copy_file(file + "-wal", Path("saved-wal"));
        }
        sqlite3_close(older);
        if (c.start == Start::LogBeside) {
            std::filesystem::copy_file(Path("saved-wal"), file + "-wal");
            std::filesystem::remove(Path("saved-wal"));
        }
        std::vector<std::filesystem::path> locked{file, Path("data")};
        if (std::filesystem::exists(file + "-wal")) {
            locked.insert(locked.begin(), file + "-wal");
        }
        const testing_support::ReadOnlyFiles readOnly(locked);
        if (!readOnly.Works()) {
            GTEST_SKIP() << "files cannot be made read-only here";
        }
        for (const int mode : {0, platform::ado::Connection::kModeRead}) {
            SCOPED_TRACE(mode);
            common::db::AdoConnection connection;
            ASSERT_TRUE(connection.SetMode(mode));
            EXPECT_EQ(connection.OpenAccess(file), c.readable) << connection.LastError();
            if (c.readable) {
                EXPECT_EQ(CountRows(connection, "[bpt]"), 4);
                EXPECT_FALSE(connection.Execute("INSERT INTO [bpt] (hbname) VALUES ('new')"));
            } else {
                EXPECT_NE(connection.LastError(), "");
            }
        }
    }
}

// The shop's data is its owner's alone: the shipped files, a file of an earlier
// installation once it is opened for writing, and the journal of a transaction.
TEST_F(Journal, DatabaseFilesAndTheirJournalsAreTheOwnersAlone)
{
    namespace fs = std::filesystem;
    for (const char* name : {"rebptmp.db", "db.db"}) {
        EXPECT_EQ(fs::status(testing_support::DistDirectory() + "/data/" + name).permissions(), fs::perms(0600))
            << name;
    }
    const mode_t umaskBefore = umask(022);
    const std::string file = Shipped("rebptmp.db");
    fs::permissions(file, fs::perms(0644));
    common::db::AdoConnection list;
    ASSERT_TRUE(list.SetMode(platform::ado::Connection::kModeRead));
    ASSERT_TRUE(list.OpenAccess(file)) << list.LastError();
    EXPECT_EQ(fs::status(file).permissions(), fs::perms(0644)) << "reading changes nothing";
    common::db::AdoConnection desk;
    ASSERT_TRUE(desk.OpenAccess(file)) << desk.LastError();
    ASSERT_EQ(desk.BeginTrans(), 1);
    ASSERT_TRUE(desk.Execute("INSERT INTO [bpt] (hbname) VALUES ('new')"));
    const fs::perms journal = fs::status(file + "-journal").permissions();
    EXPECT_TRUE(desk.CommitTrans());
    umask(umaskBefore);
    EXPECT_EQ(fs::status(file).permissions(), fs::perms(0600));
    EXPECT_EQ(journal, fs::perms(0600));
}

}  // namespace
}  // namespace db_test
