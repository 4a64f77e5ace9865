#include "report/engine/xls_writer.h"

#include "platform/ado/biff8_records.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>

namespace report::engine {

namespace {

// Little-endian byte building.
class Bytes {
public:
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
        std::memcpy(&bits, &v, sizeof bits);
        U32(static_cast<uint32_t>(bits));
        U32(static_cast<uint32_t>(bits >> 32));
    }
    void Raw(const std::string& bytes) { data_ += bytes; }
    void Utf16(const QString& text)
    {
        for (QChar c : text) {
            U16(c.unicode());
        }
    }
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
    auto flush = [&] {
        records.emplace_back(type, current.Data());
        current = Bytes();
        type = kContinue;
    };
    for (const QString& text : strings) {
        if (current.Size() + 3 + 2 > kMaxRecordData) {
            flush();
        }
        current.U16(static_cast<uint32_t>(text.size()));
        current.U8(1);
        for (QChar c : text) {
            if (current.Size() + 2 > kMaxRecordData) {
                flush();
                current.U8(1);
            }
            current.U16(c.unicode());
        }
    }
    flush();
    for (const auto& [recordType, body] : records) {
        Record(out, recordType, body);
    }
}

std::string WorkbookStream(const QString& sheetName, const std::vector<std::vector<XlsCell>>& rows, size_t columns)
{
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
        sheetOffsetAt = out.Size() + 4;
        Record(out, kBoundSheet, b.Data());
    }
    SharedStrings(out, strings, total);
    Record(out, kEof, {});

    out.PatchU32(sheetOffsetAt, static_cast<uint32_t>(out.Size()));
    Record(out, kBof, Bof(0x0010));
    {
        Bytes b;
        b.U32(0);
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
                b.U32(index.at(cell.text));
                Record(out, kLabelSst, b.Data());
            }
        }
    }
    Record(out, kEof, {});
    return out.Data();
}

// Compound document (version 3, 512-byte sectors) holding one stream "Workbook".
// Sectors: the allocation table, any extension sectors of its index, the directory,
// then the stream; the stream is at least 4096 bytes so that it never lives in the
// small-stream area.
constexpr uint32_t kSector = 512;
constexpr uint32_t kFree = 0xFFFFFFFF;
constexpr uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr uint32_t kFatSector = 0xFFFFFFFD;
constexpr uint32_t kDifatSector = 0xFFFFFFFC;
constexpr uint32_t kHeaderFatSlots = 109;
constexpr uint32_t kEntriesPerSector = kSector / 4;

void DirectoryEntry(Bytes& out, const QString& name, uint8_t type, uint32_t child, uint32_t start, uint32_t size)
{
    Bytes b;
    b.Utf16(name);
    b.U16(0);
    while (b.Size() < 64) {
        b.U8(0);
    }
    b.U16(name.isEmpty() ? 0 : static_cast<uint32_t>((name.size() + 1) * 2));
    b.U8(type);
    b.U8(1);       // black
    b.U32(kFree);  // left sibling
    b.U32(kFree);  // right sibling
    b.U32(child);
    for (int i = 0; i < 16 + 4 + 8 + 8; i += 4) {  // class id, state bits, two times
        b.U32(0);
    }
    b.U32(start);
    b.U32(size);
    b.U32(0);
    out.Raw(b.Data());
}

std::string CompoundFile(std::string stream)
{
    const uint32_t streamSize = static_cast<uint32_t>(stream.size());
    if (stream.size() < 4096) {
        stream.resize(4096, '\0');
    }
    stream.resize((stream.size() + kSector - 1) / kSector * kSector, '\0');
    const uint32_t streamSectors = static_cast<uint32_t>(stream.size() / kSector);

    // Grow the table until it covers itself, its index sectors, the directory and the stream.
    uint32_t fatSectors = 1;
    uint32_t difatSectors = 0;
    for (;;) {
        difatSectors = fatSectors <= kHeaderFatSlots
                           ? 0
                           : (fatSectors - kHeaderFatSlots + kEntriesPerSector - 2) / (kEntriesPerSector - 1);
        const uint32_t needed = fatSectors + difatSectors + 1 + streamSectors;
        if (needed <= fatSectors * kEntriesPerSector) {
            break;
        }
        ++fatSectors;
    }
    const uint32_t firstDifat = fatSectors;
    const uint32_t directorySector = fatSectors + difatSectors;
    const uint32_t firstStreamSector = directorySector + 1;

    Bytes out;
    out.Raw(std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));
    for (int i = 0; i < 4; ++i) {
        out.U32(0);  // class id
    }
    out.U16(0x003E);
    out.U16(0x0003);
    out.U16(0xFFFE);  // little-endian
    out.U16(9);       // 512-byte sectors
    out.U16(6);       // 64-byte small sectors
    out.U16(0);
    out.U32(0);
    out.U32(0);  // directory sectors: not counted in version 3
    out.U32(fatSectors);
    out.U32(directorySector);
    out.U32(0);
    out.U32(4096);  // small-stream cut-off
    out.U32(kEndOfChain);
    out.U32(0);
    out.U32(difatSectors == 0 ? kEndOfChain : firstDifat);
    out.U32(difatSectors);
    for (uint32_t i = 0; i < kHeaderFatSlots; ++i) {
        out.U32(i < fatSectors ? i : kFree);
    }

    std::vector<uint32_t> fat(static_cast<size_t>(fatSectors) * kEntriesPerSector, kFree);
    for (uint32_t i = 0; i < fatSectors; ++i) {
        fat[i] = kFatSector;
    }
    for (uint32_t i = 0; i < difatSectors; ++i) {
        fat[firstDifat + i] = kDifatSector;
    }
    fat[directorySector] = kEndOfChain;
    for (uint32_t i = 0; i < streamSectors; ++i) {
        fat[firstStreamSector + i] = i + 1 < streamSectors ? firstStreamSector + i + 1 : kEndOfChain;
    }
    for (uint32_t entry : fat) {
        out.U32(entry);
    }
    // Index extension sectors: 127 table sector numbers each, then the next one's number.
    for (uint32_t d = 0; d < difatSectors; ++d) {
        for (uint32_t slot = 0; slot < kEntriesPerSector - 1; ++slot) {
            const uint32_t fatIndex = kHeaderFatSlots + d * (kEntriesPerSector - 1) + slot;
            out.U32(fatIndex < fatSectors ? fatIndex : kFree);
        }
        out.U32(d + 1 < difatSectors ? firstDifat + d + 1 : kEndOfChain);
    }
    DirectoryEntry(out, QStringLiteral("Root Entry"), 5, 1, kEndOfChain, 0);
    DirectoryEntry(out, QStringLiteral("Workbook"), 2, kFree, firstStreamSector, std::max<uint32_t>(streamSize, 4096));
    DirectoryEntry(out, QString(), 0, kFree, 0, 0);
    DirectoryEntry(out, QString(), 0, kFree, 0, 0);
    out.Raw(stream);
    return out.Data();
}

}  // namespace

std::optional<std::string> BuildXlsWorkbook(const QString& sheetName, const std::vector<std::vector<XlsCell>>& rows,
                                            std::string& error)
{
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
    if (rows.size() > kXlsMaxRows || columns > kXlsMaxColumns) {
        error = "too many rows or columns for an .xls sheet (at most 65536 rows and 256 columns)";
        return std::nullopt;
    }
    return CompoundFile(WorkbookStream(sheetName, rows, columns));
}

}  // namespace report::engine
