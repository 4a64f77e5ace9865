#include "platform/ini_file.h"

#include "platform/atomic_file.h"
#include "platform/gbk_case.h"
#include "platform/native_path.h"

#include <optional>
#include <vector>

namespace platform {
namespace {

// One line of the file: its bytes without the line end, and where it starts and ends
// (end includes the line end) in the file.
struct Line {
    std::string_view text;
    size_t begin = 0;
    size_t end = 0;
};

std::vector<Line> SplitLines(std::string_view bytes)
{
    std::vector<Line> lines;
    size_t begin = 0;
    while (begin < bytes.size()) {
        size_t newline = bytes.find('\n', begin);
        size_t end = newline == std::string_view::npos ? bytes.size() : newline + 1;
        size_t textEnd = newline == std::string_view::npos ? bytes.size() : newline;
        if (textEnd > begin && bytes[textEnd - 1] == '\r') {
            --textEnd;
        }
        lines.push_back({bytes.substr(begin, textEnd - begin), begin, end});
        begin = end;
    }
    return lines;
}

std::string_view Trim(std::string_view text)
{
    const char* blanks = " \t";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// The name of a section header line "[name]", trimmed; nothing for other lines. The
// closing "]" is searched character by character (it can be a GBK trail byte).
std::optional<std::string_view> SectionName(std::string_view line)
{
    line = Trim(line);
    if (line.empty() || line.front() != '[') {
        return std::nullopt;
    }
    for (size_t i = 1; i < line.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(line[i]);
        if (c >= 0x80) {
            ++i;
        } else if (c == ']') {
            return Trim(line.substr(1, i - 1));
        }
    }
    return Trim(line.substr(1));  // no "]": the rest of the line
}

// Key and raw value of an entry line "key=value"; nothing for comments and lines
// without "=". ("=" and ";" are below 0x40, so they are never GBK trail bytes.)
std::optional<std::pair<std::string_view, std::string_view>> Entry(std::string_view line)
{
    const std::string_view trimmed = Trim(line);
    if (trimmed.empty() || trimmed.front() == ';') {
        return std::nullopt;
    }
    const size_t equals = trimmed.find('=');
    if (equals == std::string_view::npos) {
        return std::nullopt;
    }
    return std::make_pair(Trim(trimmed.substr(0, equals)), Trim(trimmed.substr(equals + 1)));
}

std::string_view Unquote(std::string_view value)
{
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

// Where a section and a key are in the file's lines.
struct Location {
    std::optional<size_t> section;       // header line
    std::optional<size_t> key;           // entry line
    std::optional<size_t> lastNonBlank;  // last non-blank line of the section
};

Location Find(const std::vector<Line>& lines, std::string_view section, std::string_view key)
{
    Location found;
    bool inSection = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (const auto name = SectionName(lines[i].text)) {
            if (found.section) {
                break;  // only the first matching section counts
            }
            inSection = GbkEqualsIgnoreAsciiCase(*name, section);
            if (inSection) {
                found.section = i;
                found.lastNonBlank = i;
            }
            continue;
        }
        if (!inSection) {
            continue;
        }
        if (!Trim(lines[i].text).empty()) {
            found.lastNonBlank = i;
        }
        if (!found.key) {
            const auto entry = Entry(lines[i].text);
            if (entry && GbkEqualsIgnoreAsciiCase(entry->first, key)) {
                found.key = i;
            }
        }
    }
    return found;
}

bool HasLineBreak(std::string_view text)
{
    return text.find_first_of("\r\n") != std::string_view::npos;
}

// Gives a last line without a line end one: CR LF, or only the LF after a CR, so that
// the CR does not become part of the line.
void EndLastLine(std::string& text)
{
    if (!text.empty() && text.back() == '\r') {
        text.push_back('\n');
    } else if (!text.empty() && text.back() != '\n') {
        text.append("\r\n");
    }
}

}  // namespace

std::string ReadIniText(std::string_view file, std::string_view section, std::string_view key,
                        std::string_view defaultValue)
{
    const std::optional<std::string> bytes = ReadWholeFile(FsPath(file));
    if (!bytes) {
        return std::string(defaultValue);
    }
    const std::vector<Line> lines = SplitLines(*bytes);
    const Location found = Find(lines, Trim(section), Trim(key));
    if (!found.key) {
        return std::string(defaultValue);
    }
    return std::string(Unquote(Entry(lines[*found.key].text)->second));
}

bool WriteIniText(std::string_view file, std::string_view section, std::string_view key, std::string_view value)
{
    section = Trim(section);
    key = Trim(key);
    if (section.empty() || key.empty() || HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value)) {
        return false;
    }
    const std::filesystem::path path = FsPath(file);
    std::error_code error;
    std::string bytes;
    if (std::filesystem::exists(path, error)) {
        std::optional<std::string> existing = ReadWholeFile(path);
        if (!existing) {
            return false;
        }
        bytes = std::move(*existing);
    }

    const std::vector<Line> lines = SplitLines(bytes);
    const Location found = Find(lines, section, key);
    std::string updated;
    if (found.key) {
        // Rewrite the entry line, keeping the key's spelling and the line's ending.
        const Line& line = lines[*found.key];
        const std::string_view storedKey = Entry(line.text)->first;
        updated.append(bytes, 0, line.begin);
        updated.append(storedKey).append("=").append(value);
        updated.append(bytes, line.begin + line.text.size());
    } else if (found.section) {
        const Line& after = lines[*found.lastNonBlank];
        updated.append(bytes, 0, after.end);
        EndLastLine(updated);  // the last line of the file may have had no line end
        updated.append(key).append("=").append(value).append("\r\n");
        updated.append(bytes, after.end);
    } else {
        updated = bytes;
        EndLastLine(updated);
        updated.append("[").append(section).append("]\r\n");
        updated.append(key).append("=").append(value).append("\r\n");
    }
    // Settings are the user's own: a new file is readable by its owner alone.
    return ReplaceFileAtomically(path, updated, NewFileAccess::OwnerOnly);
}

}  // namespace platform
