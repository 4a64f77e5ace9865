// Every test program runs inside one QApplication (offscreen in CI), so widget tests
// and routines that pump events work alike. HOME and the XDG folders point into a
// temporary folder first, so nothing a test does reaches the user's own registry
// store, desktop entries or settings. No test can end the real session: this process
// requests through a recording session control, and child processes only log their
// requests (ORDWELL_SESSION_LOG). A message box that a test does not expect is
// answered by a recording double instead of waiting for a click that never comes.
#include "platform/message_box.h"
#include "platform/session_control.h"

#include <QApplication>
#include <QTemporaryDir>
#include <cstdlib>
#include <gtest/gtest.h>

int main(int argc, char* argv[])
{
    QTemporaryDir home;
    if (!home.isValid()) {
        return 1;
    }
    const std::string root = home.path().toStdString();
    setenv("HOME", root.c_str(), 1);
    setenv("XDG_DATA_HOME", (root + "/.local/share").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root + "/.config").c_str(), 1);
    setenv("XDG_CACHE_HOME", (root + "/.cache").c_str(), 1);
    setenv("ORDWELL_SESSION_LOG", (root + "/session-requests.log").c_str(), 1);
    unsetenv("ORDWELL_REGISTRY_FILE");
    // Requests to the tests' own servers on the loopback never go through a proxy.
    setenv("NO_PROXY", "127.0.0.1,localhost", 1);
    setenv("no_proxy", "127.0.0.1,localhost", 1);
    static platform::RecordingSessionControl sessionControl;
    platform::SetSessionControl(&sessionControl);
    static platform::RecordingMessageBoxes messageBoxes;
    platform::SetMessageBoxes(&messageBoxes);

    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
