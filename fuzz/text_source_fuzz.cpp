// Delimited text with its Schema.ini: the input is the Schema.ini text, a NUL byte,
// then the file "orders.csv" (without a NUL, all of it is the file and Schema.ini is
// empty). The file is loaded and its table "orders#csv", the one the import reads, is
// read back whole. When the file's section declares no columns and names a plain
// header flag and separator, the table must be what the reference reader below makes
// of the file: the column names and every value. The bytes are decoded for both alike
// (the encodings have tests of their own).
#include "fuzz/fuzz_input.h"
#include "fuzz/fuzz_targets.h"
#include "platform/ado/text_encoding.h"
#include "platform/ado/text_source.h"
#include "platform/gbk.h"
#include "platform/ini_file.h"

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace fuzz {
namespace {

using Line = std::vector<std::string>;  // fields; "" for an empty one

// A plain reading of delimited text. Field by field: one that starts with '"' or '="'
// is quoted up to the next lone '"' ('""' stands for one, line breaks are kept; without
// a closing quote it runs to the end); what follows, up to the separator or a line
// break, belongs to the field as it stands. A line ends at CR LF, LF or CR; the text
// ends a last line that holds anything.
std::vector<Line> ReferenceLines(std::string_view text, char separator)
{
    std::vector<Line> lines;
    Line line;
    std::size_t at = 0;
    while (at < text.size()) {
        std::string field;
        const std::size_t quote = text.substr(at, 1) == "\"" ? 1 : text.substr(at, 2) == "=\"" ? 2 : 0;
        if (quote != 0) {
            at += quote;
            for (;;) {
                const std::size_t close = std::min(text.find('"', at), text.size());
                field += text.substr(at, close - at);
                if (text.substr(close, 2) == "\"\"") {
                    field += '"';
                    at = close + 2;
                } else {
                    at = std::min(close + 1, text.size());
                    break;
                }
            }
        }
        const char ends[] = {separator, '\r', '\n'};
        const std::size_t end = std::min(text.find_first_of(std::string_view(ends, 3), at), text.size());
        field += text.substr(at, end - at);
        line.push_back(field);
        at = end;
        if (at < text.size() && text[at] == separator) {
            ++at;
            if (at == text.size()) {
                line.emplace_back();
            }
            continue;
        }
        if (at < text.size()) {
            at += text.substr(at, 2) == "\r\n" ? 2 : 1;
        }
        lines.push_back(std::move(line));
        line.clear();
    }
    if (!line.empty()) {
        lines.push_back(std::move(line));
    }
    return lines;
}

struct Table {
    std::vector<std::string> names;
    std::vector<std::vector<std::optional<std::string>>> rows;  // nullopt: NULL
};

std::string AsciiLower(std::string text)
{
    for (char& c : text) {
        c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return text;
}

// A cell as the table keeps it: each no-break space a space, in the system's code page
// (where the few characters it cannot hold are "?").
std::string AsKept(std::string text)
{
    for (std::size_t at = text.find("\xC2\xA0"); at != std::string::npos; at = text.find("\xC2\xA0", at)) {
        text.replace(at, 2, " ");
    }
    return platform::GbkToUtf8(platform::Utf8ToGbk(text));
}

// The table of the lines: as wide as the last field that holds anything, down to the
// last line that does; names from the first line (trimmed of spaces and tabs) or
// F1, F2, ...; a name met before (ignoring ASCII case) gets the lowest free number.
Table ReferenceTable(const std::vector<Line>& lines, bool header)
{
    std::size_t width = 0;
    std::size_t last = 0;
    for (std::size_t l = 0; l < lines.size(); ++l) {
        for (std::size_t f = 0; f < lines[l].size(); ++f) {
            if (!lines[l][f].empty()) {
                width = std::max(width, f + 1);
                last = l + 1;
            }
        }
    }
    auto field = [&](std::size_t l, std::size_t f) { return f < lines[l].size() ? lines[l][f] : std::string(); };
    Table table;
    std::set<std::string> taken;
    for (std::size_t f = 0; f < std::max<std::size_t>(width, 1); ++f) {
        std::string name = header && last > 0 ? AsKept(field(0, f)) : "";
        name.erase(0, name.find_first_not_of(" \t"));
        name.erase(name.find_last_not_of(" \t") + 1);
        if (name.empty()) {
            name = "F" + std::to_string(f + 1);
        }
        std::string unique = name;
        for (int n = 1; !taken.insert(AsciiLower(unique)).second; ++n) {
            unique = name + std::to_string(n);
        }
        table.names.push_back(unique);
    }
    for (std::size_t l = header ? 1 : 0; l < last; ++l) {
        auto& row = table.rows.emplace_back();
        for (std::size_t f = 0; f < width; ++f) {
            const std::string text = field(l, f);
            row.push_back(text.empty() ? std::nullopt : std::optional(AsKept(text)));
        }
    }
    return table;
}

// How the section of "orders.csv" in Schema.ini reads the file, when it is one the
// reference reader knows: no declared columns, ColNameHeader True or False, and a
// comma, a tab or one ASCII character as the separator.
struct Dialect {
    bool header = true;
    char separator = ',';
    std::string characterSet;
};

std::optional<Dialect> DialectOf(const std::string& schema)
{
    auto read = [&](const char* key) { return platform::ReadIniText(schema, "orders.csv", key); };
    if (platform::ReadIniText(schema, "orders.csv", "Col1", "\x01") != "\x01") {
        return std::nullopt;
    }
    Dialect dialect;
    const std::string header = AsciiLower(read("ColNameHeader"));
    if (header == "false") {
        dialect.header = false;
    } else if (!header.empty() && header != "true") {
        return std::nullopt;
    }
    const std::string format = read("Format");
    const std::string lower = AsciiLower(format);
    if (lower == "tabdelimited") {
        dialect.separator = '\t';
    } else if (lower.size() == 12 && lower.rfind("delimited(", 0) == 0 && lower.back() == ')' &&
               static_cast<unsigned char>(format[10]) < 0x80) {
        dialect.separator = format[10];
    } else if (!lower.empty() && lower != "csvdelimited") {
        return std::nullopt;
    }
    dialect.characterSet = read("CharacterSet");
    return dialect;
}

// The first way the loaded table differs from the reference table; "" when it does not.
std::string FirstDifference(const platform::ado::StatementResult& loaded, const Table& expected)
{
    if (!loaded.ok) {
        return "the table reads: " + loaded.error;
    }
    std::vector<std::string> names;
    for (const auto& column : loaded.columns) {
        names.push_back(platform::GbkToUtf8(column.name));
    }
    if (names != expected.names) {
        return "column names";
    }
    if (loaded.rows.size() != expected.rows.size()) {
        return "row count " + std::to_string(loaded.rows.size()) + ", expected " + std::to_string(expected.rows.size());
    }
    for (std::size_t r = 0; r < loaded.rows.size(); ++r) {
        for (std::size_t c = 0; c < names.size(); ++c) {
            const platform::ado::Value& value = loaded.rows[r][c];
            const std::optional<std::string>& cell = expected.rows[r][c];
            const bool same =
                cell ? value.GetType() == platform::ado::Value::Type::Text && platform::GbkToUtf8(value.Text()) == *cell
                     : value.IsNull();
            if (!same) {
                return "row " + std::to_string(r + 1) + ", column " + std::to_string(c + 1);
            }
        }
    }
    return "";
}

}  // namespace

int FuzzTextSource(const std::uint8_t* data, std::size_t size)
{
    std::string_view input = InputText(data, size);
    const bool hasSchema = input.find('\0') != std::string_view::npos;
    const std::string_view schema = hasSchema ? TakePart(input, '\0') : std::string_view();
    const std::string schemaFile = ScratchFile("Schema.ini", schema);
    if (schemaFile.empty() || ScratchFile("orders.csv", input).empty()) {
        return 0;
    }
    std::string error;
    const auto session = platform::ado::OpenTextSession(ScratchFolder(), "", "orders.csv", error);
    platform::ado::StatementResult loaded;
    if (session) {
        loaded = session->Run("SELECT * FROM " + session->QuoteIdentifier("orders#csv"), {});
    } else {
        loaded.error = "the file does not open: " + error;
    }
    const std::optional<Dialect> dialect = DialectOf(schemaFile);
    if (!dialect) {
        return 0;
    }
    const std::string text =
        platform::ado::DecodeText(input, platform::ado::EncodingOfFile(input, dialect->characterSet));
    const Table expected = ReferenceTable(ReferenceLines(text, dialect->separator), dialect->header);
    // A header that holds a NUL character names no column the table can have: such a
    // file does not open, which is all there is to compare.
    if (std::any_of(expected.names.begin(), expected.names.end(),
                    [](const std::string& name) { return name.find('\0') != std::string::npos; })) {
        return 0;
    }
    const std::string difference = FirstDifference(loaded, expected);
    return Holds(difference.empty(), ("the table is the file's reading: " + difference).c_str()) ? 0 : 1;
}

}  // namespace fuzz
