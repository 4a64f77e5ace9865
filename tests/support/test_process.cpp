/*
 * Points a test process at a throwaway home. HOME, the three XDG folders and the session log all
 * lie under the temporary folder. ORDWELL_REGISTRY_FILE is removed, and a recording session
 * control replaces the real one.
 */
#include "tests/support/test_process.h"

#include "platform/session_control.h"

#include <QTemporaryDir>
#include <cstdlib>
#include <string>

namespace testing_support {

bool PrepareTestProcess(const QTemporaryDir& home)
{
    if (!home.isValid()) {
        return false;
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
    // Static, so the pointer given to SetSessionControl stays valid for the rest of the process.
    static platform::RecordingSessionControl sessionControl;
    platform::SetSessionControl(&sessionControl);
    return true;
}

}  // namespace testing_support
