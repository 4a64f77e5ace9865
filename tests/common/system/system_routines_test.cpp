// Waits, time stamps, random texts, display mode, threads and the opener.
#include "common/system_routines.h"

#include "platform/process.h"

#include <gtest/gtest.h>
#include <QDateTime>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <atomic>
#include <cctype>
#include <fstream>

namespace {

// QDateTime built from a date and a time with no time spec is local time; UnixTime receives it as
// a wall-clock reading.
QDateTime At(int year, int month, int day, int hour, int minute, int second, int ms = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second, ms));
}

// With utcPlus8 set, the wall time is read as UTC+8, so 1970-01-02 08:00 gives 86400. Read as UTC,
// the same wall time gives 86400 + 8 * 3600 = 115200. The millisecond flag multiplies whole
// seconds by 1000, and an invalid time gives 0.
TEST(UnixTimeTest, CountsFromTheEpochOfItsFlags)
{
    struct Case {
        QDateTime time;
        bool seconds, utcPlus8;
        int64_t expected;
    };
    const Case cases[] = {
        {At(1970, 1, 2, 8, 0, 0), true, true, 86400},
        {At(1970, 1, 2, 8, 0, 0), false, true, 86400000},
        {At(1970, 1, 2, 8, 0, 0), true, false, 115200},
        {At(1970, 1, 1, 8, 0, 0, 999), true, true, 0},      // whole seconds only
        {At(1970, 1, 1, 8, 0, 1, 500), false, true, 1000},  // milliseconds are whole seconds too
        {At(1970, 1, 1, 7, 59, 59, 500), true, true, 0},    // truncated toward zero
        {At(1969, 12, 31, 8, 0, 0), true, true, -86400},
        {At(2026, 12, 12, 20, 0, 0), true, true, 1797076800},
        {QDateTime(), true, true, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(common::UnixTime(c.time, c.seconds, c.utcPlus8), c.expected) << c.time.toString().toStdString();
    }
}

TEST(UnixTimeTest, LocalTimeOfAClockAtUtcPlus8IsTheUnixTime)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QDateTime shown = now.toOffsetFromUtc(8 * 3600);
    // The defaults are seconds and UTC+8, so the current time at UTC+8, stripped of its offset,
    // must give the current epoch seconds.
    EXPECT_EQ(common::UnixTime(QDateTime(shown.date(), shown.time())), now.toSecsSinceEpoch());
}

TEST(RandomTextTest, KindsDrawFromTheirCharacters)
{
    struct Case {
        int kind;
        bool (*allowed)(unsigned char);
        std::vector<bool (*)(unsigned char)> mustAppear;
    };
    const auto digit = [](unsigned char c) { return std::isdigit(c) != 0; };
    const auto upper = [](unsigned char c) { return std::isupper(c) != 0; };
    const auto lower = [](unsigned char c) { return std::islower(c) != 0; };
    const auto letter = [](unsigned char c) { return std::isalpha(c) != 0; };
    const auto alnum = [](unsigned char c) { return std::isalnum(c) != 0; };
    const auto punct = [](unsigned char c) { return std::ispunct(c) != 0; };
    // 0x21 to 0x7E excludes the blank, leaving the 94 characters used in the estimate below.
    const auto printable = [](unsigned char c) { return c >= 0x21 && c <= 0x7E; };
    // Kind 1 draws digits, 2 letters and digits, and 3 any printable character. Any other kind,
    // such as 7 or 0, draws letters only.
    const Case cases[] = {
        {1, digit, {digit}},         {2, alnum, {digit, upper, lower}}, {3, printable, {digit, letter, punct}},
        {7, letter, {upper, lower}}, {0, letter, {upper, lower}},
    };
    for (const Case& c : cases) {
        // With 2000 characters, a missing required class would mean the kind never draws it, not
        // bad luck.
        const std::string text = common::RandomText(2000, c.kind);
        ASSERT_EQ(text.size(), 2000u);
        for (const unsigned char ch : text) {
            ASSERT_TRUE(c.allowed(ch)) << "kind " << c.kind << ": " << ch;
        }
        for (const auto& required : c.mustAppear) {
            EXPECT_TRUE(std::any_of(text.begin(), text.end(), [&](unsigned char ch) { return required(ch); }))
                << "kind " << c.kind;
        }
    }
    // Kind 3 draws a digit for a quarter of the characters, plus the digits among the
    // 94 printable ones: about 0.25 + 0.75 * 10 / 94, i.e. 33%.
    const std::string mixed = common::RandomText(20000, 3);
    const auto digits = std::count_if(mixed.begin(), mixed.end(), [](unsigned char c) { return std::isdigit(c); });
    EXPECT_NEAR(static_cast<double>(digits) / 20000.0, 0.33, 0.03);

    EXPECT_EQ(common::RandomText(9, 1).size(), 9u);
    // Zero and negative lengths give empty text for every kind.
    for (const int count : {0, -3}) {
        for (const int kind : {1, 2, 3, 7}) {
            EXPECT_EQ(common::RandomText(count, kind), "");
        }
    }
}

TEST(WaitWithMessagesTest, WaitsWhileEventsRun)
{
    bool ran = false;
    // The timer fires 10 ms into the wait, so ran being true shows that events are processed while
    // waiting.
    QTimer::singleShot(10, [&] { ran = true; });
    QElapsedTimer clock;
    clock.start();
    common::WaitWithMessages(100000);  // 0.1 s
    EXPECT_GE(clock.elapsed(), 99);
    EXPECT_LT(clock.elapsed(), 1000);
    EXPECT_TRUE(ran);

    clock.restart();
    // Zero and negative waits return at once.
    common::WaitWithMessages(0);
    common::WaitWithMessages(-5);
    EXPECT_LT(clock.elapsed(), 50);
}

TEST(GetDisplayModeTest, ReadsThePrimaryScreen)
{
    int16_t bits = -1;
    int16_t width = -1;
    int16_t height = -1;
    int16_t rate = -1;
    common::GetDisplayMode(bits, width, height, rate);
    EXPECT_GT(bits, 0);
    EXPECT_GT(width, 0);
    EXPECT_GT(height, 0);
    // Bits, width and height must be positive, while the rate may be zero.
    EXPECT_GE(rate, 0);
}

TEST(StartThreadTest, RunsTheEntryWithItsParameter)
{
    std::atomic<int32_t> seen{0};
    std::thread handle;
    // The handle argument receives the started thread, which the test then joins.
    ASSERT_TRUE(common::StartThread([&](int32_t p) { seen = p; }, 42, &handle));
    ASSERT_TRUE(handle.joinable());
    handle.join();
    EXPECT_EQ(seen, 42);

    // Without a handle the thread is detached and still runs.
    std::atomic<bool> done{false};
    ASSERT_TRUE(common::StartThread([&](int32_t) { done = true; }));
    // Polls for up to 200 × 5 ms = 1 s before giving up on the detached thread.
    for (int i = 0; i < 200 && !done; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(done);
}

TEST(ShellOpenTest, OpensExistingFilesWithTheDesktopOpener)
{
    QTemporaryDir folder;
    // The blank, semicolon and $(x) in the name check that the file reaches the opener as a single
    // argument, with no shell interpretation.
    const std::string file = folder.path().toStdString() + "/a b;$(x).xls";
    std::ofstream(file) << "x";
    platform::RecordingProcessStarter starter;
    // The recording starter is installed for this scope, so starts are recorded and nothing is
    // launched.
    platform::ScopedProcessStarter installed(starter);

    EXPECT_TRUE(common::ShellOpen(file, "", 5));
    EXPECT_FALSE(common::ShellOpen(folder.path().toStdString() + "/missing.xls"));
    EXPECT_FALSE(common::ShellOpen(""));
    // Only the existing file started a process; the missing file and the empty path did not.
    ASSERT_EQ(starter.starts.size(), 1u);
    EXPECT_EQ(starter.starts[0].arguments, (std::vector<std::string>{"xdg-open", file}));
    EXPECT_FALSE(starter.starts[0].wait);
}

}  // namespace
