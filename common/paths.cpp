/*
 * Finds the program folder and splits paths at their last separator. TextFindLast's 1-based
 * positions are used directly as substring offsets and lengths.
 */
#include "common/paths.h"

#include "common/text.h"
#include "platform/native_path.h"

#include <filesystem>
#include <system_error>

namespace common {

namespace {

// 1-based position of the last separator, or -1.
int LastSeparator(const std::string& path)
{
    // A "/" wins; "\" is searched for only when the path has no "/", so "a\b/c" splits after the
    // "/".
    const int slash = TextFindLast(path, "/");
    return slash > 0 ? slash : TextFindLast(path, "\\");
}

}  // namespace

std::string ProgramDirectory()
{
    std::string folder = platform::ExecutableDirectory();
    // An empty result from the platform becomes "/".
    if (folder.empty() || folder.back() != '/') {
        folder.push_back('/');
    }
    return folder;
}

std::string ProgramFile(const std::string& systemRelativePath)
{
    return ProgramDirectory() + platform::NativeRelativePath(systemRelativePath);
}

std::string DirectoryOfPath(const std::string& path)
{
    const int separator = LastSeparator(path);
    // For "data/a.txt" the separator is at 5, so substr(0, 5) gives "data/".
    return separator > 0 ? path.substr(0, static_cast<size_t>(separator)) : std::string();
}

std::string FileNameOfPath(const std::string& path, bool keepExtension)
{
    const int separator = LastSeparator(path);
    // For the same path, substr(5) gives "a.txt"; a path with no separator is returned whole as
    // its own name.
    std::string name = separator > 0 ? path.substr(static_cast<size_t>(separator)) : path;
    if (!keepExtension) {
        const int dot = TextFindLast(name, ".");
        if (dot > 0) {
            // dot is 1-based, so resizing to dot - 1 keeps the part before it: "a.txt", with dot
            // at 2, becomes "a".
            name.resize(static_cast<size_t>(dot) - 1);
        }
    }
    return name;
}

std::string FileExtension(const std::string& path, bool dropDot)
{
    // From the name's last "."; a blank after it means the name has no extension.
    const std::string name = FileNameOfPath(path);
    const int dot = TextFindLast(name, ".");
    if (dot < 1 || TextFind(name, " ", dot) > 0) {
        return {};
    }
    // For "a.txt" (dot at 2), substr(1) gives ".txt" and substr(2) gives "txt".
    return name.substr(static_cast<size_t>(dot) - (dropDot ? 0 : 1));
}

std::string ShortPathName(const std::string& path)
{
    std::error_code error;
    // exists reports errors through error instead of throwing, so a path that cannot be checked
    // counts as missing.
    if (path.empty() || !std::filesystem::exists(platform::FsPath(path), error)) {
        return {};
    }
    return path;
}

}  // namespace common
