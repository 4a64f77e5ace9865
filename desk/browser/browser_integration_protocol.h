#pragma once
// The URL protocol whose URLs start a program with the URL as its argument: the keys
// under HKCR in the registry store, and the desktop's handler for it (a desktop entry
// in $XDG_DATA_HOME/applications made the default for x-scheme-handler/<name> in
// $XDG_CONFIG_HOME/mimeapps.list). The entry names the program by a path that needs no
// quoting, which every launcher reads alike: the program's own, or else a link to it,
// $XDG_DATA_HOME/<name>-handler. Texts and paths are GBK.

#include <string>

namespace desk::browser {

// Writes, in order: <name> default "<name> Protocol", EditFlags 2, "URL Protocol"
// <name>; <name>\shell default "open"; <name>\shell\open\command default
// "\"<executable>\" %1"; then the desktop entry and its default-handler line. True
// when everything was written.
bool RegisterUrlProtocol(const std::string& protocolName, const std::string& executablePath);

// Deletes the registry items <name>\shell\open\command, <name>\shell\open,
// <name>\shell, <name>\URL Protocol, <name>\EditFlags and <name>, then the desktop
// entry, the launcher link and the default-handler line.
void RemoveUrlProtocol(const std::string& protocolName);

// Where the desktop entry, the launcher link and the default-handler list are (UTF-8
// paths).
std::string UrlHandlerEntryPath(const std::string& protocolName);
std::string UrlHandlerLauncherPath(const std::string& protocolName);
std::string DefaultApplicationsPath();

// The Exec line's command for a program and the URL field code: the path as it
// stands when it needs no quoting, otherwise quoted and escaped as desktop entries
// require.
std::string DesktopExecCommand(const std::string& executablePathUtf8);

}  // namespace desk::browser
