/*
 * Streaming parsers for the three XML parts of an .xlsx workbook that carry cell content: shared
 * strings, cell styles and worksheets. Each one is an XmlStream driven by Start/End/Text callbacks
 * and tracks its place by element depth, with the root at depth 1, instead of building a tree.
 * SharedStringsPart gathers the string list and StylesPart maps each style index to a DateForm.
 * SheetPart reads both lists through the pointers in its SheetContext, so they must be parsed and
 * set before any sheet is fed. Texts are charged to the WorkbookBudget as they grow, and a refused
 * charge or an invalid value calls Stop.
 */
#include "platform/ado/xlsx_parts.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>

namespace platform::ado {
namespace {

// What one shared string holds beyond its text: its place in the list, its shared
// copy and the allocator's bookkeeping.
constexpr size_t kStringOverhead = 80;
// No number is written with more characters than this.
constexpr size_t kNumberLiteralLimit = 1024;
// Cells of one row: one per column of the largest worksheet.
constexpr size_t kRowCellLimit = 16384;

// Compares element names exactly, so case matters.
bool Is(const char* name, const char* localName)
{
    return std::strcmp(name, localName) == 0;
}

// Gives the value 0 to 15 of one hex digit, or -1 for any other character.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// The code unit of an escape "_xHHHH_" at the start of text, or -1.
long EscapeAt(std::string_view text)
{
    // The escape must be exactly seven characters; for "_x005F_" the four digits build 0x5F.
    if (text.size() < 7 || text[0] != '_' || text[1] != 'x' || text[6] != '_') {
        return -1;
    }
    long unit = 0;
    for (size_t i = 2; i < 6; ++i) {
        const int digit = HexDigit(text[i]);
        if (digit < 0) {
            return -1;
        }
        unit = unit * 16 + digit;
    }
    return unit;
}

// Encodes one code point as 1 to 4 UTF-8 bytes; U+00E9 gives 0xC3 (0xC0 | 0xE9>>6) and 0xA9 (0x80
// | 0x29).
void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// A number value without the blanks XML may put around it.
std::string_view TrimmedLiteral(std::string_view value)
{
    const size_t first = value.find_first_not_of(" \t\r\n");
    const size_t last = value.find_last_not_of(" \t\r\n");
    // A value that is empty or all blanks gives an empty view, which callers treat as no value.
    return first == std::string_view::npos ? std::string_view() : value.substr(first, last - first + 1);
}

// The 0-based column of a cell reference ("AB12" -> 27); -1 without letters.
long ColumnOfReference(const char* reference)
{
    long column = 0;
    bool any = false;
    for (const char* p = reference; *p; ++p) {
        const char c = *p;
        if (c >= 'A' && c <= 'Z') {
            // Letters count in base 26 with no zero digit: "AB" gives 1*26+2 = 28, and the result
            // is that minus 1, so 27.
            column = column * 26 + (c - 'A' + 1);
        } else if (c >= 'a' && c <= 'z') {
            column = column * 26 + (c - 'a' + 1);
        } else {
            break;
        }
        any = true;
        // Stops early at kRowCellLimit, one past the last 0-based column, which keeps long letter
        // runs from overflowing.
        if (column > static_cast<long>(kRowCellLimit)) {
            return static_cast<long>(kRowCellLimit);  // beyond the last column: refused where the cell is placed
        }
    }
    return any ? column - 1 : -1;
}

// A whole decimal number of the attribute, or fallback when it has none.
long WholeNumber(const char* text, long fallback)
{
    if (!text || !*text) {
        return fallback;
    }
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    // Text with trailing characters, such as "12x", counts as having no number.
    return *end == '\0' ? value : fallback;
}

}  // namespace

std::string DecodeEscapes(std::string_view text)
{
    // Text without "_x" cannot hold an escape, so it is copied unchanged.
    if (text.find("_x") == std::string_view::npos) {
        return std::string(text);
    }
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const long unit = EscapeAt(text.substr(i));
        if (unit < 0) {
            // A character outside an escape is copied byte by byte, so multibyte UTF-8 passes
            // through intact.
            out += text[i++];
            continue;
        }
        i += 7;
        char32_t c = static_cast<char32_t>(unit);
        // A high surrogate joins a following low one: "_xD83D__xDE00_" gives 0x10000 + (0x3D <<
        // 10) + 0x200 = 0x1F600.
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            const long low = EscapeAt(text.substr(i));
            if (low >= 0xDC00 && low <= 0xDFFF) {
                c = 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (static_cast<char32_t>(low) - 0xDC00);
                i += 7;
            } else {
                // A lone high surrogate becomes U+FFFD, and the escape after it is left to be read
                // on its own.
                c = 0xFFFD;
            }
        } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
            c = 0xFFFD;
        }
        // An escape of code unit zero is dropped.
        if (c != 0) {
            AppendUtf8(out, c);
        }
    }
    return out;
}

void SharedStringsPart::Start(const char* name, const char**)
{
    // Every element raises the depth, so each <si> that counts is a direct child of the root.
    ++depth_;
    if (depth_ == 2 && Is(name, "si")) {
        itemDepth_ = depth_;
        item_.clear();
    } else if (itemDepth_ && Is(name, "rPh") && !phoneticDepth_) {
        phoneticDepth_ = depth_;
    } else if (itemDepth_ && !phoneticDepth_ && Is(name, "t") && !textDepth_) {
        // Only the outermost open <t> is tracked, so its End is the one that clears textDepth_.
        textDepth_ = depth_;
    }
}

void SharedStringsPart::End(const char*)
{
    // The innermost tracked element is checked first; the depth is compared before it is lowered.
    if (depth_ == textDepth_) {
        textDepth_ = 0;
    } else if (depth_ == phoneticDepth_) {
        phoneticDepth_ = 0;
    } else if (depth_ == itemDepth_) {
        itemDepth_ = 0;
        // Each string also costs kStringOverhead; when the budget refuses, Stop ends the parse
        // with error_ set.
        if (!budget_.Hold(kStringOverhead, error_)) {
            Stop();
            return;
        }
        // Escapes are decoded once over the whole item, since one escape may be split across Text
        // pieces.
        strings_.push_back(std::make_shared<const std::string>(DecodeEscapes(item_)));
    }
    --depth_;
}

void SharedStringsPart::Text(std::string_view text)
{
    if (textDepth_) {
        // Each text piece is charged before it is appended, so the budget bounds item_ as it
        // grows.
        if (!budget_.Hold(text.size(), error_)) {
            Stop();
            return;
        }
        item_ += text;
    }
}

const std::vector<DateForm>& StylesPart::Forms()
{
    // Rebuilt on each call. A custom format overrides a built-in one of the same id, and the map
    // keeps the first of any duplicate ids.
    forms_.clear();
    const std::map<int, DateForm> custom(customFormats_.begin(), customFormats_.end());
    for (int format : styleFormats_) {
        const auto found = custom.find(format);
        forms_.push_back(found != custom.end() ? found->second : FormOfBuiltInFormat(format));
    }
    return forms_;
}

void StylesPart::Start(const char* name, const char** attributes)
{
    ++depth_;
    // The flags are set only at depth 2, so only direct children of <numFmts> and <cellXfs> are
    // read.
    if (depth_ == 2) {
        inFormats_ = Is(name, "numFmts");
        inCellStyles_ = Is(name, "cellXfs");
    } else if (depth_ == 3 && inFormats_ && Is(name, "numFmt")) {
        const char* code = Attribute(attributes, "formatCode");
        // A missing or non-numeric id is stored as -1.
        customFormats_.emplace_back(WholeNumber(Attribute(attributes, "numFmtId"), -1),
                                    FormOfFormatCode(code ? code : ""));
    } else if (depth_ == 3 && inCellStyles_ && Is(name, "xf")) {
        // Position in cellXfs is the style index, so every <xf> is pushed, and a missing numFmtId
        // counts as format 0.
        styleFormats_.push_back(static_cast<int>(WholeNumber(Attribute(attributes, "numFmtId"), 0)));
    }
}

void StylesPart::End(const char*)
{
    if (depth_ == 2) {
        inFormats_ = inCellStyles_ = false;
    }
    --depth_;
}

void SheetPart::Start(const char* name, const char** attributes)
{
    ++depth_;
    if (depth_ == 2 && Is(name, "sheetData")) {
        inData_ = true;
    } else if (depth_ == 3 && inData_ && Is(name, "row")) {
        const long number = WholeNumber(Attribute(attributes, "r"), 0);
        // The r attribute is 1-based. Without it, the row follows the previous one: after r="3", a
        // bare <row> becomes row 3 (0-based).
        row_ = number > 0 ? static_cast<size_t>(number - 1) : nextRow_;
        nextRow_ = row_ + 1;
        nextColumn_ = 0;
        inRow_ = true;
        cells_.clear();
    } else if (depth_ == 4 && inRow_ && Is(name, "c")) {
        const char* reference = Attribute(attributes, "r");
        const long column = reference ? ColumnOfReference(reference) : -1;
        // A cell without a readable reference takes the column after the previous cell.
        column_ = column < 0 ? nextColumn_ : static_cast<unsigned>(column);
        nextColumn_ = column_ + 1;
        const char* type = Attribute(attributes, "t");
        type_ = type ? type : "";
        style_ = static_cast<int>(WholeNumber(Attribute(attributes, "s"), 0));
        text_.clear();
        inCell_ = true;
    } else if (depth_ == 5 && inCell_ && Is(name, "v")) {
        textDepth_ = depth_;
    } else if (depth_ == 5 && inCell_ && Is(name, "is")) {
        inInline_ = true;
    } else if (depth_ == 6 && inInline_ && Is(name, "r")) {
        inRun_ = true;
    } else if (inInline_ && Is(name, "t") && (depth_ == 6 || (depth_ == 7 && inRun_))) {
        textDepth_ = depth_;
    }
}

void SheetPart::End(const char*)
{
    if (depth_ == textDepth_) {
        textDepth_ = 0;
    } else if (depth_ == 6) {
        inRun_ = false;
    } else if (depth_ == 5 && inInline_) {
        inInline_ = false;
    } else if (depth_ == 4 && inCell_) {
        inCell_ = false;
        if (!FinishCell()) {
            Stop();
        }
    } else if (depth_ == 3 && inRow_) {
        inRow_ = false;
        // The row's cells are moved to the handler; a false return stops the parse.
        if (!onRow_(row_, std::move(cells_))) {
            Stop();
        }
        // Gives the moved-from vector a known empty state for the next row.
        cells_ = CellRow();
    } else if (depth_ == 2) {
        inData_ = false;
    }
    --depth_;
}

void SheetPart::Text(std::string_view text)
{
    if (!textDepth_) {
        return;
    }
    // Texts are held as they grow; a number is short.
    const bool isText = type_ == "str" || type_ == "inlineStr";
    // Text cells are charged to the budget; other values are capped at kNumberLiteralLimit
    // characters.
    if (isText ? !budget_.Hold(text.size(), error_) : text_.size() + text.size() > kNumberLiteralLimit) {
        Stop();
        return;
    }
    text_ += text;
}

bool SheetPart::FinishCell()
{
    // A row may hold at most kRowCellLimit cells; one more refuses the sheet.
    if (cells_.size() >= kRowCellLimit) {
        return false;
    }
    const unsigned at = column_;
    const std::string_view value = TrimmedLiteral(text_);
    Cell cell;
    cell.column = at;
    if (type_ == "s") {
        // A shared string by its index, which must name one.
        const long index = WholeNumber(std::string(value).c_str(), -1);
        const auto& strings = *context_.sharedStrings;
        if (index < 0 || static_cast<size_t>(index) >= strings.size()) {
            return false;
        }
        cell = TextCell(at, strings[static_cast<size_t>(index)]);
    } else if (type_ == "inlineStr" || type_ == "str") {
        // Inline and formula texts use the untrimmed text, keeping their spaces.
        cell = TextCell(at, std::make_shared<const std::string>(DecodeEscapes(text_)));
    } else if (type_ == "b") {
        if (!value.empty()) {
            cell.kind = Cell::Kind::Boolean;
            // Any non-empty value other than "0" is true, so "true" also gives 1.
            cell.number = value == "0" ? 0 : 1;
        }
    } else if (type_ == "d") {
        if (!value.empty()) {
            cell.kind = Cell::Kind::Date;
            cell.number = SerialOfText(std::string(value).c_str());
        }
    } else if (type_ != "e" && !value.empty()) {
        // A number cell must hold a number, read without regard to the locale.
        const std::string_view digits = value[0] == '+' ? value.substr(1) : value;
        double number = 0;
        const auto [end, failed] =
            std::from_chars(digits.data(), digits.data() + digits.size(), number, std::chars_format::general);
        // The whole literal must parse. "1e999" is out of range, and "inf" or "nan" parse but fail
        // isfinite.
        if (failed != std::errc() || end != digits.data() + digits.size() || !std::isfinite(number)) {
            return false;
        }
        const auto& forms = *context_.styleForms;
        const DateForm form =
            style_ >= 0 && static_cast<size_t>(style_) < forms.size() ? forms[style_] : DateForm::None;
        cell = FormattedNumberCell(at, number, form, context_.date1904, value);
    }
    cells_.push_back(std::move(cell));
    return true;
}

}  // namespace platform::ado
