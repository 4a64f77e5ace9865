#pragma once
// The program directory and the taking apart of paths (GBK byte strings).
//
// A path's separator is "/"; a path without "/" is taken apart at "\", so the
// system's own "\"-written paths and Windows-style texts work too. A "\" in a name
// after the last "/" belongs to that name.

#include <string>

namespace common {

// The folder of the running program (GBK), always ending in "/".
std::string ProgramDirectory();

// ProgramDirectory() + systemRelativePath in native form: how the programs address
// their own files, e.g. ProgramFile("data\\rebptmp.db"). Only for the system's own
// relative paths, never for names from outside.
std::string ProgramFile(const std::string& systemRelativePath);

// The path up to and including its last separator; "" when it has none.
std::string DirectoryOfPath(const std::string& path);

// The part after the last separator (the whole path when it has none); without the
// part from its last "." on when keepExtension is false.
std::string FileNameOfPath(const std::string& path, bool keepExtension = true);

// The extension of the name (as FileNameOfPath gives it) from its last ".", dot
// included; "" when the name has no "." or a blank follows its last one. Without the
// dot when dropDot is true.
std::string FileExtension(const std::string& path, bool dropDot = false);

// The path itself when it exists (there are no short names here), else "".
std::string ShortPathName(const std::string& path);

}  // namespace common
