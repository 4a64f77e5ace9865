// The user's desktop: where the per-user data and settings folders are, and which
// window system a program that reads the clipboard chooses.
#include "platform/desktop.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>

namespace {

// Sets the variables for the scope (nothing: unset), restoring them after.
class ScopedEnvironment {
public:
    // Each variable's current value is saved before it is changed, with nullopt for an unset one.
    // The map keys make each name saved once.
    explicit ScopedEnvironment(const std::map<std::string, std::optional<std::string>>& values)
    {
        for (const auto& [name, value] : values) {
            const char* before = std::getenv(name.c_str());
            saved_[name] = before ? std::optional<std::string>(before) : std::nullopt;
            Apply(name, value);
        }
    }
    // Restores every saved variable, unsetting those that were unset before, so no case leaks into
    // the next or into later tests.
    ~ScopedEnvironment()
    {
        for (const auto& [name, value] : saved_) {
            Apply(name, value);
        }
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    static void Apply(const std::string& name, const std::optional<std::string>& value)
    {
        if (value) {
            setenv(name.c_str(), value->c_str(), 1);
        } else {
            unsetenv(name.c_str());
        }
    }

    std::map<std::string, std::optional<std::string>> saved_;
};

// Cases cover XDG variables winning, unset or empty XDG variables falling back to HOME, and no
// HOME falling back to the password database.
TEST(DesktopTest, DataAndSettingsFoldersFollowXdgThenHomeThenTheUserDatabase)
{
    // Read before any variable is changed; the password database does not depend on HOME, so it is
    // the expected fallback.
    const std::string databaseHome = getpwuid(getuid())->pw_dir;
    struct Case {
        const char* what;
        std::optional<std::string> dataHome, configHome, home;
        std::string data, config;
    };
    const Case cases[] = {
        {"XDG folders", "/x/data", "/x/config", "/h", "/x/data", "/x/config"},
        {"home", std::nullopt, std::nullopt, "/h", "/h/.local/share", "/h/.config"},
        {"empty XDG folders", "", "", "/h", "/h/.local/share", "/h/.config"},
        {"no home variable", std::nullopt, std::nullopt, std::nullopt, databaseHome + "/.local/share",
         databaseHome + "/.config"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The object is scoped to one iteration, so each case starts from the process's original
        // environment.
        const ScopedEnvironment environment(
            {{"XDG_DATA_HOME", c.dataHome}, {"XDG_CONFIG_HOME", c.configHome}, {"HOME", c.home}});
        EXPECT_EQ(platform::UserDataFolder(), c.data);
        EXPECT_EQ(platform::UserConfigFolder(), c.config);
    }
}

TEST(DesktopTest, WindowSystemFollowsTheDisplayAndKeepsAChoiceMade)
{
    struct Case {
        const char* what;
        std::optional<std::string> chosen, display, wayland;
        bool reachable;
        std::optional<std::string> platform;
    };
    // A QT_QPA_PLATFORM already set is kept. DISPLAY wins over WAYLAND_DISPLAY, each with
    // offscreen as the fallback. With neither set, the result is false and the variable stays
    // unset.
    const Case cases[] = {
        {"chosen already", "minimal", ":1", std::nullopt, true, "minimal"},
        {"X display", std::nullopt, ":1", "wayland-0", true, "xcb;offscreen"},
        {"Wayland only", std::nullopt, std::nullopt, "wayland-0", true, "wayland;offscreen"},
        {"no display", std::nullopt, std::nullopt, std::nullopt, false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ScopedEnvironment environment(
            {{"QT_QPA_PLATFORM", c.chosen}, {"DISPLAY", c.display}, {"WAYLAND_DISPLAY", c.wayland}});
        EXPECT_EQ(platform::ChooseWindowSystem(), c.reachable);
        // ChooseWindowSystem's choice is seen only through the variable it sets.
        const char* platform = std::getenv("QT_QPA_PLATFORM");
        EXPECT_EQ(platform ? std::optional<std::string>(platform) : std::nullopt, c.platform);
    }
}

}  // namespace
