#include "platform/url_handler.h"

#include "platform/atomic_file.h"
#include "platform/desktop.h"
#include "platform/gbk.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace platform {

namespace {

const char* const kDefaultSection = "[Default Applications]";

std::string SchemeType(const std::string& protocolName)
{
    return "x-scheme-handler/" + GbkToUtf8(protocolName);
}

std::string EntryFileName(const std::string& protocolName)
{
    return GbkToUtf8(protocolName) + ".desktop";
}

bool WriteFile(const std::string& pathUtf8, const std::string& bytes)
{
    const std::filesystem::path path(pathUtf8);
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    return ReplaceFileAtomically(path, bytes);
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t from = 0;
    while (from < text.size()) {
        size_t end = text.find('\n', from);
        if (end == std::string::npos) {
            end = text.size();
        }
        lines.push_back(text.substr(from, end - from));
        from = end + 1;
    }
    return lines;
}

bool IsSectionLine(const std::string& line)
{
    return !line.empty() && line.front() == '[';
}

// The key of a "key=value" line ("" for other lines).
std::string KeyOf(const std::string& line)
{
    const size_t equals = line.find('=');
    return IsSectionLine(line) || equals == std::string::npos ? std::string() : line.substr(0, equals);
}

// mimeapps.list with our default-handler line for the scheme: installed in place of
// any other default for it, or removed when it names our entry (a default that
// another program has taken since stays). Other lines stay as they are.
std::string WithDefaultHandler(const std::string& list, const std::string& scheme, const std::string& entryFile,
                               bool install)
{
    const std::string ours = scheme + "=" + entryFile + ";";
    bool inDefaults = false;
    bool placed = !install;
    std::vector<std::string> out;
    for (const std::string& line : Lines(list)) {
        if (IsSectionLine(line)) {
            if (inDefaults && !placed) {
                out.push_back(ours);
                placed = true;
            }
            inDefaults = line == kDefaultSection;
        } else if (inDefaults && KeyOf(line) == scheme) {
            if (install && !placed) {
                out.push_back(ours);
                placed = true;
                continue;
            }
            if (install || line.substr(scheme.size() + 1) == entryFile + ";" ||
                line.substr(scheme.size() + 1) == entryFile) {
                continue;
            }
        }
        out.push_back(line);
    }
    if (!placed) {
        if (!inDefaults) {
            out.push_back(kDefaultSection);
        }
        out.push_back(ours);
    }
    std::string text;
    for (const std::string& line : out) {
        text += line + "\n";
    }
    return text;
}

bool UpdateDefaultHandler(const std::string& protocolName, bool install)
{
    const std::string path = DefaultApplicationsPath();
    const std::optional<std::string> list = ReadWholeFile(std::filesystem::path(path));
    if (!list && !install) {
        return true;
    }
    const std::string updated =
        WithDefaultHandler(list.value_or(""), SchemeType(protocolName), EntryFileName(protocolName), install);
    return updated == list || WriteFile(path, updated);
}

// Whether a path stands in an Exec line as it is: every launcher then reads it alike,
// the desktop-entry parsers and xdg-open's generic one, which splits the line at
// blanks and keeps quotes and backslashes as part of the path. Letters, digits, a few
// marks and non-ASCII characters qualify.
bool NeedsNoQuoting(const std::string& pathUtf8)
{
    if (pathUtf8.empty() || pathUtf8.front() != '/') {
        return false;
    }
    return std::all_of(pathUtf8.begin(), pathUtf8.end(), [](char c) {
        const bool letterOrDigit = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        return static_cast<unsigned char>(c) >= 0x80 || letterOrDigit ||
               std::string_view("/._-+,:@").find(c) != std::string_view::npos;
    });
}

// The Exec line's command for a program and the URL field code: the path as it
// stands when it needs no quoting, otherwise quoted and escaped as desktop entries
// require.
std::string DesktopExecCommand(const std::string& executablePathUtf8)
{
    if (NeedsNoQuoting(executablePathUtf8)) {
        return executablePathUtf8 + " %u";
    }
    // Inside the quotes, ", `, $ and \ take a backslash; then the value's own escapes
    // apply (\ doubled, line breaks and tabs written out) and % is doubled, as field
    // codes begin with it.
    std::string quoted = "\"";
    for (char c : executablePathUtf8) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') {
            quoted += '\\';
        }
        quoted += c;
    }
    quoted += "\"";
    std::string value;
    for (char c : quoted) {
        switch (c) {
            case '\\':
                value += "\\\\";
                break;
            case '\n':
                value += "\\n";
                break;
            case '\r':
                value += "\\r";
                break;
            case '\t':
                value += "\\t";
                break;
            case '%':
                value += "%%";
                break;
            default:
                value += c;
        }
    }
    return value + " %u";
}

// Deletes the launcher link (nothing else that may stand at its path).
void RemoveLauncher(const std::string& protocolName)
{
    const std::filesystem::path link(UrlHandlerLauncherPath(protocolName));
    std::error_code error;
    if (std::filesystem::is_symlink(std::filesystem::symlink_status(link, error))) {
        std::filesystem::remove(link, error);
    }
}

// The program the Exec line names: the executable itself when its path needs no
// quoting, else the launcher, a link to it at a path that needs none (the program
// finds its directory through the link's target). When no such link can be made the
// executable is named quoted, which the desktop-entry parsers still start.
std::string HandlerProgram(const std::string& protocolName, const std::string& executableUtf8)
{
    const std::string launcher = UrlHandlerLauncherPath(protocolName);
    if (NeedsNoQuoting(executableUtf8) || !NeedsNoQuoting(launcher)) {
        RemoveLauncher(protocolName);
        return executableUtf8;
    }
    const std::filesystem::path link(launcher);
    const std::filesystem::path fresh = link.string() + ".new";
    std::error_code error;
    // Something else of that name is left alone.
    const std::filesystem::file_status status = std::filesystem::symlink_status(link, error);
    if (std::filesystem::exists(status) && !std::filesystem::is_symlink(status)) {
        return executableUtf8;
    }
    std::filesystem::create_directories(link.parent_path(), error);
    std::filesystem::remove(fresh, error);
    std::filesystem::create_symlink(executableUtf8, fresh, error);
    if (!error) {
        std::filesystem::rename(fresh, link, error);
    }
    return error ? executableUtf8 : launcher;
}

}  // namespace

std::string UrlHandlerEntryPath(const std::string& protocolName)
{
    return (UserDataFolder() / "applications" / EntryFileName(protocolName)).string();
}

std::string UrlHandlerLauncherPath(const std::string& protocolName)
{
    return (UserDataFolder() / (GbkToUtf8(protocolName) + "-handler")).string();
}

std::string DefaultApplicationsPath()
{
    return (UserConfigFolder() / "mimeapps.list").string();
}

bool InstallUrlHandler(const std::string& protocolName, const std::string& executablePath)
{
    const std::string name = GbkToUtf8(protocolName);
    const std::string program = HandlerProgram(protocolName, GbkToUtf8(executablePath));
    const std::string entry =
        "[Desktop Entry]\n"
        "Type=Application\n"
        "Name=" +
        name +
        " Protocol\n"
        "Exec=" +
        DesktopExecCommand(program) +
        "\n"
        "NoDisplay=true\n"
        "MimeType=" +
        SchemeType(protocolName) + ";\n";
    const bool written = WriteFile(UrlHandlerEntryPath(protocolName), entry);
    return UpdateDefaultHandler(protocolName, true) && written;
}

void RemoveUrlHandler(const std::string& protocolName)
{
    std::error_code error;
    std::filesystem::remove(std::filesystem::path(UrlHandlerEntryPath(protocolName)), error);
    RemoveLauncher(protocolName);
    UpdateDefaultHandler(protocolName, false);
}

}  // namespace platform
