#include "platform/ado/text_source.h"

#include "platform/ado/sheet_table.h"
#include "platform/ado/sql_text.h"
#include "platform/ado/sqlite_session.h"
#include "platform/ado/text_codec.h"
#include "platform/ado/workbook_session.h"
#include "platform/atomic_file.h"
#include "platform/gbk_case.h"
#include "platform/ini_file.h"
#include "platform/native_path.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace platform::ado {
namespace {

struct FileLayout {
    TableLayout table;
    char separator = ',';
    bool utf8 = false;
};

// "name Type ..." (the name may be quoted) -> a declared column.
DeclaredColumn ColumnOfEntry(const std::string& entry)
{
    DeclaredColumn column;
    const std::string text(TrimBlanks(entry));
    size_t rest = 0;
    if (!text.empty() && text.front() == '"') {
        const size_t close = text.find('"', 1);
        column.name = text.substr(1, close == std::string::npos ? std::string::npos : close - 1);
        rest = close == std::string::npos ? text.size() : close + 1;
    } else {
        const size_t space = text.find(' ');
        column.name = text.substr(0, space);
        rest = space == std::string::npos ? text.size() : space;
    }
    std::string type(TrimBlanks(std::string_view(text).substr(rest)));
    type = GbkAsciiLower(type.substr(0, type.find(' ')));
    if (type == "integer" || type == "short" || type == "long" || type == "byte") {
        column.type = 3;
    } else if (type == "float" || type == "double" || type == "single" || type == "currency") {
        column.type = 5;
    } else if (type == "datetime" || type == "date") {
        column.type = 7;
    } else if (type == "memo" || type == "longchar") {
        column.type = 201;
    } else {
        column.type = 200;
    }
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
    if (!header.empty()) {
        layout.table.hasHeader = header == "true";
    }
    const std::string format = GbkAsciiLower(read("Format"));
    if (format == "tabdelimited") {
        layout.separator = '\t';
    } else if (format.rfind("delimited(", 0) == 0 && format.size() > 11) {
        layout.separator = read("Format")[10];
    }
    const std::string characterSet = GbkAsciiLower(read("CharacterSet"));
    layout.utf8 = characterSet == "utf-8" || characterSet == "utf8" || characterSet == "65001";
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
    return lowerExtension == ".asc" || lowerExtension == ".csv" || lowerExtension == ".tab" ||
           lowerExtension == ".txt";
}

}  // namespace

std::vector<CellRow> ParseDelimited(std::string_view text, char separator)
{
    std::vector<CellRow> rows;
    CellRow row;
    std::string field;
    bool quoted = false;
    bool wasQuoted = false;
    bool lineHasContent = false;
    auto endField = [&]() {
        Cell cell;
        if (!field.empty()) {
            cell.kind = Cell::Kind::Text;
            cell.text = std::move(field);
        }
        row.push_back(std::move(cell));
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
        if (c == '"' && field.empty() && !wasQuoted) {
            quoted = true;
            wasQuoted = true;
            lineHasContent = true;
        } else if (c == separator) {
            endField();
            lineHasContent = true;
        } else if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
            endLine();
        } else {
            field += c;
            lineHasContent = true;
        }
    }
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
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        std::error_code entryError;
        if (!entry.is_regular_file(entryError)) {
            continue;
        }
        const std::string name = GbkPathOf(entry.path().filename());
        if (GbkAsciiLower(name) == "schema.ini") {
            schemaFile = GbkPathOf(entry.path());
        } else if (onlyFile.empty() ? IsTextExtension(GbkAsciiLower(GbkPathOf(entry.path().extension())))
                                    : name == onlyFile) {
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
        std::string_view content(*bytes);
        const bool bom = content.substr(0, 3) == "\xEF\xBB\xBF";
        if (bom) {
            content.remove_prefix(3);
        }
        const std::string utf8 = bom || layout.utf8 ? std::string(content) : Utf8Of(content);
        const std::string table = name.substr(0, name.rfind('.')) + "#" + name.substr(name.rfind('.') + 1);
        if (!LoadTable(*session, table, ParseDelimited(utf8, layout.separator), layout.table, error)) {
            return nullptr;
        }
        const StatementResult view = session->Run(
            "CREATE VIEW " + QuoteIdentifier(name) + " AS SELECT * FROM " + QuoteIdentifier(table), {});
        if (!view.ok) {
            error = view.error;
            return nullptr;
        }
    }
    return session;
}

}  // namespace platform::ado
