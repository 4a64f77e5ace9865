#pragma once
// The user's desktop: the per-user data and settings folders, opening a file with the
// desktop's opener, and choosing the window system before the application starts.

#include <filesystem>
#include <functional>
#include <string>

namespace platform {

// The user's own folders for data ($XDG_DATA_HOME, else ~/.local/share) and for
// settings ($XDG_CONFIG_HOME, else ~/.config); the home folder is $HOME, else the one
// the user database names.
std::filesystem::path UserDataFolder();
std::filesystem::path UserConfigFolder();

// Starts the desktop's opener on the file (a GBK path) through the current process
// starter, without waiting. When failed is given it runs later, in the event loop,
// if the opener ends reporting that it could not open the file (or cannot be run).
void OpenWithDesktop(const std::string& file, const std::function<void()>& failed = {});

// Chooses the window system before Qt starts, for a program that reads the clipboard:
// the X11 one when there is an X display (also under XWayland), else Wayland's, each
// with the offscreen platform as a quiet fallback when the display cannot be reached;
// a choice already made in the environment stays. False without any display: there is
// no clipboard to read.
bool ChooseWindowSystem();

}  // namespace platform
