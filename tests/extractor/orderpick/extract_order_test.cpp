// Storing the order of a page into the order database, also while the desk holds it.
#include "common/text.h"
#include "extractor/extractor_window.h"
#include "order_database.h"
#include "platform/gbk.h"
#include "tests/support/dialog_font_checks.h"
#include "tests/support/round_trip_texts.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <QTemporaryDir>
#include <chrono>
#include <future>
#include <thread>

namespace {

using order_test::EnsureOrderDatabase;
using order_test::FileBytes;
using order_test::ReadOrders;

// The raw bytes of the page are returned unconverted, so GBK text in it stays GBK and can be
// replaced with GBK bytes.
std::string Fixture(const std::string& name)
{
    return FileBytes(order_test::FixturePath(name));
}

// A writer that holds the database in a transaction of its own, as the desk's print
// batch does, for the given time.
class HoldingWriter {
public:
    // The constructor returns only once the thread holds the write transaction; the destructor
    // joins, so leaving the scope waits for the commit.
    HoldingWriter(const std::string& path, std::chrono::milliseconds hold)
    {
        std::promise<void> locked;
        std::future<void> isLocked = locked.get_future();
        // The promise is captured by reference. This works only because the constructor blocks on
        // the future until set_value, after which the thread no longer touches it.
        thread_ = std::thread([path, hold, &locked] {
            sqlite3* db = nullptr;
            sqlite3_open(path.c_str(), &db);
            // In WAL mode readers go on while the write lock is held, so only another writer, such
            // as ExtractOrder's insert, is kept waiting.
            sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
            // BEGIN IMMEDIATE takes the write lock at once instead of at the first write.
            sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
            // A write inside the transaction; with no row having a negative hid, as in the fresh
            // empty database, it changes nothing.
            sqlite3_exec(db, "UPDATE bpt SET hpno='x' WHERE hid<0", nullptr, nullptr, nullptr);
            locked.set_value();
            std::this_thread::sleep_for(hold);
            sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
            sqlite3_close(db);
        });
        isLocked.wait();
    }
    ~HoldingWriter() { thread_.join(); }
    HoldingWriter(const HoldingWriter&) = delete;
    HoldingWriter& operator=(const HoldingWriter&) = delete;

private:
    std::thread thread_;
};

class ExtractOrderTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        EnsureOrderDatabase(database);
    }

    // Declared before database, so the folder exists and its path is available when the member
    // below is initialized.
    QTemporaryDir folder;
    // EnsureOrderDatabase creates the data subfolder and copies the shipped empty database there
    // once per test.
    const std::string database = folder.path().toStdString() + "/data/rebptmp.db";
};

}  // namespace

TEST_F(ExtractOrderTest, StoresOneRowWithEveryColumn)
{
    ASSERT_TRUE(extractor::ExtractOrder(Fixture("taobao_two_items.htm"), database));
    const auto rows = ReadOrders(database);
    ASSERT_EQ(rows.size(), 1u);
    // Every column comes back as text: items are joined as "name # count;", and "&amp;" is stored
    // as it stands in the page, without being decoded.
    const std::map<std::string, std::string> expected = {
        {"hid", "1"},
        {"hbname", "李丽"},
        {"hbuyer_nick", "tb_lily88"},
        {"hbcom", ""},
        {"hbmobile", "13912345678"},
        {"hbphone", "0571-86001234"},
        {"hbzip", ""},
        {"hbstate", "浙江省"},
        {"hbcity", "杭州市"},
        {"hbdistrict", "西湖区"},
        {"hbaddress", "文三路 90号 东部软件园"},
        {"hgoods", "帆布袋 # 2;纯棉T恤 白色 L # 1;"},
        {"hnote1", ""},
        {"hpnum", "1"},
        {"hkey", "1"},
        {"hprinted", "0"},
        {"hpno", ""},
        {"hexpno", "3101234567890"},
        {"hseller_memo", "送赠品"},
        {"hbuyer_message", "请周末送货 &amp; 打电话"},
    };
    EXPECT_EQ(rows[0], expected);
}

TEST_F(ExtractOrderTest, QuotesInThePageAreStoredNotLost)
{
    ASSERT_TRUE(extractor::ExtractOrder(Fixture("taobao_quotes_and_hash.htm"), database));
    const auto rows = ReadOrders(database);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].at("hbname"), "O'Neil 陈");
    EXPECT_EQ(rows[0].at("hbuyer_nick"), "O'Neil_shop");
    // Neither the apostrophes nor the &quot; entity are lost, and the "#" inside an item name does
    // not cut the item.
    EXPECT_EQ(rows[0].at("hgoods"), "口红 #01 正红 5&quot;装 # 1;");
    EXPECT_EQ(rows[0].at("hpnum"), "1");
}

TEST_F(ExtractOrderTest, EveryCharacterOfThePageReachesTheRow)
{
    const std::string page = Fixture("taobao_two_items.htm");
    for (const std::string& text : testing_support::kRoundTripTexts) {
        const std::string gbk = platform::Utf8ToGbk(text);
        std::string changed = page;
        // Each fixture word is swapped for the round-trip text in GBK; every run adds one more row
        // to the same database.
        for (const char* original : {"李丽", "周末送货", "送赠品", "帆布袋"}) {
            changed = common::TextReplace(changed, platform::Utf8ToGbk(original), gbk);
        }
        ASSERT_TRUE(extractor::ExtractOrder(changed, database)) << text;
        // The row read last has the highest hid, so it is the one this run stored; the
        // expectations are UTF-8, so the row stores converted text.
        const auto row = ReadOrders(database).back();
        EXPECT_EQ(row.at("hbname"), text);
        EXPECT_EQ(row.at("hbuyer_message"), "请" + text + " &amp; 打电话");
        EXPECT_EQ(row.at("hseller_memo"), text);
        EXPECT_EQ(row.at("hgoods"), text + " # 2;纯棉T恤 白色 L # 1;");
    }
}

TEST_F(ExtractOrderTest, EachRunStoresARowOfItsOwn)
{
    const std::string page = Fixture("tmall_address_block.htm");
    ASSERT_TRUE(extractor::ExtractOrder(page, database));
    ASSERT_TRUE(extractor::ExtractOrder(page, database));
    const auto rows = ReadOrders(database);
    ASSERT_EQ(rows.size(), 2u);
    // The second run adds its own row instead of replacing the first.
    EXPECT_NE(rows[0].at("hid"), rows[1].at("hid"));
    EXPECT_EQ(rows[1].at("hbname"), "王强");
}

TEST_F(ExtractOrderTest, LabelledTextWithoutMarkersStoresAnEmptyOrder)
{
    ASSERT_TRUE(extractor::ExtractOrder(Fixture("selected_text.txt"), database));
    const auto rows = ReadOrders(database);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].at("hbname") + rows[0].at("hbaddress") + rows[0].at("hgoods"), "");
    // Empty order fields, yet the three counters are still "1", "1" and "0".
    EXPECT_EQ(rows[0].at("hpnum") + rows[0].at("hkey") + rows[0].at("hprinted"), "110");
}

TEST_F(ExtractOrderTest, NothingIsWrittenWithoutLabelOrDatabase)
{
    // Byte equality of the whole file shows that nothing was written, not only that no row was
    // added.
    const std::string before = FileBytes(database);
    EXPECT_FALSE(extractor::ExtractOrder(platform::Utf8ToGbk("<a class=\"nickname\">x</a>我的订单"), database));
    EXPECT_EQ(FileBytes(database), before);

    const std::string missing = folder.path().toStdString() + "/other/rebptmp.db";
    EXPECT_FALSE(extractor::ExtractOrder(Fixture("taobao_two_items.htm"), missing));
    // A database under a missing folder is not created on the fly.
    EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST_F(ExtractOrderTest, WaitsAndTriesAgainWhileTheDatabaseIsHeld)
{
    const auto start = std::chrono::steady_clock::now();
    {
        // The writer holds for 2.5 seconds; at least 2.4 seconds elapsed shows the insert waited
        // instead of failing on the first busy reply.
        HoldingWriter writer(database, std::chrono::milliseconds(2500));
        // Each attempt waits one second; the third one comes after the writer is done.
        EXPECT_TRUE(
            extractor::ExtractOrder(Fixture("taobao_two_items.htm"), database, extractor::InsertPatience{1, 5, 300}));
    }
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2400));
    EXPECT_EQ(ReadOrders(database).size(), 1u);
}

TEST_F(ExtractOrderTest, GivesUpWithinItsBoundAndLeavesNoPart)
{
    {
        // The writer holds longer than the call's patience allows, so the call must fail;
        // finishing in under 3.5 seconds shows it stopped within its bound.
        HoldingWriter writer(database, std::chrono::milliseconds(4000));
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(
            extractor::ExtractOrder(Fixture("taobao_two_items.htm"), database, extractor::InsertPatience{1, 2, 100}));
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(3500));
    }
    // A failed call leaves no row, and once the writer is gone the same page is stored normally.
    EXPECT_TRUE(ReadOrders(database).empty());
    EXPECT_TRUE(extractor::ExtractOrder(Fixture("taobao_two_items.htm"), database));
}

TEST_F(ExtractOrderTest, AStatementThatFailsIsNotTriedAgain)
{
    // A database without the order table: the insert fails at once, nothing is kept.
    const std::string other = folder.path().toStdString() + "/other.db";
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(other.c_str(), &db), SQLITE_OK);
    sqlite3_exec(db, "CREATE TABLE t (x)", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    const auto start = std::chrono::steady_clock::now();
    // Even with patience allowing long waits, an error other than busy ends the call at once;
    // under 1.5 seconds shows that no retry wait happened.
    EXPECT_FALSE(
        extractor::ExtractOrder(Fixture("taobao_two_items.htm"), other, extractor::InsertPatience{1, 4, 2000}));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1500));
}

TEST(ExtractorStart, GivesTheProgramChineseTextsAndTheDialogFont)
{
    // An empty argument; OnCreated is what must apply the look that ExpectDialogLook checks.
    extractor::ExtractorWindow window("");
    window.OnCreated();
    testing_support::ExpectDialogLook();
}

TEST(ExtractionSwitch, IsLookedForAfterTheProgramPath)
{
    // The switch is matched without regard to case and needs its trailing slash. It may sit inside
    // a URL or after other arguments, but it is never taken from the program path.
    const struct {
        std::vector<const char*> argv;
        bool extracts;
    } cases[] = {
        {{"/opt/k/orderpick"}, false},
        {{"/opt/k/orderpick", "//exportfileorder/"}, true},
        {{"/opt/k/orderpick", "//EXPORTFILEORDER/"}, true},
        {{"/opt/k/orderpick", "kestrelprinter://exportfileorder/"}, true},
        {{"/opt/k/orderpick", "kestrelprinter://exportfileorder"}, false},
        {{"/opt/exportfileorder/orderpick"}, false},
        {{"/opt/k/orderpick", "-x", "/ExportFileOrder/"}, true},
    };
    for (const auto& c : cases) {
        const std::string commandLine = extractor::CommandLineText(static_cast<int>(c.argv.size()), c.argv.data());
        EXPECT_EQ(extractor::HasExtractionSwitch(commandLine), c.extracts) << commandLine;
    }
    const char* const argv[] = {"p", "a b", "c"};
    // CommandLineText drops the program path and joins the rest with single spaces, without
    // quoting an argument like "a b".
    EXPECT_EQ(extractor::CommandLineText(3, argv), "a b c");
}
