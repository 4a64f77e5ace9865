#pragma once
// Waybill template files: the checked way from a template's file name to its file and
// its preview picture, and the loading of a template file.
//
// Template names come from a folder listing or from the template combo; they are
// never taken apart as paths: a name that is not a plain file name inside "templet"
// has no file.

#include <optional>
#include <string>

namespace report {
class Report;
}  // namespace report

namespace desk::templates {

// ProgramDirectory + "templet/" + name (GBK), or nothing when name is not a plain file
// name (empty, ".", "..", holding "/" or a NUL byte). The name is used as it stands,
// blanks and "\" included.
std::optional<std::string> TemplateFilePath(const std::string& name);

// The preview picture's path: ProgramDirectory + "cache/img" + name, or nothing for a
// name that is not a plain file name.
std::optional<std::string> TemplatePreviewPath(const std::string& name);

// True when name names a regular file in "templet" (a folder of that name does not
// count).
bool TemplateFileExists(const std::string& name);

// Clears the report and loads the template file into it. False, with the report left
// empty, when the file is shorter than 15 bytes, does not begin with the 15 bytes
// "Object Report\r\n", or the report does not load it.
bool LoadTemplateFile(report::Report& report, const std::string& path);

}  // namespace desk::templates
