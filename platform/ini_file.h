#pragma once
// INI files with the semantics of the Windows profile API, over GBK files on disk.
//
// - Section and key names compare without ASCII letter case; the spelling in the file
//   is kept.
// - Reading: a missing file, section or key gives the default. Names and values are
//   trimmed of spaces and tabs; a value wrapped in a matching pair of double or single
//   quotes loses them. Lines starting with ";" are comments. The first matching
//   section and, inside it, the first matching key count.
// - Writing: only the line of the key changes (or a line "key=value" is added after
//   the section's last entry, or "[section]" and the key are appended at the end of
//   the file, which is created when missing); every other byte of the file stays as
//   it was. New lines end in CR LF. The file is replaced atomically (temporary file
//   beside it, then rename). The folder is not created.
//
// `file` is the GBK path of the file (see platform::FsPath); all texts are GBK.

#include <string>
#include <string_view>

namespace platform {

std::string ReadIniText(std::string_view file, std::string_view section, std::string_view key,
                        std::string_view defaultValue = "");

// False when the file cannot be read or written, or section or key is empty or holds
// a line break (nothing is changed then).
bool WriteIniText(std::string_view file, std::string_view section, std::string_view key, std::string_view value);

}  // namespace platform
