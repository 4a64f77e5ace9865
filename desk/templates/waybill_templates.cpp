/*
 * Maps template names to files under the program's templet and cache folders, and loads a template
 * file into a report. Every path goes through platform::JoinInFolder, and a name it refuses yields
 * nothing, which the functions here treat as no file.
 */
#include "desk/templates/waybill_templates.h"

#include "common/paths.h"
#include "platform/atomic_file.h"
#include "platform/native_path.h"
#include "report/report.h"

#include <filesystem>
#include <string_view>
#include <system_error>

namespace desk::templates {

namespace {

constexpr std::string_view kTemplateHeader = "Object Report\r\n";

bool IsFile(const std::string& gbkPath)
{
    std::error_code error;
    return std::filesystem::is_regular_file(platform::FsPath(gbkPath), error);
}

}  // namespace

std::optional<std::string> TemplateFilePath(const std::string& name)
{
    return platform::JoinInFolder(common::ProgramFile("templet"), name);
}

std::optional<std::string> TemplatePreviewPath(const std::string& name)
{
    // The bare name is checked too, because prefixing "img" could turn a refused name into an
    // accepted one: an empty name would otherwise become "img".
    if (!platform::JoinInFolder(common::ProgramFile("cache"), name)) {
        return std::nullopt;
    }
    return platform::JoinInFolder(common::ProgramFile("cache"), "img" + name);
}

bool TemplateFileExists(const std::string& name)
{
    const std::optional<std::string> path = TemplateFilePath(name);
    return path && IsFile(*path);
}

bool LoadTemplateFile(report::Report& report, const std::string& path)
{
    // Cleared first, so every failure below leaves the report empty.
    report.Clear();
    const std::optional<std::string> bytes = platform::ReadWholeFile(platform::FsPath(path));
    // The header is checked on the raw bytes before the report parses anything; a missing or
    // unreadable file fails the same way.
    if (!bytes || !bytes->starts_with(kTemplateHeader)) {
        return false;
    }
    return report.LoadFromFile(path);
}

}  // namespace desk::templates
