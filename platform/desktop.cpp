/*
 * Finds the user's home, data and settings folders from environment variables with fallbacks,
 * opens files with xdg-open, and picks Qt's platform from whichever display variables are set.
 */
#include "platform/desktop.h"

#include "platform/process.h"

#include <pwd.h>
#include <unistd.h>
#include <cstdlib>
#include <vector>

namespace platform {

namespace {

std::filesystem::path HomeFolder()
{
    // An empty HOME counts as unset.
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        return home;
    }
    // When 16 KiB cannot hold the user's record, getpwuid_r fails and the current folder is used.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr) {
        return found->pw_dir;
    }
    // The last resort, so callers always get some path.
    return ".";
}

std::filesystem::path XdgFolder(const char* variable, const char* fallbackInHome)
{
    if (const char* value = std::getenv(variable); value != nullptr && *value != '\0') {
        return value;
    }
    return HomeFolder() / fallbackInHome;
}

bool InEnvironment(const char* variable)
{
    return std::getenv(variable) != nullptr;
}

}  // namespace

std::filesystem::path UserDataFolder()
{
    return XdgFolder("XDG_DATA_HOME", ".local/share");
}

std::filesystem::path UserConfigFolder()
{
    return XdgFolder("XDG_CONFIG_HOME", ".config");
}

void OpenWithDesktop(const std::string& file, const std::function<void()>& failed)
{
    // A name starting with "-" would be read as an option of the opener.
    const std::vector<std::string> command{"xdg-open", !file.empty() && file.front() == '-' ? "./" + file : file};
    // Without a callback, the opener's exit is not watched.
    if (!failed) {
        StartProgram(command, false);
        return;
    }
    // xdg-open ends with a non-zero code when nothing could open the file.
    StartProgramWatched(command, [failed](const StartResult& result) {
        if (!result.started || result.exitCode != 0) {
            failed();
        }
    });
}

bool ChooseWindowSystem()
{
    if (InEnvironment("QT_QPA_PLATFORM")) {
        return true;
    }
    if (InEnvironment("DISPLAY")) {
        // This line runs only when QT_QPA_PLATFORM was unset. DISPLAY is tested before
        // WAYLAND_DISPLAY, so a session that sets both uses xcb.
        setenv("QT_QPA_PLATFORM", "xcb;offscreen", 1);
        return true;
    }
    if (InEnvironment("WAYLAND_DISPLAY")) {
        setenv("QT_QPA_PLATFORM", "wayland;offscreen", 1);
        return true;
    }
    return false;
}

}  // namespace platform
