/*
 * Loads the delimited text files of one folder into a new in-memory SQLite session.
 * OpenTextSession lists the folder and finds Schema.ini, then handles each chosen file in sorted
 * order. For each file, LayoutOf reads its section and EncodingOfFile and DecodeText turn the
 * bytes into UTF-8. ParseDelimited splits them into rows, LoadTable stores them under "stem#ext",
 * and a view named after the file points at that table. Any failure after the session opens
 * discards it and leaves the reason in error.
 */
#include "platform/ado/text_source.h"

#include "platform/ado/sheet_table.h"
#include "platform/ado/sql_text.h"
#include "platform/ado/sqlite_session.h"
#include "platform/ado/text_encoding.h"
#include "platform/ado/workbook_session.h"
#include "platform/atomic_file.h"
#include "platform/gbk_case.h"
#include "platform/ini_file.h"
#include "platform/native_path.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

namespace platform::ado {
namespace {

// Holds what a file's Schema.ini section says; without Schema.ini, only hasHeader, taken from HDR,
// departs from these defaults.
struct FileLayout {
    TableLayout table;
    char separator = ',';
    std::string characterSet;  // as Schema.ini names it; empty when it does not
};

// Maps a type word in any ASCII case to a column type code; 0 means the word is no type, and
// callers then keep 200.
int TypeOfWord(const std::string& word)
{
    const std::string type = GbkAsciiLower(word);
    if (type == "integer" || type == "short" || type == "long" || type == "byte") {
        return 3;
    }
    if (type == "float" || type == "double" || type == "single" || type == "currency") {
        return 5;
    }
    if (type == "datetime" || type == "date") {
        return 7;
    }
    if (type == "memo" || type == "longchar") {
        return 201;
    }
    if (type == "text" || type == "char" || type == "bit") {
        return 200;
    }
    return 0;
}

// "name Type [Width n]" -> a declared column. The name may be quoted; unquoted, it
// is everything before the type word, so that a header such as "Order ID" keeps
// its blank.
DeclaredColumn ColumnOfEntry(const std::string& entry)
{
    DeclaredColumn column;
    column.type = 200;
    const std::string text(TrimBlanks(entry));
    // A quoted name runs to the next quote, blanks included, and the first word after it picks the
    // type. With no closing quote, the name runs to the end and the type stays 200.
    if (!text.empty() && text.front() == '"') {
        const size_t close = text.find('"', 1);
        column.name = text.substr(1, close == std::string::npos ? std::string::npos : close - 1);
        const std::string rest(
            TrimBlanks(std::string_view(text).substr(close == std::string::npos ? text.size() : close + 1)));
        const int type = TypeOfWord(rest.substr(0, rest.find(' ')));
        column.type = type != 0 ? type : 200;
        return column;
    }
    // Empty pieces are dropped so that runs of blanks act as one, while starts keeps each word's
    // offset so the name can be cut from the original text.
    std::vector<std::string> words;
    std::vector<size_t> starts;
    for (size_t at = 0; at < text.size();) {
        const size_t space = text.find(' ', at);
        const size_t end = space == std::string::npos ? text.size() : space;
        if (end > at) {
            words.push_back(text.substr(at, end - at));
            starts.push_back(at);
        }
        at = end + 1;
    }
    // "Text Width 255" alone describes a column without a name.
    size_t typeAt = words.size();
    bool nameless = false;
    // With a trailing "Width n" (n all digits), the type is the third word from the end; otherwise
    // it is the last word. Example: "Order ID Text Width 50" gives typeAt 2, name "Order ID" and
    // type 200.
    if (words.size() >= 3 && GbkAsciiLower(words[words.size() - 2]) == "width" &&
        words.back().find_first_not_of("0123456789") == std::string::npos) {
        typeAt = words.size() - 3;
        nameless = typeAt == 0;
    } else if (words.size() >= 2) {
        typeAt = words.size() - 1;
    }
    if (typeAt < words.size() && (typeAt > 0 || nameless) && TypeOfWord(words[typeAt]) != 0) {
        column.type = TypeOfWord(words[typeAt]);
        column.name = std::string(TrimBlanks(std::string_view(text).substr(0, starts[typeAt])));
        return column;
    }
    column.name = words.empty() ? "" : words.front();
    return column;
}

FileLayout LayoutOf(const std::string& schemaFile, const std::string& section, bool defaultHeader)
{
    FileLayout layout;
    layout.table.usedRangeOnly = false;
    layout.table.hasHeader = defaultHeader;
    if (schemaFile.empty()) {
        return layout;
    }
    auto read = [&](const std::string& key) { return ReadIniText(schemaFile, section, key); };
    const std::string header = GbkAsciiLower(read("ColNameHeader"));
    // ColNameHeader overrides HDR only when present; any value but "true", in any case, means no
    // header line.
    if (!header.empty()) {
        layout.table.hasHeader = header == "true";
    }
    const std::string format = GbkAsciiLower(read("Format"));
    if (format == "tabdelimited") {
        layout.separator = '\t';
    } else if (format.rfind("delimited(", 0) == 0 && format.size() > 11) {
        // The separator is the character after "Delimited(", taken from the raw value so that a
        // letter keeps its case. "Delimited(;)" has size 12 and gives ';', while "Delimited()"
        // keeps the comma.
        layout.separator = read("Format")[10];
    }
    layout.characterSet = read("CharacterSet");
    for (int n = 1;; ++n) {
        const std::string key = "Col" + std::to_string(n);
        // A key written without a value still holds its column's place.
        const std::string entry = ReadIniText(schemaFile, section, key, "\x01");
        if (entry == "\x01") {
            break;
        }
        layout.table.declared.push_back(entry.empty() ? DeclaredColumn{} : ColumnOfEntry(entry));
    }
    return layout;
}

std::string JoinPath(const std::string& folder, const std::string& name)
{
    return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

bool IsTextExtension(const std::string& lowerExtension)
{
    return lowerExtension == ".asc" || lowerExtension == ".csv" || lowerExtension == ".tab" || lowerExtension == ".txt";
}

}  // namespace

std::vector<CellRow> ParseDelimited(std::string_view text, char separator)
{
    std::vector<CellRow> rows;
    CellRow row;
    std::string field;
    // wasQuoted marks a field whose quotes are done, so a later '"' in it is plain text.
    // lineHasContent records whether the current line has had any character, quote or separator
    // yet.
    bool quoted = false;
    bool wasQuoted = false;
    bool lineHasContent = false;
    auto endField = [&]() {
        const auto column = static_cast<unsigned>(row.size());
        // The cell's column is its place in the row; an empty field, quoted or not, becomes an
        // Empty cell.
        row.push_back(field.empty() ? Cell{Cell::Kind::Empty, column, 0, nullptr}
                                    : TextCell(column, std::make_shared<const std::string>(std::move(field))));
        field.clear();
        wasQuoted = false;
    };
    auto endLine = [&]() {
        endField();
        rows.push_back(std::move(row));
        row.clear();
        lineHasContent = false;
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            // Inside quotes only '"' matters: doubled it adds one quote, alone it closes the
            // field. Separators and line breaks stay in the field.
            if (c == '"') {
                if (i + 1 < text.size() && text[i + 1] == '"') {
                    field += '"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
            continue;
        }
        const bool textFormula = c == '=' && i + 1 < text.size() && text[i + 1] == '"';
        // A quote opens only at the start of a field not yet quoted: "ab"c reads as abc, and any
        // further quote in that field is literal. For ="123" the '=' is skipped.
        if ((c == '"' || textFormula) && field.empty() && !wasQuoted) {
            i += textFormula ? 1 : 0;
            quoted = true;
            wasQuoted = true;
            lineHasContent = true;
        } else if (c == separator) {
            endField();
            lineHasContent = true;
        } else if (c == '\r' || c == '\n') {
            // A line break always ends a row, so a blank line in the middle gives a row of one
            // Empty cell; CR LF counts as one break.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
            endLine();
        } else {
            field += c;
            lineHasContent = true;
        }
    }
    // Only text after the last break adds a row: "a,b\n" gives one row, while "a," without a break
    // gives "a" and an Empty cell. An unclosed quote keeps the rest of the text as its field.
    if (lineHasContent || !field.empty()) {
        endLine();
    }
    return rows;
}

std::unique_ptr<Session> OpenTextSession(const std::string& gbkFolder, std::string_view extendedProperties,
                                         const std::string& onlyFile, std::string& error)
{
    const std::filesystem::path folder = FsPath(gbkFolder);
    std::error_code ec;
    if (gbkFolder.empty() || !std::filesystem::is_directory(folder, ec)) {
        error = "'" + gbkFolder + "' is not a valid path.";
        return nullptr;
    }
    std::vector<std::filesystem::path> files;
    std::string schemaFile;
    // An error from the directory iterator only leaves the list empty.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        std::error_code entryError;
        if (!entry.is_regular_file(entryError)) {
            continue;
        }
        const std::string name = GbkPathOf(entry.path().filename());
        if (GbkAsciiLower(name) == "schema.ini") {
            // Names differing only in case can sit side by side here; "Schema.ini",
            // the one the delimited-text open writes, wins.
            if (schemaFile.empty() || name == "Schema.ini") {
                schemaFile = GbkPathOf(entry.path());
            }
        } else if (onlyFile.empty() ? IsTextExtension(GbkAsciiLower(GbkPathOf(entry.path().extension())))
                                    : name == onlyFile) {
            // With onlyFile the name must match exactly; otherwise only .asc, .csv, .tab and .txt,
            // in any case, are taken.
            files.push_back(entry.path());
        }
    }
    if (!onlyFile.empty() && files.empty()) {
        error = "Could not find file '" + JoinPath(gbkFolder, onlyFile) + "'.";
        return nullptr;
    }
    std::sort(files.begin(), files.end());
    std::unique_ptr<SqliteSession> session = SqliteSession::OpenMemory(error);
    if (!session) {
        return nullptr;
    }
    // A missing HDR, or any value but "no" in any case, means the first line holds the column
    // names.
    const bool defaultHeader = GbkAsciiLower(PropertyValue(extendedProperties, "HDR", "yes")) != "no";
    for (const auto& path : files) {
        const std::string name = GbkPathOf(path.filename());
        const FileLayout layout = LayoutOf(schemaFile, name, defaultHeader);
        const auto bytes = ReadWholeFile(path);
        if (!bytes) {
            if (onlyFile.empty()) {
                continue;
            }
            error = "Could not read file '" + GbkPathOf(path) + "'.";
            return nullptr;
        }
        const std::string utf8 = DecodeText(*bytes, EncodingOfFile(*bytes, layout.characterSet));
        // "orders.csv" becomes "orders#csv": the part before the last dot, then '#', then the part
        // after it.
        const std::string table = name.substr(0, name.rfind('.')) + "#" + name.substr(name.rfind('.') + 1);
        if (!LoadTable(*session, table, ParseDelimited(utf8, layout.separator), layout.table, error)) {
            return nullptr;
        }
        const StatementResult view =
            session->Run("CREATE VIEW " + QuoteIdentifier(name) + " AS SELECT * FROM " + QuoteIdentifier(table), {});
        if (!view.ok) {
            error = view.error;
            return nullptr;
        }
    }
    return session;
}

}  // namespace platform::ado
