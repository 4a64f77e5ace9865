/*
 * Builds and writes one delimited text file's section of the Schema.ini in that file's folder.
 * SchemaIniSection turns the column definitions into ordered key/value pairs, using ColumnValue to
 * map each column's type code. WriteSchemaIni reads the existing file and drops any section with
 * the same name using WithoutSection. It then appends the new section at the end and replaces the
 * file as a whole.
 */
#include "common/db/schema_ini.h"

#include "common/paths.h"
#include "platform/atomic_file.h"
#include "platform/gbk_case.h"
#include "platform/native_path.h"

namespace common::db {

namespace {

// Only the type codes 3, 5, 7, 200 and 201 get a description. Any other code, such as 4 or 202,
// gives an empty text, so its ColN key is written with nothing after '='.
std::string ColumnValue(const FieldDefinition& column)
{
    switch (column.type) {
        case 3:
            return column.name + " Integer";
        case 5:
            return column.name + " Float";
        case 7:
            return column.name + " DateTime";
        case 200:
            // A width of 0 is written as 255: a 200 column named Code with definedSize 0 gives
            // "Code Text Width 255".
            return column.name + " Text Width " + std::to_string(column.definedSize == 0 ? 255 : column.definedSize);
        case 201:
            return column.name + " Memo";
        default:
            return "";
    }
}

std::string TrimmedLine(const std::string& line)
{
    size_t begin = 0;
    size_t end = line.size();
    while (begin < end && (line[begin] == ' ' || line[begin] == '\t')) {
        ++begin;
    }
    // A trailing CR is stripped as well, so headers in CR LF files compare like those in LF files.
    while (end > begin && (line[end - 1] == ' ' || line[end - 1] == '\t' || line[end - 1] == '\r')) {
        --end;
    }
    return line.substr(begin, end - begin);
}

// The file's text without the section named section (letter case aside).
std::string WithoutSection(const std::string& text, const std::string& section)
{
    std::string kept;
    bool skipping = false;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        end = end == std::string::npos ? text.size() : end + 1;
        const std::string line = text.substr(at, end - at);
        // line is never empty here because at < text.size(). Its LF is cut before trimming but
        // kept in the copied text.
        const std::string trimmed = TrimmedLine(line.back() == '\n' ? line.substr(0, line.size() - 1) : line);
        if (trimmed.size() >= 2 && trimmed.front() == '[' && trimmed.back() == ']') {
            // Each bracketed header switches skipping on or off, so only the lines from the
            // matching header up to the next header are dropped. Lines before any header are kept.
            // For example, "[a.csv]\r\nx=1\r\n[b.csv]\r\n" without "A.CSV" keeps only
            // "[b.csv]\r\n".
            skipping = platform::GbkEqualsIgnoreAsciiCase(trimmed.substr(1, trimmed.size() - 2), section);
        }
        if (!skipping) {
            kept += line;
        }
        at = end;
    }
    // Ends a last line that had no newline, so the appended section header starts on its own line.
    if (!kept.empty() && kept.back() != '\n') {
        kept += "\r\n";
    }
    return kept;
}

}  // namespace

SchemaIniEntries SchemaIniSection(const std::vector<FieldDefinition>& columns, bool hasHeader,
                                  const std::string& separator, const std::string& characterSet)
{
    SchemaIniEntries entries = {
        {"ColNameHeader", hasHeader ? "True" : "False"},
        {"Format", "Delimited(" + separator + ")"},
        {"MaxScanRows", "3"},
        {"CharacterSet", characterSet},
    };
    if (columns.empty()) {
        entries.emplace_back("Col1", "F1 Text Width 255");
    }
    for (size_t i = 0; i < columns.size(); ++i) {
        entries.emplace_back("Col" + std::to_string(i + 1), ColumnValue(columns[i]));
    }
    entries.emplace_back("ModuleVer", "1.0.1103.6");
    return entries;
}

bool WriteSchemaIni(const std::string& textFile, const SchemaIniEntries& entries)
{
    const std::string section = FileNameOfPath(textFile, true);
    const auto iniPath = platform::FsPath(DirectoryOfPath(textFile) + "Schema.ini");
    // A missing or unreadable Schema.ini counts as empty, so the file is then written with just
    // this section.
    const std::string existing = platform::ReadWholeFile(iniPath).value_or("");
    std::string text = WithoutSection(existing, section);
    text += "[" + section + "]\r\n";
    for (const auto& [key, value] : entries) {
        text += key + "=" + value + "\r\n";
    }
    return platform::ReplaceFileAtomically(iniPath, text);
}

}  // namespace common::db
