#include "desk/browser/browser_integration_protocol.h"

#include "desk/browser/browser_integration.h"
#include "platform/atomic_file.h"
#include "platform/gbk.h"
#include "platform/registry_store.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <vector>

namespace desk::browser {

namespace {

using platform::RegistryRoot;

const char* const kDefaultSection = "[Default Applications]";

std::string XdgFolder(const char* variable, const char* fallbackInHome)
{
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') {
        return value;
    }
    const char* home = std::getenv("HOME");
    return std::string(home != nullptr ? home : ".") + "/" + fallbackInHome;
}

std::string SchemeType(const std::string& protocolName)
{
    return "x-scheme-handler/" + platform::GbkToUtf8(protocolName);
}

std::string EntryFileName(const std::string& protocolName)
{
    return platform::GbkToUtf8(protocolName) + ".desktop";
}

bool WriteFile(const std::string& pathUtf8, const std::string& bytes)
{
    const std::filesystem::path path(pathUtf8);
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    return platform::ReplaceFileAtomically(path, bytes);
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
    const std::optional<std::string> list = platform::ReadWholeFile(std::filesystem::path(path));
    if (!list && !install) {
        return true;
    }
    const std::string updated =
        WithDefaultHandler(list.value_or(""), SchemeType(protocolName), EntryFileName(protocolName), install);
    return updated == list || WriteFile(path, updated);
}

bool InstallUrlHandler(const std::string& protocolName, const std::string& executablePath)
{
    const std::string name = platform::GbkToUtf8(protocolName);
    const std::string entry =
        "[Desktop Entry]\n"
        "Type=Application\n"
        "Name=" +
        name +
        " Protocol\n"
        "Exec=" +
        DesktopExecCommand(platform::GbkToUtf8(executablePath)) +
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
    UpdateDefaultHandler(protocolName, false);
}

}  // namespace

std::string UrlHandlerEntryPath(const std::string& protocolName)
{
    return XdgFolder("XDG_DATA_HOME", ".local/share") + "/applications/" + EntryFileName(protocolName);
}

std::string DefaultApplicationsPath()
{
    return XdgFolder("XDG_CONFIG_HOME", ".config") + "/mimeapps.list";
}

std::string DesktopExecCommand(const std::string& executablePathUtf8)
{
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

bool RegisterUrlProtocol(const std::string& protocolName, const std::string& executablePath)
{
    platform::RegistryStore store;
    const RegistryRoot root = RegistryRoot::ClassesRoot;
    bool written = store.SetString(root, protocolName, "", protocolName + " Protocol");
    written = store.SetDword(root, protocolName, "EditFlags", 2) && written;
    written = store.SetString(root, protocolName, "URL Protocol", protocolName) && written;
    written = store.SetString(root, protocolName + "\\shell", "", "open") && written;
    written =
        store.SetString(root, protocolName + "\\shell\\open\\command", "", "\"" + executablePath + "\" %1") && written;
    return InstallUrlHandler(protocolName, executablePath) && written;
}

void RemoveUrlProtocol(const std::string& protocolName)
{
    platform::RegistryStore store;
    for (const char* item :
         {"\\shell\\open\\command", "\\shell\\open", "\\shell", "\\URL Protocol", "\\EditFlags", ""}) {
        DeleteRegistryItem(store, RegistryRoot::ClassesRoot, protocolName + item);
    }
    RemoveUrlHandler(protocolName);
}

}  // namespace desk::browser
