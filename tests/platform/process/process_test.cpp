// Starting programs from argument lists, the process list and ending a process.
#include "platform/process.h"
#include "platform/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>

namespace {

using platform::StartProgram;

// The exit code reaches the caller both ways: waiting for the program, and watched,
// where the event loop reports its end.
TEST(ProcessTest, WaitingOrWatchingGivesTheExitCode)
{
    // started tells whether the program could be run at all. exitCode is -1 whenever there is no
    // normal exit: the start failed, the argument list was empty, or a signal ended the program.
    struct Case {
        std::vector<std::string> arguments;
        bool started;
        int exitCode;
    };
    const Case cases[] = {
        {{"/bin/true"}, true, 0},
        {{"/bin/sh", "-c", "exit 3"}, true, 3},
        {{"sh", "-c", "kill -9 $$"}, true, -1},  // found in PATH; ended by a signal
        {{"/no/such/program"}, false, -1},
        {{}, false, -1},
    };
    for (const Case& c : cases) {
        // The last argument names the case in a failure message; the empty argument list shows as
        // an empty trace.
        SCOPED_TRACE(c.arguments.empty() ? "" : c.arguments.back());
        const platform::StartResult result = StartProgram(c.arguments, true);
        EXPECT_EQ(result.started, c.started);
        EXPECT_EQ(result.exitCode, c.exitCode);

        // The watched start reports through the callback, from the event loop. qWaitFor runs that
        // loop for up to 10 seconds. The optional tells an end not yet reported apart from a
        // reported exit code of -1.
        std::optional<platform::StartResult> watched;
        platform::StartProgramWatched(c.arguments, [&watched](const platform::StartResult& ended) { watched = ended; });
        ASSERT_TRUE(QTest::qWaitFor([&watched] { return watched.has_value(); }, 10000));
        EXPECT_EQ(watched->started, c.started);
        EXPECT_EQ(watched->exitCode, c.exitCode);
    }
    // waitpid(-1, ..., WNOHANG) returns -1 only when this process has no child left, so both the
    // waited and the watched starts must have reaped theirs.
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);  // every watched child was reaped
}

// A watched start returns at once; the program's end is reported later.
TEST(ProcessTest, WatchedStartReturnsBeforeTheProgramEnds)
{
    bool ended = false;
    const auto begin = std::chrono::steady_clock::now();
    platform::StartProgramWatched({"/bin/sh", "-c", "sleep 0.3"},
                                  [&ended](const platform::StartResult&) { ended = true; });
    // The program sleeps 0.3 seconds, so a return sooner than that shows the start did not wait.
    // The callback cannot have run yet, because the event loop has not been run.
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::milliseconds(300));
    EXPECT_FALSE(ended);
    EXPECT_TRUE(QTest::qWaitFor([&ended] { return ended; }, 10000));
}

TEST(ProcessTest, ArgumentsReachTheProgramUnchanged)
{
    QTemporaryDir folder;
    const std::string out = folder.path().toStdString() + "/out";
    // Shell characters in an argument stay plain text: nothing interprets them.
    const std::string tricky = "a b; touch " + folder.path().toStdString() + "/pwned $(id) '\"";
    // With sh -c, the first argument after the script becomes $0. So out is $0, tricky is $1 and
    // the GBK bytes are $2, and printf writes $1|$2 into out.
    const auto result = StartProgram(
        {"/bin/sh", "-c", "printf '%s|%s' \"$1\" \"$2\" > \"$0\"", out, tricky, "\xCA\xD5\xBB\xF5"},  // 收货 in GBK
        true);
    ASSERT_TRUE(result.started);
    EXPECT_EQ(platform::ReadWholeFile(out).value_or(""), tricky + "|" + "收货");  // GBK arguments arrive as UTF-8
    EXPECT_FALSE(std::filesystem::exists(folder.path().toStdString() + "/pwned"));
}

TEST(ProcessTest, StartWithoutWaitingReturnsAtOnceAndLeavesNoChild)
{
    QTemporaryDir folder;
    const std::string marker = folder.path().toStdString() + "/done";
    const auto begin = std::chrono::steady_clock::now();
    // Without the second argument the start does not wait. The marker is touched only after the
    // 0.3-second sleep, which shows the program ran on after StartProgram returned.
    const auto result = StartProgram({"/bin/sh", "-c", "sleep 0.3; touch \"$0\"", marker});
    EXPECT_TRUE(result.started);
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::milliseconds(300));
    EXPECT_FALSE(StartProgram({"/no/such/program"}).started);
    // Polls up to 100 times, 50 ms apart, so the program gets about five seconds to touch the
    // marker.
    for (int i = 0; i < 100 && !std::filesystem::exists(marker); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_TRUE(std::filesystem::exists(marker));
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);  // no child of ours to reap
}

TEST(ProcessTest, RecordingStarterRunsNothing)
{
    platform::RecordingProcessStarter recorder;
    // The recorder answers every start with this result. /bin/false would really start, so started
    // == false shows that the recorder answered.
    recorder.result = {false, -1};
    {
        // The recorder is installed only inside this block; the check after it shows the real
        // starter is back.
        platform::ScopedProcessStarter installed(recorder);
        EXPECT_FALSE(StartProgram({"/bin/false", "x"}, true).started);
        StartProgram({"xdg-open", "/tmp/a b"});
    }
    ASSERT_EQ(recorder.starts.size(), 2u);
    EXPECT_EQ(recorder.starts[0].arguments, (std::vector<std::string>{"/bin/false", "x"}));
    EXPECT_TRUE(recorder.starts[0].wait);
    EXPECT_FALSE(recorder.starts[1].wait);
    EXPECT_TRUE(StartProgram({"/bin/true"}, true).started);  // the real starter again
}

TEST(ProcessTest, ListsAndEndsAProcessItStarted)
{
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // If exec fails, the child leaves with 127 through _exit, which skips the test binary's
        // atexit handlers and stream flushes.
        execl("/bin/sleep", "sleep", "30", static_cast<char*>(nullptr));
        _exit(127);
    }
    std::string path;
    // Right after fork the child still runs the test binary until exec replaces it, so the path is
    // polled up to 100 times, 10 ms apart. Either spelling of sleep's location ends the loop.
    for (int i = 0; i < 100 && path != "/usr/bin/sleep" && path != "/bin/sleep"; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        path = platform::ProcessExecutablePath(child);
    }
    // canonical resolves links, so /bin/sleep and /usr/bin/sleep count as equal where one links to
    // the other.
    EXPECT_EQ(std::filesystem::canonical(path), std::filesystem::canonical("/bin/sleep"));
    bool listed = false;
    for (const platform::ProcessRecord& record : platform::ListProcesses()) {
        listed = listed || (record.id == child && record.executablePath == path);
    }
    EXPECT_TRUE(listed);

    // The wait status shows the process was ended with SIGKILL. The parent still reaps it.
    EXPECT_TRUE(platform::TerminateProcess(child));
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    // Once reaped, the process has no path and cannot be terminated again.
    EXPECT_EQ(platform::ProcessExecutablePath(child), "");
    EXPECT_FALSE(platform::TerminateProcess(child));  // gone
}

TEST(ProcessTest, RefusesIdsThatAddressProcessGroups)
{
    // To kill(), pid 0 means the caller's process group and -1 means every process the caller may
    // signal, so both ids are refused.
    EXPECT_FALSE(platform::TerminateProcess(0));
    EXPECT_FALSE(platform::TerminateProcess(-1));
    EXPECT_EQ(platform::ProcessExecutablePath(0), "");
}

TEST(ProcessTest, PathOfAReplacedExecutableLosesTheDeletedMark)
{
    QTemporaryDir folder;
    const std::string copy = folder.path().toStdString() + "/sleeper";
    std::filesystem::copy_file("/bin/sleep", copy);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        execl(copy.c_str(), "sleeper", "30", static_cast<char*>(nullptr));
        _exit(127);
    }
    for (int i = 0; i < 100 && platform::ProcessExecutablePath(child) != copy; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The copy is removed while the child still runs it. The test expects the reported path to
    // equal the copy's path, with no deleted mark added.
    std::filesystem::remove(copy);
    EXPECT_EQ(platform::ProcessExecutablePath(child), copy);
    // The child is ended and reaped, so no sleeper outlives the test.
    platform::TerminateProcess(child);
    waitpid(child, nullptr, 0);
}

}  // namespace
