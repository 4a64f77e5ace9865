#pragma once
// Reading a whole file and replacing one atomically: the new bytes go to a temporary
// file beside it, which then takes its name, so readers see the old or the new file,
// never a part; and removing the temporary files that an interrupted writer left.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The file's bytes, or nothing when it cannot be read (missing, a folder, no rights).
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path);

// Who may read a file that ReplaceFileAtomically creates: whoever the umask lets, or
// its owner alone (settings and other data of the user's own).
enum class NewFileAccess { Shared, OwnerOnly };

// Replaces (or creates) the file with bytes, keeping an existing file's permissions.
// False, with the file unchanged, when that fails; errno then tells why.
bool ReplaceFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                           NewFileAccess access = NewFileAccess::Shared);

// When fileName has the form of ReplaceFileAtomically's temporary files (".ordwell-tmp-",
// the writing process's id, "-", a counter: ".ordwell-tmp-1234-0"), a name no file of a
// user has, the id of the process that wrote it; otherwise nothing.
std::optional<int> TemporaryFileWriter(std::string_view fileName);

// Removes the temporary files that writers no longer running (or this process, which
// calls this only while it writes none) left in folder, and below it when recursive:
// what an interrupted replacement leaves. Only regular files of that form; links are
// not followed.
void RemoveStaleTemporaryFiles(const std::filesystem::path& folder, bool recursive);

}  // namespace platform
