#pragma once
// The URL protocol whose URLs start a program with the URL as its argument: the keys
// under HKCR in the registry store, and the desktop's handler for it
// (platform/url_handler.h). Texts and paths are GBK.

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

}  // namespace desk::browser
