// Session control: the recording double every test process runs with, the log used
// by programs started from tests, and the commands of the real control.
#include "platform/session_control.h"
#include "platform/atomic_file.h"
#include "platform/process.h"

#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>

namespace {

using platform::SessionAction;

TEST(SessionControlTest, TestProcessesRequestThroughARecordingControl)
{
    // Test processes run with a recording control installed as current. dynamic_cast gives null
    // for any other kind, and the assertion stops the test before that pointer is used.
    auto* recording = dynamic_cast<platform::RecordingSessionControl*>(&platform::CurrentSessionControl());
    ASSERT_NE(recording, nullptr);
    // Earlier requests are cleared, so the counts below come from this test alone.
    recording->requests.clear();
    EXPECT_TRUE(platform::RequestSessionEnd(SessionAction::Reboot, true));
    EXPECT_TRUE(platform::RequestSessionEnd(SessionAction::LogOff, false));
    ASSERT_EQ(recording->requests.size(), 2u);
    EXPECT_EQ(recording->requests[0].action, SessionAction::Reboot);
    EXPECT_TRUE(recording->requests[0].force);
    EXPECT_EQ(recording->requests[1].action, SessionAction::LogOff);
    EXPECT_FALSE(recording->requests[1].force);
}

TEST(SessionControlTest, WithTheLogVariableTheRealControlOnlyLogs)
{
    const char* log = std::getenv("ORDWELL_SESSION_LOG");
    ASSERT_NE(log, nullptr);  // set for every test process and its children
    // The log is removed first, so its content afterwards comes only from these three requests.
    std::remove(log);
    // With a recording starter installed, a started command would run nothing, and the empty list
    // of starts shows none was started.
    platform::RecordingProcessStarter starter;
    platform::ScopedProcessStarter installed(starter);
    platform::SystemSessionControl real;
    EXPECT_TRUE(real.Request(SessionAction::Shutdown, false));
    EXPECT_TRUE(real.Request(SessionAction::Reboot, true));
    EXPECT_TRUE(real.Request(SessionAction::LogOff, true));
    // One line per request, with " force" added when forced.
    EXPECT_EQ(platform::ReadWholeFile(log).value_or(""), "shutdown\nreboot force\nlogoff force\n");
    EXPECT_TRUE(starter.starts.empty());
}

// The command choice, with harmless commands and a recording starter; the log
// variable is lifted for this check only.
TEST(SessionControlTest, RealControlRunsTheConfiguredCommand)
{
    platform::RecordingProcessStarter starter;
    platform::ScopedProcessStarter installed(starter);
    const std::string log = std::getenv("ORDWELL_SESSION_LOG");
    // Without the log variable the real control runs commands. It is set again right after the
    // requests, so later tests still see it.
    unsetenv("ORDWELL_SESSION_LOG");
    // Judged by the starts below, the lists are the shutdown, reboot and log-off commands,
    // followed by the arguments added when a request is forced.
    platform::SystemSessionControl real({{"true", "off"}, {"true", "again"}, {"true", "out"}, {"--now"}});
    real.Request(SessionAction::Shutdown, false);
    real.Request(SessionAction::Reboot, true);
    real.Request(SessionAction::LogOff, true);
    setenv("ORDWELL_SESSION_LOG", log.c_str(), 1);

    ASSERT_EQ(starter.starts.size(), 3u);
    EXPECT_EQ(starter.starts[0].arguments, (std::vector<std::string>{"true", "off"}));
    // The forced reboot gets the force argument appended, while the forced log-off gets none.
    EXPECT_EQ(starter.starts[1].arguments, (std::vector<std::string>{"true", "again", "--now"}));
    EXPECT_EQ(starter.starts[2].arguments, (std::vector<std::string>{"true", "out"}));
    EXPECT_FALSE(starter.starts[0].wait);
}

TEST(SessionControlTest, DefaultCommands)
{
    const platform::SessionCommands commands = platform::DefaultSessionCommands();
    EXPECT_EQ(commands.shutdown, (std::vector<std::string>{"systemctl", "poweroff"}));
    EXPECT_EQ(commands.reboot, (std::vector<std::string>{"systemctl", "reboot"}));
    // Only the log-off program is checked; its two arguments are not.
    ASSERT_EQ(commands.logOff.size(), 3u);
    EXPECT_EQ(commands.logOff[0], "loginctl");
    EXPECT_EQ(commands.forceArguments, (std::vector<std::string>{"--ignore-inhibitors"}));
}

}  // namespace
