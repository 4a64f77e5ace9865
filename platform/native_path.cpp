/*
 * Converts between the system's GBK paths and file-system paths, and turns backslash-separated
 * relative paths into slash-separated ones. It also joins plain names onto folders and finds the
 * executable's folder. Tests can override that folder, and the override sits behind a mutex so
 * that setting it and reading it from different threads do not race.
 */
#include "platform/native_path.h"

#include "platform/gbk.h"

#include <algorithm>
#include <iterator>
#include <mutex>

namespace platform {
namespace {

std::mutex overrideMutex;
std::optional<std::string> programDirectoryOverride;

}  // namespace

std::string NativeRelativePath(std::string_view systemRelativePath)
{
    std::string out(systemRelativePath);
    // Walk by GBK characters so a trail byte 0x5C is not taken for a separator.
    for (size_t i = 0; i < out.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(out[i]);
        if (c >= 0x80) {
            // The trail byte is skipped along with its lead, so 0x81 0x5C stays as it is.
            ++i;
        } else if (c == '\\') {
            out[i] = '/';
        }
    }
    return out;
}

std::filesystem::path FsPath(std::string_view gbkPath)
{
    return std::filesystem::path(GbkToUtf8(gbkPath));
}

std::string GbkPathOf(const std::filesystem::path& path)
{
    return Utf8ToGbk(path.string());
}

std::optional<std::string> JoinInFolder(std::string_view gbkFolder, std::string_view gbkName)
{
    // A backslash is allowed and kept as part of the name, since it is no separator here.
    if (gbkName.empty() || gbkName == "." || gbkName == ".." || gbkName.find('/') != std::string_view::npos ||
        gbkName.find('\0') != std::string_view::npos) {
        return std::nullopt;
    }
    std::string joined(gbkFolder);
    // An empty folder gives the bare name, with no leading slash.
    if (!joined.empty() && joined.back() != '/') {
        joined.push_back('/');
    }
    joined.append(gbkName);
    return joined;
}

bool IsSystemFolder(const std::filesystem::path& folder)
{
    static const char* const kFolders[] = {"/",         "/bin",           "/sbin",           "/usr", "/usr/bin",
                                           "/usr/sbin", "/usr/local/bin", "/usr/local/sbin", "/lib", "/usr/lib"};
    const std::string text = folder.string();
    // Only an exact text match counts: "/usr/bin/" or "/usr/../usr/bin" would not, hence the
    // canonical form.
    return std::any_of(std::begin(kFolders), std::end(kFolders), [&](const char* system) { return text == system; });
}

std::string ExecutableDirectory()
{
    {
        std::lock_guard lock(overrideMutex);
        if (programDirectoryOverride) {
            return *programDirectoryOverride;
        }
    }
    std::error_code error;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    // When /proc/self/exe cannot be read, the current folder "./" is used instead.
    std::string folder = error ? std::string("./") : GbkPathOf(exe.parent_path());
    if (folder.empty() || folder.back() != '/') {
        folder.push_back('/');
    }
    return folder;
}

void SetProgramDirectoryOverride(std::string gbkFolderEndingInSlash)
{
    std::lock_guard lock(overrideMutex);
    programDirectoryOverride = std::move(gbkFolderEndingInSlash);
}

void ClearProgramDirectoryOverride()
{
    std::lock_guard lock(overrideMutex);
    programDirectoryOverride.reset();
}

}  // namespace platform
