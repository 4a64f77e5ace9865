#include "common/version_pair.h"

#include "common/paths.h"
#include "common/text.h"
#include "platform/ini_file.h"

#include <cstdint>
#include <limits>

namespace {

constexpr const char* kConfigFile = "inc\\config.ini";

}  // namespace

int VersionCounter(const std::string& text)
{
    std::size_t at = text.find_first_not_of(" \t");
    if (at == std::string::npos) {
        return 0;
    }
    const bool negative = text[at] == '-';
    if (text[at] == '-' || text[at] == '+') {
        ++at;
    }
    constexpr std::int64_t limit = std::numeric_limits<int>::max();
    std::int64_t value = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        value = value * 10 + (text[at] - '0');
        if (value > limit + 1) {
            value = limit + 1;
        }
    }
    if (negative) {
        return static_cast<int>(-value);
    }
    return static_cast<int>(value > limit ? limit : value);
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
    const int installed1 = VersionCounter(installed.ver1);
    const int server1 = VersionCounter(server.ver1);
    if (installed1 != server1) {
        return installed1 < server1;
    }
    return VersionCounter(installed.ver2) < VersionCounter(server.ver2);
}
