#include "common/version_pair.h"

#include "common/paths.h"
#include "common/text.h"
#include "platform/ini_file.h"

#include <cctype>

namespace common {

namespace {

constexpr const char* kConfigFile = "inc\\config.ini";

}  // namespace

int VersionCounter(const std::string& text)
{
    // Only blanks and tabs may lead a counter; one that starts on other white space reads as 0.
    const std::size_t at = text.find_first_not_of(" \t");
    if (at == std::string::npos || std::isspace(static_cast<unsigned char>(text[at]))) {
        return 0;
    }
    return TextToInteger(text.substr(at));
}

VersionPair ReadInstalledVersionPair()
{
    const std::string file = ProgramFile(kConfigFile);
    return {platform::ReadIniText(file, "update", "ver1", "0"), platform::ReadIniText(file, "update", "ver2", "0")};
}

bool WriteInstalledVersionPair(const VersionPair& pair)
{
    const std::string file = ProgramFile(kConfigFile);
    const bool first = platform::WriteIniText(file, "update", "ver1", pair.ver1);
    const bool second = platform::WriteIniText(file, "update", "ver2", pair.ver2);
    return first && second;
}

std::string UpdateDescriptionUrl()
{
    std::string server = platform::ReadIniText(ProgramFile(kConfigFile), "update", "server");
    while (!server.empty() && server.back() == '/') {
        server.pop_back();
    }
    return server.empty() ? "" : server + "/update_ordwell.xml";
}

std::string UpdateDescriptionValue(const std::string& description, const std::string& tag)
{
    return TextBetween(description, "<" + tag + ">", "</" + tag + ">");
}

VersionPair ServerVersionPair(const std::string& description)
{
    return {UpdateDescriptionValue(description, "ver1"), UpdateDescriptionValue(description, "ver2")};
}

bool UpdateDue(const VersionPair& installed, const VersionPair& server)
{
    // The server publishes a build by ver2: ver2 decides whenever the installed ver1 is
    // not lower, also when it is higher.
    return VersionCounter(installed.ver1) < VersionCounter(server.ver1) ||
           VersionCounter(installed.ver2) < VersionCounter(server.ver2);
}

}  // namespace common
