#pragma once
// File-system names of the system's GBK paths.
//
// The system's own relative paths are written with "\" ("data\rebptmp.db"); they become
// native paths through NativeRelativePath. Names that come from a listing, a dialog or
// the user are never reinterpreted: JoinInFolder refuses a name that would leave its
// folder instead of treating a "\" inside it as a separator.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// "data\rebptmp.db" -> "data/rebptmp.db".
std::string NativeRelativePath(std::string_view systemRelativePath);

// A GBK path as a file-system path (UTF-8 names on disk), and back.
std::filesystem::path FsPath(std::string_view gbkPath);
std::string GbkPathOf(const std::filesystem::path& path);

// folder + "/" + name when name is a plain name inside folder; nothing for "", ".",
// "..", a name with "/" or a NUL byte.
std::optional<std::string> JoinInFolder(std::string_view gbkFolder, std::string_view gbkName);

// Whether folder (canonical, without a trailing "/") is one of the system's folders of
// programs and libraries ("/", "/usr/bin", ...), which no installation owns.
bool IsSystemFolder(const std::filesystem::path& folder);

// The folder of the running executable (GBK, ending in "/"), or the override set for
// tests through SetProgramDirectoryOverride.
std::string ExecutableDirectory();
void SetProgramDirectoryOverride(std::string gbkFolderEndingInSlash);
void ClearProgramDirectoryOverride();

}  // namespace platform
