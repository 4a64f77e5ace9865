/*
 * Sets up and tears down the shared launcher test state. The constructor installs the recording
 * session control and gives the desk state the fake components and the installed version pair 1 /
 * 92727. The destructor puts the previous session control back. The helpers write and read files
 * of the temporary program directory and build a config.ini text.
 */
#include "tests/desk/launcher/launcher_fixture.h"

#include "desk/launcher/launcher_window.h"
#include "platform/atomic_file.h"

LauncherTest::LauncherTest()
{
    // The control in place before is kept so the destructor can restore it for later tests.
    previousSession_ = platform::SetSessionControl(&session_);
    state_.SetComponents(&components_);
    state_.SetProgramVersion({"1", "92727"});
}

LauncherTest::~LauncherTest()
{
    platform::SetSessionControl(previousSession_);
}

void LauncherTest::WriteConfig(const std::string& bytes)
{
    ASSERT_TRUE(platform::ReplaceFileAtomically(dir_.File("inc\\config.ini"), bytes));
}

std::string LauncherTest::ReadProgramFile(const std::string& relative) const
{
    // A missing file reads as "<missing>", so a comparison fails visibly instead of matching an
    // empty file.
    return platform::ReadWholeFile(dir_.File(relative)).value_or("<missing>");
}

std::string LauncherTest::Config(const std::string& updateServer) const
{
    return "[update]\r\nserver=" + updateServer + "\r\n[beacon]\r\nhost=" + server_.BaseUrl() + "\r\nsi=" + kSiteId +
           "\r\n";
}
