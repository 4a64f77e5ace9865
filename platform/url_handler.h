#pragma once
// The desktop's handler of a URL protocol: a desktop entry in $XDG_DATA_HOME/applications
// made the default for x-scheme-handler/<name> in $XDG_CONFIG_HOME/mimeapps.list (see
// UserDataFolder, UserConfigFolder). The entry names the program by a path that needs
// no quoting, which every launcher reads alike: the program's own, or else a link to
// it, $XDG_DATA_HOME/<name>-handler. Names and paths given are GBK.

#include <string>

namespace platform {

// Writes the desktop entry starting the executable with the URL as its argument, and
// its default-handler line. True when both were written.
bool InstallUrlHandler(const std::string& protocolName, const std::string& executablePath);

// Deletes the desktop entry, the launcher link and the default-handler line (a default
// that another program has taken since stays).
void RemoveUrlHandler(const std::string& protocolName);

// Where the desktop entry, the launcher link and the default-handler list are (UTF-8
// paths).
std::string UrlHandlerEntryPath(const std::string& protocolName);
std::string UrlHandlerLauncherPath(const std::string& protocolName);
std::string DefaultApplicationsPath();

}  // namespace platform
