/*
 * Builds a one-sheet BIFF8 workbook and wraps it in a compound file. BuildXlsWorkbook first checks
 * the rows against the format's limits. WorkbookStream then collects each distinct text into a
 * shared string table and writes the workbook globals: fonts, formats, the sheet entry and the
 * strings. It patches the sheet entry with the sheet's byte offset and appends the sheet's cell
 * records. Bytes gathers little-endian values, and Record frames each body with its type and
 * length.
 */
#include "report/engine/xls_writer.h"

#include "platform/ado/biff8_records.h"
#include "platform/ado/compound_file.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>

namespace report::engine {

namespace {

// Little-endian byte building.
class Bytes {
public:
    // Keeps only the low byte; U16, U32 and F64 are built on it, so every multi-byte value comes
    // out low byte first.
    void U8(uint32_t v) { data_.push_back(static_cast<char>(v & 0xFF)); }
    void U16(uint32_t v)
    {
        U8(v);
        U8(v >> 8);
    }
    void U32(uint32_t v)
    {
        U16(v & 0xFFFF);
        U16(v >> 16);
    }
    void F64(double v)
    {
        uint64_t bits = 0;
        // Copies the double's bit pattern into an integer so it can be written as two 32-bit
        // halves, the low half first.
        std::memcpy(&bits, &v, sizeof bits);
        U32(static_cast<uint32_t>(bits));
        U32(static_cast<uint32_t>(bits >> 32));
    }
    void Raw(const std::string& bytes) { data_ += bytes; }
    // Writes one 16-bit unit per QChar, so the number of units written always equals text.size(),
    // which the callers write as the string's length.
    void Utf16(const QString& text)
    {
        for (QChar c : text) {
            U16(c.unicode());
        }
    }
    // Overwrites four bytes written earlier, so at + 3 must already be below Size(); operator[]
    // does no bounds check.
    void PatchU32(size_t at, uint32_t v)
    {
        for (int i = 0; i < 4; ++i) {
            data_[at + static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
        }
    }
    size_t Size() const { return data_.size(); }
    std::string& Data() { return data_; }

private:
    std::string data_;
};

using namespace platform::ado::biff8;

// Largest body SharedStrings puts in one record before it continues in a CONTINUE record.
constexpr size_t kMaxRecordData = 8224;
constexpr uint16_t kCellXf = 15;  // the first cell format after the fifteen style formats

void Record(Bytes& out, uint16_t type, const std::string& body)
{
    out.U16(type);
    out.U16(static_cast<uint32_t>(body.size()));
    out.Raw(body);
}

std::string Bof(uint16_t kind)
{
    Bytes b;
    b.U16(0x0600);  // BIFF8
    b.U16(kind);
    b.U16(0x0DBB);
    b.U16(0x07CC);
    b.U32(0);
    b.U32(0x00000006);
    return b.Data();
}

std::string Font()
{
    Bytes b;
    b.U16(200);     // 10 points, in twips
    b.U16(0);       // plain
    b.U16(0x7FFF);  // automatic colour
    b.U16(400);     // normal weight
    b.U16(0);
    b.U8(0);
    b.U8(0);
    b.U8(0);
    b.U8(0);
    const QString name = QStringLiteral("Arial");
    b.U8(static_cast<uint32_t>(name.size()));
    b.U8(1);  // UTF-16
    b.Utf16(name);
    return b.Data();
}

// With style true this is one of the fifteen style formats; with false it is the one cell format
// that every cell record names as kCellXf (index 15).
std::string Xf(bool style)
{
    Bytes b;
    b.U16(0);                        // font 0
    b.U16(0);                        // general number format
    b.U16(style ? 0xFFF5 : 0x0001);  // style: locked, parent none; cell: locked, parent style 0
    b.U8(0x20);                      // bottom aligned
    b.U8(0);
    b.U8(0);
    b.U8(style ? 0xF4 : 0);
    b.U32(0);
    b.U32(0);
    b.U16(0x20C0);  // pattern colours: automatic
    return b.Data();
}

// The shared string table, continued in CONTINUE records; a string split between
// records repeats its option byte at the start of the continuation.
void SharedStrings(Bytes& out, const std::vector<QString>& strings, uint32_t total)
{
    std::vector<std::pair<uint16_t, std::string>> records;
    Bytes current;
    current.U32(total);
    current.U32(static_cast<uint32_t>(strings.size()));
    uint16_t type = kSst;
    // Closes the current body as a record (SST the first time, CONTINUE afterwards) and starts an
    // empty body.
    auto flush = [&] {
        records.emplace_back(type, current.Data());
        current = Bytes();
        type = kContinue;
    };
    for (const QString& text : strings) {
        // Reserves the 2-byte length, the option byte and one 2-byte character, so a string's
        // header never ends a record alone; at 8220 bytes used, 8220 + 5 > 8224 starts a new
        // record.
        if (current.Size() + 3 + 2 > kMaxRecordData) {
            flush();
        }
        current.U16(static_cast<uint32_t>(text.size()));
        current.U8(1);
        for (QChar c : text) {
            // At 8223 bytes a character would reach 8225, so the record is flushed and the
            // continuation opens with the repeated option byte; a character's two bytes are never
            // split.
            if (current.Size() + 2 > kMaxRecordData) {
                flush();
                current.U8(1);
            }
            current.U16(c.unicode());
        }
    }
    // The last body is always emitted, so an SST record exists even without texts, holding just
    // the two counts.
    flush();
    for (const auto& [recordType, body] : records) {
        Record(out, recordType, body);
    }
}

std::string WorkbookStream(const QString& sheetName, const std::vector<std::vector<XlsCell>>& rows, size_t columns)
{
    // total counts every text cell, duplicates included; strings holds each distinct text once in
    // first-seen order. With texts "a", "b", "a" this gives total 3, strings {"a", "b"} and "a"
    // mapped to 0.
    std::vector<QString> strings;
    std::map<QString, uint32_t> index;
    uint32_t total = 0;
    for (const auto& row : rows) {
        for (const XlsCell& cell : row) {
            if (cell.kind == XlsCell::Kind::Text) {
                ++total;
                if (index.emplace(cell.text, static_cast<uint32_t>(strings.size())).second) {
                    strings.push_back(cell.text);
                }
            }
        }
    }

    Bytes out;
    Record(out, kBof, Bof(0x0005));
    {
        Bytes b;
        b.U16(1200);  // texts are UTF-16
        Record(out, kCodepage, b.Data());
    }
    {
        Bytes b;
        for (uint32_t v : {0u, 0u, 0x3000u, 0x2000u, 0x0038u, 0u, 0u, 1u, 0x0258u}) {
            b.U16(v);
        }
        Record(out, kWindow1, b.Data());
    }
    for (int i = 0; i < 5; ++i) {  // font 4 is never referred to; five keep the numbering usual
        Record(out, kFont, Font());
    }
    for (int i = 0; i < 15; ++i) {
        Record(out, kXf, Xf(true));
    }
    Record(out, kXf, Xf(false));
    Record(out, kStyle, std::string("\x00\x80\x00\xFF", 4));  // built-in style "Normal" on format 0
    size_t sheetOffsetAt = 0;
    {
        Bytes b;
        b.U32(0);  // the sheet's offset, patched below
        b.U8(0);
        b.U8(0);
        b.U8(static_cast<uint32_t>(sheetName.size()));
        b.U8(1);
        b.Utf16(sheetName);
        // The body starts after the record's 4-byte type and length, so this is where the offset
        // field lands once Record writes it.
        sheetOffsetAt = out.Size() + 4;
        Record(out, kBoundSheet, b.Data());
    }
    SharedStrings(out, strings, total);
    Record(out, kEof, {});

    // The sheet's BOF follows the globals' EOF directly, so the stream's current size is the
    // sheet's offset.
    out.PatchU32(sheetOffsetAt, static_cast<uint32_t>(out.Size()));
    Record(out, kBof, Bof(0x0010));
    {
        Bytes b;
        b.U32(0);
        // Written from the counts, not the last indexes: 3 rows and 2 columns give rows 0 to 3 and
        // columns 0 to 2.
        b.U32(static_cast<uint32_t>(rows.size()));
        b.U16(0);
        b.U16(static_cast<uint32_t>(columns));
        b.U16(0);
        Record(out, kDimensions, b.Data());
    }
    {
        Bytes b;
        for (uint32_t v : {0x06B6u, 0u, 0u, 0x40u, 0u, 0u, 0u, 0u, 0u}) {
            b.U16(v);
        }
        Record(out, kWindow2, b.Data());
    }
    // Empty cells write no record; the row and column indexes fit 16 bits because BuildXlsWorkbook
    // caps them at 65535 and 255.
    for (size_t r = 0; r < rows.size(); ++r) {
        for (size_t c = 0; c < rows[r].size(); ++c) {
            const XlsCell& cell = rows[r][c];
            if (cell.kind == XlsCell::Kind::Empty) {
                continue;
            }
            Bytes b;
            b.U16(static_cast<uint32_t>(r));
            b.U16(static_cast<uint32_t>(c));
            b.U16(kCellXf);
            if (cell.kind == XlsCell::Kind::Number) {
                b.F64(cell.number);
                Record(out, kNumber, b.Data());
            } else {
                // Cannot throw: the first pass added every text cell's text to index.
                b.U32(index.at(cell.text));
                Record(out, kLabelSst, b.Data());
            }
        }
    }
    Record(out, kEof, {});
    return out.Data();
}

}  // namespace

std::optional<std::string> BuildXlsWorkbook(const QString& sheetName, const std::vector<std::vector<XlsCell>>& rows,
                                            std::string& error)
{
    // The longest row sets the column count; shorter rows simply write fewer cells.
    size_t columns = 0;
    for (const auto& row : rows) {
        columns = std::max(columns, row.size());
        for (const XlsCell& cell : row) {
            // A longer text would overflow the string's 16-bit length and corrupt the file.
            if (cell.kind == XlsCell::Kind::Text && static_cast<size_t>(cell.text.size()) > kXlsMaxTextLength) {
                error = "a text too long for an .xls cell (at most 32767 characters)";
                return std::nullopt;
            }
        }
    }
    // Exactly 65536 rows passes, since its last row index 65535 still fits; 65537 fails.
    if (rows.size() > kXlsMaxRows || columns > kXlsMaxColumns) {
        error = "too many rows or columns for an .xls sheet (at most 65536 rows and 256 columns)";
        return std::nullopt;
    }
    return platform::ado::CompoundFileOf(WorkbookStream(sheetName, rows, columns));
}

}  // namespace report::engine
