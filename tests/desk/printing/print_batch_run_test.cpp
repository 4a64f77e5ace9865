#include "common/db/ado_connection.h"
#include "desk/printing/print_batch.h"
#include "tests/support/case_names.h"
#include "tests/support/temp_program_directory.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

// One stored order's marks: hprinted and hpno (NULL as none).
struct Marks {
    std::optional<std::string> hprinted;
    std::optional<std::string> hpno;
    bool operator==(const Marks&) const = default;
};

void PrintTo(const Marks& marks, std::ostream* os)
{
    *os << "{" << marks.hprinted.value_or("NULL") << ", " << marks.hpno.value_or("NULL") << "}";
}

// Orders 3, 5, 7 and 9 of a copy of the shipped order database, opened as the desk
// opens it; a script runs on the file first.
class PrintBatchRunTest : public testing::Test {
protected:
    void Prepare(const std::string& extraScript = "")
    {
        const std::string script =
            "DELETE FROM bpt;"
            "INSERT INTO bpt (hid, hbname, hpnum, hprinted, hpno, hbaddress) VALUES"
            " (3, 'three', 2, 0, 'P3', 'x'),"
            " (5, 'five', 1, 0, NULL, 'O''Brien''s lane'),"
            " (7, 'seven', 1, 0, '', 'y'),"
            " (9, 'nine', 0, 0, NULL, 'z');" +
            extraScript;
        Exec(script);
        ASSERT_TRUE(orders_.OpenAccess(DbPath()));
    }

    void TearDown() override { orders_.Close(); }

    void Exec(const std::string& script) const
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(DbPath().c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, script.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
    }

    std::map<int, Marks> StoredMarks() const
    {
        std::map<int, Marks> marks;
        sqlite3* db = nullptr;
        sqlite3_open(DbPath().c_str(), &db);
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, "SELECT hid, hprinted, hpno FROM bpt", -1, &statement, nullptr);
        auto text = [&](int column) -> std::optional<std::string> {
            const auto* value = sqlite3_column_text(statement, column);
            return value != nullptr ? std::optional<std::string>(reinterpret_cast<const char*>(value)) : std::nullopt;
        };
        while (sqlite3_step(statement) == SQLITE_ROW) {
            marks[sqlite3_column_int(statement, 0)] = Marks{text(1), text(2)};
        }
        sqlite3_finalize(statement);
        sqlite3_close(db);
        return marks;
    }

    std::string DbPath() const { return dir_.File("data\\rebptmp.db"); }

    // A job that records the name of the order filled for each page; page number
    // failingPage (1-based over the batch) fails, and so can opening and closing.
    // Opening, closing and dropping the job are events.
    desk::printing::BatchPrintJob Job(bool opens = true, int failingPage = 0, bool closes = true)
    {
        return desk::printing::BatchPrintJob{
            [this, opens] {
                events_.push_back("begin");
                return opens;
            },
            [this](const common::orders::OrderRecord& texts) { filled_ = texts; },
            [this, failingPage] {
                pages_.push_back(filled_.hbname);
                return static_cast<int>(pages_.size()) != failingPage;
            },
            [this, closes] {
                events_.push_back("end");
                return closes;
            },
            [this] { events_.push_back("abandon"); },
        };
    }

    testing_support::TempProgramDirectory dir_;
    common::db::AdoConnection orders_;
    common::orders::OrderRecord filled_;
    std::vector<std::string> pages_;
    std::vector<std::string> events_;
};

const std::map<int, Marks> kUnmarked{
    {3, {"0", "P3"}}, {5, {"0", std::nullopt}}, {7, {"0", ""}}, {9, {"0", std::nullopt}}};

// Pages follow the tick order and each order's copies (0 gives none); every order is
// marked printed, an empty print number becomes "", a present one stays.
TEST_F(PrintBatchRunTest, PrintsInTickOrderAndMarksEveryOrder)
{
    Prepare();
    std::vector<std::string> filledAddresses;
    desk::printing::BatchPrintJob job = Job();
    auto fill = job.fill;
    job.fill = [&](const common::orders::OrderRecord& texts) {
        fill(texts);
        filledAddresses.push_back(texts.hbaddress);
    };

    EXPECT_EQ(desk::printing::RunPrintBatch(orders_, {7, 3, 9, 5}, job), desk::printing::BatchOutcome::Committed);

    EXPECT_EQ(pages_, (std::vector<std::string>{"seven", "three", "three", "five"}));
    EXPECT_EQ(filledAddresses, (std::vector<std::string>{"y", "x", "z", "O'Brien's lane"}));
    EXPECT_EQ(events_, (std::vector<std::string>{"begin", "end"}));
    const std::map<int, Marks> expected{{3, {"1", "P3"}}, {5, {"1", ""}}, {7, {"1", ""}}, {9, {"1", ""}}};
    EXPECT_EQ(StoredMarks(), expected);
}

struct FailureCase {
    const char* name;
    std::string script;  // run on the database before the batch
    bool opens;
    int failingPage;
    bool closes;
    std::vector<std::string> pages;
    desk::printing::BatchOutcome outcome;
};

void PrintTo(const FailureCase& c, std::ostream* os)
{
    *os << c.name;
}

class PrintBatchFailureTest : public PrintBatchRunTest, public testing::WithParamInterface<FailureCase> {};

// A refused update, a deleted order, a refused job, a failed page or a failed close:
// no order keeps a mark. A batch stopped by an order (which is still filled and
// printed with what was read) or a page drops its job, so none of its pages goes out;
// a job that opened and ran to the end is closed. The connection is outside any
// transaction afterwards.
TEST_P(PrintBatchFailureTest, RollsBackEveryMark)
{
    const FailureCase& c = GetParam();
    Prepare(c.script);

    EXPECT_EQ(desk::printing::RunPrintBatch(orders_, {7, 5, 3, 9}, Job(c.opens, c.failingPage, c.closes)), c.outcome);

    EXPECT_EQ(pages_, c.pages);
    const std::vector<std::string> events = !c.opens ? std::vector<std::string>{"begin"}
                                            : c.outcome == desk::printing::BatchOutcome::Stopped
                                                ? std::vector<std::string>{"begin", "abandon"}
                                                : std::vector<std::string>{"begin", "end"};
    EXPECT_EQ(events_, events);
    std::map<int, Marks> expected = kUnmarked;
    if (c.script.find("DELETE") != std::string::npos) {
        expected.erase(5);
    }
    EXPECT_EQ(StoredMarks(), expected);

    ASSERT_TRUE(orders_.Execute("UPDATE bpt SET hpno='later' WHERE hid=9"));
    EXPECT_EQ(StoredMarks()[9].hpno, "later");
}

// A commit that fails (a deferred foreign key left broken by the marks) after the job
// was taken rolls the batch back, says that the pages are out unmarked, and leaves the
// connection outside any transaction.
TEST_F(PrintBatchRunTest, FailedCommitRollsBack)
{
    Prepare(
        "CREATE TABLE parent (id INTEGER PRIMARY KEY);"
        "CREATE TABLE child (p INTEGER REFERENCES parent (id) DEFERRABLE INITIALLY DEFERRED);"
        "CREATE TRIGGER orphan AFTER UPDATE ON bpt WHEN NEW.hid <> 9 BEGIN INSERT INTO child VALUES (NEW.hid); END;");
    ASSERT_TRUE(orders_.Execute("PRAGMA foreign_keys = ON"));

    EXPECT_EQ(desk::printing::RunPrintBatch(orders_, {7, 3}, Job()), desk::printing::BatchOutcome::NotMarked);

    EXPECT_EQ(pages_, (std::vector<std::string>{"seven", "three", "three"}));
    EXPECT_EQ(StoredMarks(), kUnmarked);
    ASSERT_TRUE(orders_.Execute("UPDATE bpt SET hpno='later' WHERE hid=9"));
    EXPECT_EQ(StoredMarks()[9].hpno, "later");
}

const std::string kRefuseFive =
    "CREATE TRIGGER refuse_five BEFORE UPDATE ON bpt WHEN OLD.hid = 5 BEGIN SELECT RAISE(ABORT, 'refused'); END;";

INSTANTIATE_TEST_SUITE_P(
    Cases, PrintBatchFailureTest,
    testing::Values(
        FailureCase{
            "RefusedUpdate", kRefuseFive, true, 0, true, {"seven", "five"}, desk::printing::BatchOutcome::Stopped},
        FailureCase{"DeletedOrder",
                    "DELETE FROM bpt WHERE hid = 5;",
                    true,
                    0,
                    true,
                    {"seven"},
                    desk::printing::BatchOutcome::Stopped},
        FailureCase{"RefusedJob", "", false, 0, true, {}, desk::printing::BatchOutcome::JobRefused},
        FailureCase{"FailedPage", "", true, 1, true, {"seven"}, desk::printing::BatchOutcome::Stopped},
        FailureCase{"JobNotTaken",
                    "",
                    true,
                    0,
                    false,
                    {"seven", "five", "three", "three"},
                    desk::printing::BatchOutcome::JobRefused}),
    testing_support::CaseName());

}  // namespace
