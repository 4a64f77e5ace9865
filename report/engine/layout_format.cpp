/*
 * Reads and writes the report layout text: a magic first line, then nested "Object <kind>" … "End"
 * blocks of "Key = value" lines, indented four spaces per level, with CR LF line ends. Each object
 * kind has one property table whose entries pair a key with a getter and a setter bound to a live
 * object's fields, and both directions use it. Writing emits only values that differ from a
 * freshly constructed object, plus a few forced keys. Reading routes each key through the same
 * table, so keys absent from the file keep their constructed values. Values that would not survive
 * trimming or line splitting are quoted with backslash escapes, and GBK byte pairs are kept whole.
 */
#include "report/engine/layout_format.h"

#include "platform/atomic_file.h"
#include "platform/gbk_case.h"
#include "platform/native_path.h"

#include <QByteArray>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>
#include <vector>

namespace report::engine {
namespace {

// --- values ---------------------------------------------------------------------

bool IsLeadByte(unsigned char c)
{
    // 0x81..0xFE is the range of a GBK lead byte. Bytes below 0x80 are ASCII and are always
    // handled one at a time.
    return c >= 0x81 && c <= 0xFE;
}

// A GBK double-byte character, or half of a four-byte one (second byte a digit), at
// text[i]; such a pair is copied whole, so that its second byte is never taken for a
// quote or a backslash.
bool IsGbkPair(std::string_view text, size_t i)
{
    // A lead byte in the last position has no partner and is not a pair. Quote then escapes it as
    // \xHH.
    if (i + 1 >= text.size() || !IsLeadByte(static_cast<unsigned char>(text[i]))) {
        return false;
    }
    const unsigned char trail = static_cast<unsigned char>(text[i + 1]);
    // Trail bytes 0x30–0x39 are the digit halves of four-byte characters, and 0x40–0xFE other than
    // 0x7F are double-byte trails. For example, 0xD6 0x5C counts as a pair, so its 0x5C, which is
    // a backslash, is neither escaped nor read as an escape.
    return (trail >= 0x30 && trail <= 0x39) || (trail >= 0x40 && trail <= 0xFE && trail != 0x7F);
}

// A leading or trailing space or tab would be removed by the reader's Trim, a leading quote would
// start a quoted value, and CR, LF or other control bytes would break the line, so all of these
// force quoting. An empty value is written bare as "Key =" and reads back empty.
bool NeedsQuotes(std::string_view value)
{
    if (value.empty()) {
        return false;
    }
    if (value.front() == ' ' || value.front() == '\t' || value.front() == '"' || value.back() == ' ' ||
        value.back() == '\t') {
        return true;
    }
    for (unsigned char c : value) {
        if (c < 0x20 || c == 0x7F) {
            return true;
        }
    }
    return false;
}

// The result can hold any bytes. For example, the bytes a, TAB, 0x01 become "a\t\x01" between the
// quotes, and a lone lead byte becomes \xHH.
std::string Quote(std::string_view value)
{
    std::string out = "\"";
    for (size_t i = 0; i < value.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(value[i]);
        // The pair test comes before the escape tests, as it does in Unquote, so both sides agree
        // on where each character ends.
        if (IsGbkPair(value, i)) {
            out += value.substr(i, 2);
            ++i;
        } else if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7F || IsLeadByte(c)) {
            // Control characters, and a lead byte without its second byte (which
            // must not pair with the closing quote when read back).
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

// The text must start with the opening quote, which is skipped unchecked at index 0. The result is
// the unescaped content, returned only when the closing quote is the very last character. An
// unknown escape, a malformed \x, text after the closing quote or a missing closing quote all give
// nullopt.
std::optional<std::string> Unquote(std::string_view text)
{
    std::string out;
    for (size_t i = 1; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (IsGbkPair(text, i)) {
            out += text.substr(i, 2);
            ++i;
        } else if (c == '"') {
            if (i + 1 != text.size()) {
                return std::nullopt;  // text after the closing quote
            }
            return out;
        } else if (c == '\\' && i + 1 < text.size()) {
            const char e = text[++i];
            if (e == 'r') {
                out += '\r';
            } else if (e == 'n') {
                out += '\n';
            } else if (e == 't') {
                out += '\t';
            } else if (e == '"' || e == '\\') {
                out += e;
            } else if (e == 'x' && i + 2 < text.size()) {
                unsigned value = 0;
                const auto [end, ec] = std::from_chars(text.data() + i + 1, text.data() + i + 3, value, 16);
                if (ec != std::errc() || end != text.data() + i + 3) {
                    return std::nullopt;
                }
                out += static_cast<char>(value);
                i += 2;
            } else {
                return std::nullopt;
            }
        } else {
            out += static_cast<char>(c);
        }
    }
    return std::nullopt;  // no closing quote
}

// to_chars gives the shortest text that from_chars reads back to the same double. For example,
// 12.5 is written as "12.5". If the conversion fails, "0" is written.
std::string NumberText(double value)
{
    char text[64];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    return ec == std::errc() ? std::string(text, end) : "0";
}

// The whole text must be one finite number. A leading '+' or an embedded space is rejected,
// because from_chars accepts neither. On failure, value is left as it was.
bool ParseDouble(const std::string& text, double& value)
{
    const char* end = text.data() + text.size();
    double parsed = 0;
    const auto [stop, ec] = std::from_chars(text.data(), end, parsed);
    if (ec != std::errc() || stop != end || !std::isfinite(parsed)) {
        return false;
    }
    value = parsed;
    return true;
}

bool ParseInt(const std::string& text, long long& value)
{
    const char* end = text.data() + text.size();
    // value is written only when parsing succeeds. The stop check rejects trailing characters, so
    // "12px" fails.
    const auto [stop, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && stop == end;
}

// --- property tables --------------------------------------------------------------
// One table per object kind serves both directions, so what is written reads back.

struct Property {
    std::string key;
    // get renders the bound field as file text. set parses file text into the field and returns
    // false to reject it. Every setter except the text one leaves the field unchanged when it
    // rejects a value.
    std::function<std::string()> get;
    std::function<bool(const std::string&)> set;
};
using Properties = std::vector<Property>;

// Each table captures fields by reference, so it is usable only while the object it was built for
// is alive. The readers therefore build a table for an object only once that object sits in its
// container.
Property TextProperty(std::string key, std::string& field)
{
    return {std::move(key), [&field] { return field; },
            [&field](const std::string& v) {
                field = v;
                return true;
            }};
}

Property NumberProperty(std::string key, double& field)
{
    return {std::move(key), [&field] { return NumberText(field); },
            [&field](const std::string& v) { return ParseDouble(v, field); }};
}

// The text is parsed as long long and then range-checked against Integer, so a value that does not
// fit, such as 70000 for a 16-bit field, is rejected instead of wrapping.
template <typename Integer>
Property IntegerProperty(std::string key, Integer& field)
{
    return {std::move(key), [&field] { return std::to_string(field); },
            [&field](const std::string& v) {
                long long value = 0;
                if (!ParseInt(v, value) || value < std::numeric_limits<Integer>::min() ||
                    value > std::numeric_limits<Integer>::max()) {
                    return false;
                }
                field = static_cast<Integer>(value);
                return true;
            }};
}

Property BoolProperty(std::string key, bool& field)
{
    // Written as True or False. Reading matches ASCII letters case-insensitively, so "true" and
    // "FALSE" are accepted, while anything else, including 1 or 0, is rejected.
    return {std::move(key), [&field] { return std::string(field ? "True" : "False"); },
            [&field](const std::string& v) {
                if (platform::GbkEqualsIgnoreAsciiCase(v, "True")) {
                    field = true;
                } else if (platform::GbkEqualsIgnoreAsciiCase(v, "False")) {
                    field = false;
                } else {
                    return false;
                }
                return true;
            }};
}

// Colours are written "#RRGGBB"; in memory they are 0x00BBGGRR.
Property ColourProperty(std::string key, uint32_t& field)
{
    return {std::move(key),
            [&field] {
                char text[8];
                // The low byte is red. For example, 0x00336699 is written as "#996633".
                std::snprintf(text, sizeof text, "#%02X%02X%02X", field & 0xFF, (field >> 8) & 0xFF,
                              (field >> 16) & 0xFF);
                return std::string(text);
            },
            [&field](const std::string& v) {
                unsigned rgb = 0;
                if (v.size() != 7 || v[0] != '#') {
                    return false;
                }
                const auto [end, ec] = std::from_chars(v.data() + 1, v.data() + 7, rgb, 16);
                if (ec != std::errc() || end != v.data() + 7) {
                    return false;
                }
                // Swaps the outer bytes back. For example, "#996633" gives rgb 0x996633, and 0x99
                // | 0x6600 | 0x330000 = 0x00336699.
                field = ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
                return true;
            }};
}

// names is copied into both lambdas, so callers may pass a temporary list. Writing gives the name
// of a listed value, or the plain number for one not listed. Reading accepts only the listed
// names, case-insensitively for ASCII.
Property EnumProperty(std::string key, int& field, std::vector<std::pair<int, std::string>> names)
{
    return {std::move(key),
            [&field, names] {
                for (const auto& [value, name] : names) {
                    if (value == field) {
                        return name;
                    }
                }
                return std::to_string(field);
            },
            [&field, names](const std::string& v) {
                for (const auto& [value, name] : names) {
                    if (platform::GbkEqualsIgnoreAsciiCase(v, name)) {
                        field = value;
                        return true;
                    }
                }
                return false;
            }};
}

std::string ToBase64(const std::string& bytes)
{
    // Standard Base64 alphabet with padding, as produced by QByteArray::toBase64.
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())).toBase64().toStdString();
}

bool FromBase64(const std::string& text, std::string& bytes)
{
    // AbortOnBase64DecodingErrors makes invalid characters fail the decode instead of being
    // skipped. bytes is replaced only when decoding succeeds.
    const auto decoded =
        QByteArray::fromBase64Encoding(QByteArray::fromStdString(text), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) {
        return false;
    }
    bytes = decoded.decoded.toStdString();
    return true;
}

Property BytesProperty(std::string key, std::string& field)
{
    return {std::move(key), [&field] { return ToBase64(field); },
            [&field](const std::string& v) { return FromBase64(v, field); }};
}

// Shared by the control and cell tables, so both write the same alignment names.
const std::vector<std::pair<int, std::string>> kAlignNames = {
    {kAlignLeft, "Left"}, {kAlignCenter, "Center"}, {kAlignRight, "Right"}};

Properties FontProperties(report::Font& font)
{
    // Appended into the control and cell tables, so fonts appear as flat keys of those objects
    // rather than as a nested block.
    return {TextProperty("FontName", font.name), NumberProperty("FontSize", font.size),
            BoolProperty("FontBold", font.bold), BoolProperty("FontItalic", font.italic)};
}

void Append(Properties& to, Properties more)
{
    for (auto& property : more) {
        to.push_back(std::move(property));
    }
}

Properties PrinterProperties(PrinterImpl& p)
{
    return {TextProperty("PrinterName", p.printerName),
            IntegerProperty("PaperSize", p.paperSize),
            NumberProperty("PaperWidth", p.paperWidth),
            NumberProperty("PaperLength", p.paperLength),
            EnumProperty("PaperOrientation", p.orientation, {{kPortrait, "Portrait"}, {kLandscape, "Landscape"}}),
            NumberProperty("LeftMargin", p.leftMargin),
            NumberProperty("TopMargin", p.topMargin),
            NumberProperty("RightMargin", p.rightMargin),
            NumberProperty("BottomMargin", p.bottomMargin)};
}

// Uses some of the same key names as the printer table, such as PaperSize and LeftMargin. Each
// table is read only inside its own block, so the names never collide.
Properties DesignProperties(DesignPaper& d)
{
    return {BoolProperty("PrintAsDesignPaper", d.printAsDesignPaper),
            IntegerProperty("PaperSize", d.size),
            NumberProperty("PaperWidth", d.width),
            NumberProperty("PaperLength", d.length),
            NumberProperty("LeftMargin", d.leftMargin),
            NumberProperty("TopMargin", d.topMargin),
            NumberProperty("RightMargin", d.rightMargin),
            NumberProperty("BottomMargin", d.bottomMargin)};
}

Properties ParameterProperties(ParameterImpl& p)
{
    return {TextProperty("Name", p.name), TextProperty("Value", p.value)};
}

const std::vector<std::pair<int, std::string>> kSectionTypeNames = {{kReportHeader, "ReportHeader"},
                                                                    {kPageHeader, "PageHeader"},
                                                                    {kPageFooter, "PageFooter"},
                                                                    {kReportFooter, "ReportFooter"}};

Properties SectionProperties(SectionImpl& s)
{
    return {EnumProperty("Type", s.type, kSectionTypeNames), TextProperty("Name", s.name),
            NumberProperty("Height", s.height), BoolProperty("Visible", s.visible)};
}

const std::vector<std::pair<int, std::string>> kControlTypeNames = {
    {kStaticBox, "StaticBox"}, {kShapeBox, "ShapeBox"}, {kPictureBox, "PictureBox"},
    {kFieldBox, "FieldBox"},   {kMemoBox, "MemoBox"},   {kBarcode, "Barcode"}};

Properties ControlProperties(ControlImpl& c)
{
    // One table covers every control type. The writer drops any key still at a blank control's
    // value, so most controls write only a few of these keys.
    Properties all = {EnumProperty("Type", c.type, kControlTypeNames),
                      TextProperty("Name", c.name),
                      NumberProperty("Left", c.left),
                      NumberProperty("Top", c.top),
                      NumberProperty("Width", c.width),
                      NumberProperty("Height", c.height),
                      BoolProperty("Visible", c.visible),
                      IntegerProperty("BorderStyles", c.borderStyles),
                      TextProperty("Text", c.text),
                      TextProperty("DataField", c.dataField)};
    Append(all, FontProperties(c.font));
    Append(all, {EnumProperty("TextAlign", c.textAlign, kAlignNames), BoolProperty("WordWrap", c.wordWrap),
                 ColourProperty("ForeColor", c.foreColor), ColourProperty("BackColor", c.backColor),
                 BoolProperty("Transparent", c.transparent), IntegerProperty("Rotation", c.rotation),
                 EnumProperty("ShapeType", c.shapeType,
                              {{kShapeRectangle, "Rectangle"},
                               {kShapeHorizontalLine, "HorizontalLine"},
                               {kShapeVerticalLine, "VerticalLine"}}),
                 NumberProperty("LineWidth", c.lineWidth), IntegerProperty("ImageIndex", c.imageIndex),
                 TextProperty("BarcodeType", c.barcodeType), BoolProperty("ShowText", c.showText)});
    return all;
}

Properties CellProperties(CellImpl& c)
{
    Properties all = {TextProperty("Name", c.name), TextProperty("Text", c.text),
                      TextProperty("DataField", c.dataField), EnumProperty("TextAlign", c.textAlign, kAlignNames)};
    Append(all, FontProperties(c.font));
    return all;
}

Properties ColumnProperties(ColumnImpl& c)
{
    return {TextProperty("Name", c.name), NumberProperty("Width", c.width)};
}

Properties TitleRowProperties(TitleRowImpl& r)
{
    return {NumberProperty("Height", r.height), BoolProperty("Visible", r.visible),
            ColourProperty("BackColor", r.backColor)};
}

Properties ContentRowProperties(ContentRowImpl& r)
{
    return {NumberProperty("Height", r.height), BoolProperty("Visible", r.visible),
            ColourProperty("BackColor", r.backColor)};
}

Properties RecordsetProperties(RecordsetImpl& r)
{
    return {TextProperty("ConnectionString", r.connectionString), TextProperty("QuerySQL", r.querySql)};
}

Properties FieldProperties(FieldDefinition& f)
{
    return {TextProperty("Name", f.name), BoolProperty("Integer", f.integer)};
}

Properties ReportProperties(ReportContent& r)
{
    return {TextProperty("Title", r.title), BytesProperty("BackImage", r.backImage)};
}

// --- writing ----------------------------------------------------------------------

class Writer {
public:
    void Begin(const char* kind)
    {
        // The Object line goes at the current depth, and everything up to the matching End is
        // indented one more level.
        Line(std::string("Object ") + kind);
        ++depth_;
    }

    void End()
    {
        // depth is decreased first so that End lines up with its Object line.
        --depth_;
        Line("End");
    }

    // Writes the properties whose values differ from a default object's; the keys in
    // always are written in any case.
    void Write(const Properties& properties, const Properties& defaults, std::initializer_list<const char*> always = {})
    {
        for (size_t i = 0; i < properties.size(); ++i) {
            const std::string value = properties[i].get();
            bool forced = false;
            for (const char* key : always) {
                forced = forced || properties[i].key == key;
            }
            if (forced || value != defaults[i].get()) {
                Value(properties[i].key, value);
            }
        }
    }

    void Value(const std::string& key, const std::string& value)
    {
        // An empty value is written without a trailing space. Reading trims anyway, so "Key =" and
        // "Key = " both give an empty value.
        if (value.empty()) {
            Line(key + " =");
        } else {
            Line(key + " = " + (NeedsQuotes(value) ? Quote(value) : value));
        }
    }

    // Moves the built text out, so it is meant to be called once, after the outermost End.
    std::string Take() { return std::move(out_); }

private:
    void Line(const std::string& text)
    {
        // Four spaces per depth and CR LF per line. The reader strips both, so only their layout
        // matters to a human reader.
        out_.append(static_cast<size_t>(depth_) * 4, ' ');
        out_ += text;
        out_ += "\r\n";
    }

    std::string out_;
    int depth_ = 0;
};

void WriteControls(Writer& w, const ControlList& controls)
{
    // A default-constructed control supplies the values that are left unwritten.
    ControlImpl blank;
    for (const auto& control : controls.items) {
        w.Begin("Control");
        w.Write(ControlProperties(*control), ControlProperties(blank), {"Type", "Name"});
        // One Image line per stored image, Base64-encoded, after the properties. ReadControls
        // appends them back in file order through its extra-key hook.
        for (const auto& image : control->images) {
            w.Value("Image", ToBase64(image));
        }
        w.End();
    }
}

void WriteGrid(Writer& w, GridImpl& grid)
{
    // A blank grid supplies the defaults for the recordset, the title row and the content row in
    // one object.
    GridImpl blank;
    // Written in a fixed order: Recordset with its Field blocks, ColumnTitle, ColumnContent, then
    // each Column with its TitleCell and ContentCell. The reader accepts these blocks in any
    // order.
    w.Begin("DetailGrid");
    w.Begin("Recordset");
    w.Write(RecordsetProperties(grid.recordset), RecordsetProperties(blank.recordset));
    FieldDefinition blankField;
    for (auto& field : grid.recordset.declared) {
        w.Begin("Field");
        w.Write(FieldProperties(field), FieldProperties(blankField), {"Name"});
        w.End();
    }
    w.End();
    w.Begin("ColumnTitle");
    w.Write(TitleRowProperties(grid.title), TitleRowProperties(blank.title));
    w.End();
    w.Begin("ColumnContent");
    w.Write(ContentRowProperties(grid.content), ContentRowProperties(blank.content));
    w.End();
    ColumnImpl blankColumn;
    for (auto& column : grid.columns.items) {
        w.Begin("Column");
        // Name and Width are forced, so each column line states its width even when it equals the
        // default.
        w.Write(ColumnProperties(*column), ColumnProperties(blankColumn), {"Name", "Width"});
        w.Begin("TitleCell");
        w.Write(CellProperties(column->title), CellProperties(blankColumn.title));
        WriteControls(w, column->title.controls);
        w.End();
        w.Begin("ContentCell");
        w.Write(CellProperties(column->content), CellProperties(blankColumn.content));
        WriteControls(w, column->content.controls);
        w.End();
        w.End();
    }
    w.End();
}

// --- reading ----------------------------------------------------------------------

class Reader {
public:
    explicit Reader(std::string_view bytes) : rest_(bytes) {}

    struct Line {
        // Finished marks the end of the input. Next returns true for it and returns false only for
        // a malformed line.
        enum class Kind { Property, Begin, End, Finished } kind = Kind::Finished;
        std::string key;    // property key or object kind
        std::string value;  // property value
    };

    // The next line that is not blank or a comment (";" first).
    bool Next(Line& line)
    {
        while (!rest_.empty()) {
            const size_t end = rest_.find('\n');
            std::string_view text = rest_.substr(0, end);
            // The last line may lack an LF, and then the rest of the input becomes empty.
            rest_ = end == std::string_view::npos ? std::string_view() : rest_.substr(end + 1);
            ++number_;
            if (!text.empty() && text.back() == '\r') {
                text.remove_suffix(1);
            }
            text = Trim(text);
            if (text.empty() || text.front() == ';') {
                continue;
            }
            return Split(text, line);
        }
        line.kind = Line::Kind::Finished;
        return true;
    }

    // Only the first error is kept. Outer levels call Fail again as a failure unwinds, for example
    // with "unexpected object", and without this check they would replace the real cause. Returns
    // false so a call can end a condition.
    bool Fail(const std::string& why)
    {
        if (error_.empty()) {
            error_ = "line " + std::to_string(number_) + ": " + why;
        }
        return false;
    }

    const std::string& Error() const { return error_; }

private:
    static std::string_view Trim(std::string_view text)
    {
        while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
            text.remove_prefix(1);
        }
        while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
            text.remove_suffix(1);
        }
        return text;
    }

    bool Split(std::string_view text, Line& line)
    {
        // Matched exactly after trimming, so "end" is not a block end.
        if (text == "End") {
            line.kind = Line::Kind::End;
            return true;
        }
        // A line containing '=' is a property even if it begins with "Object ". The key keeps its
        // case here and is compared case-insensitively later, while object kinds are compared
        // exactly by the child parsers.
        const size_t equals = text.find('=');
        if (equals == std::string_view::npos) {
            if (text.substr(0, 7) == "Object ") {
                line.kind = Line::Kind::Begin;
                line.key = std::string(Trim(text.substr(7)));
                return true;
            }
            return Fail("expected \"Key = value\", \"Object <kind>\" or \"End\"");
        }
        line.kind = Line::Kind::Property;
        line.key = std::string(Trim(text.substr(0, equals)));
        const std::string_view value = Trim(text.substr(equals + 1));
        // Only a value that starts with a quote is unescaped, and it must then be well formed. Any
        // other value is kept verbatim, so Text = a"b reads back as a"b.
        if (!value.empty() && value.front() == '"') {
            auto unquoted = Unquote(value);
            if (!unquoted) {
                return Fail("bad quoted value of " + line.key);
            }
            line.value = *unquoted;
        } else {
            line.value = std::string(value);
        }
        return true;
    }

    std::string_view rest_;
    // Starts at 1 for the magic line consumed by ParseLayout, so the first line read is numbered
    // 2.
    int number_ = 1;  // the magic line
    std::string error_;
};

using ChildParser = std::function<bool(const std::string& kind)>;

// Reads an object's lines up to its "End": properties through the table (or extra,
// for keys the table lacks), nested objects through child.
bool ReadBody(Reader& reader, const Properties& properties, const ChildParser& child,
              const std::function<bool(const Reader::Line&)>& extra = nullptr)
{
    Reader::Line line;
    // Next returns false only after Split has already recorded the error.
    while (reader.Next(line)) {
        switch (line.kind) {
            case Reader::Line::Kind::End:
                return true;
            case Reader::Line::Kind::Finished:
                // The input ended inside an object.
                return reader.Fail("missing \"End\"");
            case Reader::Line::Kind::Begin:
                // child returns false both for a kind it does not take and for a body that failed.
                // Because Fail keeps the first error, a nested failure still reports its own
                // cause.
                if (!child || !child(line.key)) {
                    return reader.Fail("unexpected object " + line.key);
                }
                break;
            case Reader::Line::Kind::Property: {
                bool known = false;
                // The first table key that matches wins. A rejected value stops the whole parse
                // and does not skip the line.
                for (const auto& property : properties) {
                    if (platform::GbkEqualsIgnoreAsciiCase(property.key, line.key)) {
                        known = true;
                        if (!property.set(line.value)) {
                            return reader.Fail("bad value of " + line.key + ": " + line.value);
                        }
                        break;
                    }
                }
                // extra gets only keys the table lacks. It returns false to reject a key, and that
                // is reported as unknown.
                if (!known && !(extra && extra(line))) {
                    return reader.Fail("unknown key " + line.key);
                }
                break;
            }
        }
    }
    // Reached only when Next failed, so the error is already set.
    return false;
}

// A nested object of the given kind whose body failed has already set the error;
// returning true from a child parser means "kind handled and read".
bool ReadControls(Reader& reader, const std::string& kind, ControlList& controls, bool& ok)
{
    if (kind != "Control") {
        // Any other kind is left to the caller, which reports it as an unexpected object.
        return false;
    }
    auto control = std::make_unique<ControlImpl>();
    // The raw pointer stays valid after the unique_ptr is moved into the list, so the table and
    // the Image hook can keep using it.
    ControlImpl* c = control.get();
    ok = ReadBody(reader, ControlProperties(*c), nullptr, [c](const Reader::Line& line) {
        if (!platform::GbkEqualsIgnoreAsciiCase(line.key, "Image")) {
            return false;
        }
        std::string bytes;
        if (!FromBase64(line.value, bytes)) {
            return false;
        }
        c->images.push_back(std::move(bytes));
        return true;
    });
    // The control is appended even when its body failed. ok then carries that failure up through
    // Children.
    controls.items.push_back(std::move(control));
    return true;
}

// Wraps a child reader so that a failed body stops the parent.
ChildParser Children(std::function<bool(const std::string& kind, bool& ok)> read)
{
    // read reports whether the kind was recognised, and ok reports whether its body parsed.
    // ReadBody continues only when both are true.
    return [read](const std::string& kind) {
        bool ok = true;
        return read(kind, ok) && ok;
    };
}

bool ReadCell(Reader& reader, CellImpl& cell)
{
    return ReadBody(reader, CellProperties(cell), Children([&](const std::string& kind, bool& ok) {
                        return ReadControls(reader, kind, cell.controls, ok);
                    }));
}

bool ReadGrid(Reader& reader, GridImpl& grid)
{
    // The empty table makes any key placed directly under DetailGrid an unknown-key error.
    // Recordset, ColumnTitle and ColumnContent may repeat, and later values then overwrite earlier
    // ones.
    return ReadBody(
        reader, {}, Children([&](const std::string& kind, bool& ok) {
            if (kind == "Recordset") {
                ok = ReadBody(reader, RecordsetProperties(grid.recordset),
                              Children([&](const std::string& fieldKind, bool& fieldOk) {
                                  if (fieldKind != "Field") {
                                      return false;
                                  }
                                  // Each Field block appends one declaration and binds its table
                                  // to that new entry.
                                  grid.recordset.declared.emplace_back();
                                  fieldOk = ReadBody(reader, FieldProperties(grid.recordset.declared.back()), nullptr);
                                  return true;
                              }));
            } else if (kind == "ColumnTitle") {
                ok = ReadBody(reader, TitleRowProperties(grid.title), nullptr);
            } else if (kind == "ColumnContent") {
                ok = ReadBody(reader, ContentRowProperties(grid.content), nullptr);
            } else if (kind == "Column") {
                // The column is placed in the list before its body is read, so the nested cell
                // readers fill the column that is kept.
                grid.columns.items.push_back(std::make_unique<ColumnImpl>());
                ColumnImpl& column = *grid.columns.items.back();
                ok =
                    ReadBody(reader, ColumnProperties(column), Children([&](const std::string& cellKind, bool& cellOk) {
                                 if (cellKind == "TitleCell") {
                                     cellOk = ReadCell(reader, column.title);
                                 } else if (cellKind == "ContentCell") {
                                     cellOk = ReadCell(reader, column.content);
                                 } else {
                                     return false;
                                 }
                                 return true;
                             }));
            } else {
                return false;
            }
            return true;
        }));
}

bool ReadReport(Reader& reader, ReportContent& content)
{
    return ReadBody(reader, ReportProperties(content), Children([&](const std::string& kind, bool& ok) {
                        // Printer and DesignPaper fill the existing members, while each Parameter
                        // and Section block appends a new object.
                        if (kind == "Printer") {
                            ok = ReadBody(reader, PrinterProperties(content.printer), nullptr);
                        } else if (kind == "DesignPaper") {
                            ok = ReadBody(reader, DesignProperties(content.design), nullptr);
                        } else if (kind == "Parameter") {
                            content.parameters.push_back(std::make_unique<ParameterImpl>());
                            ok = ReadBody(reader, ParameterProperties(*content.parameters.back()), nullptr);
                        } else if (kind == "Section") {
                            content.sections.push_back(std::make_unique<SectionImpl>());
                            SectionImpl& section = *content.sections.back();
                            ok = ReadBody(reader, SectionProperties(section),
                                          Children([&](const std::string& k, bool& controlOk) {
                                              return ReadControls(reader, k, section.controls, controlOk);
                                          }));
                        } else if (kind == "DetailGrid" && !content.grid) {
                            content.grid = std::make_unique<GridImpl>();
                            ok = ReadGrid(reader, *content.grid);
                        } else {
                            return false;
                        }
                        return true;
                    }));
}

}  // namespace

bool ParseLayout(std::string_view bytes, ReportContent& content, std::string& error)
{
    // The magic is compared byte for byte and the reader starts just after it, so no other line
    // ending is accepted on the first line.
    if (bytes.substr(0, kLayoutMagic.size()) != kLayoutMagic) {
        error = "not a layout file: it does not begin with \"Object Report\" and CR LF";
        return false;
    }
    Reader reader(bytes.substr(kLayoutMagic.size()));
    Reader::Line line;
    // After the report's End, only blank lines and ";" comments may follow. Fail returns false, so
    // stray text makes ok false and records the reason.
    const bool ok = ReadReport(reader, content) && reader.Next(line) &&
                    (line.kind == Reader::Line::Kind::Finished || reader.Fail("text after the report's \"End\""));
    // content is not cleared first. Values read are applied onto what the caller passed in, and on
    // failure content may be partly filled.
    if (!ok) {
        error = reader.Error().empty() ? "unreadable layout" : reader.Error();
        return false;
    }
    if (content.grid) {
        content.grid->recordset.Hold({}, {});
    }
    error.clear();
    return true;
}

std::string WriteLayout(const ReportContent& constContent)
{
    // The property tables bind to mutable fields; writing only reads through them.
    auto& content = const_cast<ReportContent&>(constContent);
    // A default-constructed report supplies every default value for this write.
    ReportContent blank;
    Writer w;
    w.Begin("Report");
    w.Write(ReportProperties(content), ReportProperties(blank));
    // The Printer and DesignPaper blocks are always written, even when every value is a default
    // and the block is empty.
    w.Begin("Printer");
    w.Write(PrinterProperties(content.printer), PrinterProperties(blank.printer));
    w.End();
    w.Begin("DesignPaper");
    w.Write(DesignProperties(content.design), DesignProperties(blank.design));
    w.End();
    ParameterImpl blankParameter;
    for (const auto& parameter : content.parameters) {
        w.Begin("Parameter");
        // Parameters force Name, and sections force Type and Name, so each object is identifiable
        // even at default values.
        w.Write(ParameterProperties(*parameter), ParameterProperties(blankParameter), {"Name"});
        w.End();
    }
    SectionImpl blankSection;
    for (const auto& section : content.sections) {
        w.Begin("Section");
        w.Write(SectionProperties(*section), SectionProperties(blankSection), {"Type", "Name"});
        WriteControls(w, section->controls);
        w.End();
    }
    // The grid block is written only when a grid exists, which matches the reader creating a grid
    // only when it meets one.
    if (content.grid) {
        WriteGrid(w, *content.grid);
    }
    w.End();
    return w.Take();
}

bool ReadLayoutFile(const std::string& path, ReportContent& content, std::string& error)
{
    // If the file cannot be read, content is left untouched and error names the path.
    const auto bytes = platform::ReadWholeFile(platform::FsPath(path));
    if (!bytes) {
        error = "cannot read " + path;
        return false;
    }
    return ParseLayout(*bytes, content, error);
}

bool WriteLayoutFile(const std::string& path, const ReportContent& content, std::string& error)
{
    // The complete text is built in memory before ReplaceFileAtomically is called. error names the
    // path on failure and is cleared on success.
    if (!platform::ReplaceFileAtomically(platform::FsPath(path), WriteLayout(content))) {
        error = "cannot write " + path;
        return false;
    }
    error.clear();
    return true;
}

}  // namespace report::engine
