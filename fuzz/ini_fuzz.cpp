// INI files: the input is a section, a key and a value on the first three lines, then
// the file. The key is read from the file, then the value written into it; a value
// written is read back (trimmed and unquoted, as reading does).
#include "fuzz/fuzz_input.h"
#include "fuzz/fuzz_targets.h"
#include "platform/ado/sql_text.h"
#include "platform/ini_file.h"

namespace fuzz {
namespace {

// The value as reading gives it back.
std::string_view ValueAsRead(std::string_view value)
{
    value = platform::ado::TrimBlanks(value);
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

// Every byte from 0x80 starts a double-byte character with a valid second byte.
bool IsWellFormedGbk(std::string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            continue;
        }
        const auto trail = i + 1 < text.size() ? static_cast<unsigned char>(text[++i]) : 0;
        if (lead == 0x80 || lead == 0xFF || trail < 0x40 || trail == 0x7F || trail == 0xFF) {
            return false;
        }
    }
    return true;
}

// Names as the system's callers give them (constants, well-formed GBK) that read back
// as written: "=" would end the key early, a line starting with ";" or "[" is a comment
// or a section header, and a section name with "]" ends early.
bool ReadableAsWritten(std::string_view section, std::string_view key)
{
    key = platform::ado::TrimBlanks(key);
    return IsWellFormedGbk(section) && IsWellFormedGbk(key) && section.find(']') == std::string_view::npos &&
           key.find('=') == std::string_view::npos && (key.empty() || (key.front() != ';' && key.front() != '['));
}

}  // namespace

int FuzzIni(const std::uint8_t* data, std::size_t size)
{
    std::string_view input = InputText(data, size);
    const std::string section(TakePart(input, '\n'));
    const std::string key(TakePart(input, '\n'));
    const std::string value(TakePart(input, '\n'));
    const std::string file = ScratchFile("fuzz.ini", input);
    if (file.empty()) {
        return 0;
    }
    platform::ReadIniText(file, section, key);
    if (!platform::WriteIniText(file, section, key, value) || !ReadableAsWritten(section, key)) {
        return 0;
    }
    return Holds(platform::ReadIniText(file, section, key) == ValueAsRead(value), "a value written is read back") ? 0
                                                                                                                  : 1;
}

}  // namespace fuzz
