#include "platform/ado/xls_reader.h"

#include "platform/ado/biff8_records.h"
#include "platform/ado/compound_file.h"
#include "platform/atomic_file.h"
#include "platform/native_path.h"

#include <QString>
#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <vector>

namespace platform::ado {
namespace {

const char* const kNotAWorkbook = "External table is not in the expected format.";

using namespace biff8;

constexpr uint16_t kBiff8 = 0x0600;
constexpr uint16_t kGlobalsPart = 0x0005;
constexpr uint16_t kWorksheetPart = 0x0010;

double F64(std::string_view bytes, size_t at)
{
    uint64_t bits = static_cast<uint64_t>(U32(bytes, at)) | static_cast<uint64_t>(U32(bytes, at + 4)) << 32;
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// A number packed into 30 bits: an integer or the high half of a double, maybe
// divided by 100.
double RkValue(uint32_t rk)
{
    double value = 0;
    if (rk & 2) {
        value = static_cast<double>(static_cast<int32_t>(rk) >> 2);
    } else {
        const uint64_t bits = static_cast<uint64_t>(rk & 0xFFFFFFFC) << 32;
        std::memcpy(&value, &bits, sizeof value);
    }
    return rk & 1 ? value / 100 : value;
}

struct Record {
    uint16_t id = 0;
    std::string_view data;
};

// The records of a workbook stream from an offset; a record cut short by the end
// of the stream ends the walk.
class Records {
public:
    Records(std::string_view stream, size_t offset) : stream_(stream), at_(offset), start_(offset) {}

    // The bytes walked so far.
    size_t Walked() const { return at_ - start_; }

    bool Next(Record& record)
    {
        if (at_ > stream_.size() || stream_.size() - at_ < 4) {
            return false;
        }
        const uint16_t length = U16(stream_, at_ + 2);
        if (stream_.size() - at_ - 4 < length) {
            return false;
        }
        record = {U16(stream_, at_), stream_.substr(at_ + 4, length)};
        at_ += 4 + size_t{length};
        return true;
    }

    // The CONTINUE records that follow, each as one more piece of the record.
    std::vector<std::string_view> Continued(std::string_view first)
    {
        std::vector<std::string_view> pieces{first};
        Records peek = *this;
        Record next;
        while (peek.Next(next) && next.id == kContinue) {
            pieces.push_back(next.data);
            *this = peek;
        }
        return pieces;
    }

private:
    std::string_view stream_;
    size_t at_;
    size_t start_;
};

// Reads a record and its CONTINUE pieces as one run of bytes, except inside the
// characters of a string: a piece that starts there repeats the option byte, which
// says whether the characters go on in one or two bytes each.
class PieceReader {
public:
    explicit PieceReader(std::vector<std::string_view> pieces) : pieces_(std::move(pieces)) {}

    bool AtEnd()
    {
        SkipEmptyPieces();
        return piece_ >= pieces_.size();
    }

    std::optional<std::string> Take(size_t count)
    {
        std::string bytes;
        while (bytes.size() < count) {
            SkipEmptyPieces();
            if (piece_ >= pieces_.size()) {
                return std::nullopt;
            }
            const std::string_view rest = pieces_[piece_].substr(at_);
            const size_t step = std::min(rest.size(), count - bytes.size());
            bytes.append(rest.substr(0, step));
            at_ += step;
        }
        return bytes;
    }

    bool Skip(size_t count) { return Take(count).has_value(); }

    std::optional<uint32_t> Number(size_t width)
    {
        const auto bytes = Take(width);
        if (!bytes) {
            return std::nullopt;
        }
        return width == 1 ? static_cast<unsigned char>((*bytes)[0]) : width == 2 ? U16(*bytes, 0) : U32(*bytes, 0);
    }

    // A string: its character count in countWidth bytes, the option byte, then
    // rich-text runs and phonetic data when the options say so; UTF-8.
    std::optional<std::string> String(size_t countWidth)
    {
        const auto count = Number(countWidth);
        const auto options = Number(1);
        if (!count || !options) {
            return std::nullopt;
        }
        const bool rich = *options & 0x08;
        const bool phonetic = *options & 0x04;
        const auto runs = rich ? Number(2) : std::optional<uint32_t>(0);
        const auto phoneticSize = phonetic ? Number(4) : std::optional<uint32_t>(0);
        if (!runs || !phoneticSize) {
            return std::nullopt;
        }
        std::u16string units;
        bool wide = *options & 0x01;
        size_t piece = piece_;
        while (units.size() < *count) {
            SkipEmptyPieces();
            if (piece_ >= pieces_.size()) {
                return std::nullopt;
            }
            if (piece_ != piece) {
                piece = piece_;
                wide = static_cast<unsigned char>(pieces_[piece_][at_++]) & 0x01;
                continue;
            }
            const std::string_view rest = pieces_[piece_].substr(at_);
            const size_t width = wide ? 2 : 1;
            const size_t available = rest.size() / width;
            if (available == 0) {
                return std::nullopt;  // half a character before the piece ends
            }
            const size_t step = std::min(available, *count - units.size());
            for (size_t i = 0; i < step; ++i) {
                units.push_back(wide ? U16(rest, i * 2) : static_cast<unsigned char>(rest[i]));
            }
            at_ += step * width;
        }
        if (!Skip(size_t{*runs} * 4) || !Skip(*phoneticSize)) {
            return std::nullopt;
        }
        return QString::fromUtf16(units.data(), static_cast<qsizetype>(units.size())).toStdString();
    }

private:
    void SkipEmptyPieces()
    {
        while (piece_ < pieces_.size() && at_ >= pieces_[piece_].size()) {
            ++piece_;
            at_ = 0;
        }
    }

    std::vector<std::string_view> pieces_;
    size_t piece_ = 0;
    size_t at_ = 0;
};

struct SheetEntry {
    uint32_t offset = 0;
    std::string name;
};

struct Globals {
    bool date1904 = false;
    std::vector<SharedText> strings;
    std::vector<DateForm> styleForms;  // by cell format (XF) index
    std::vector<SheetEntry> sheets;
};

// What one shared string holds beyond its text.
constexpr size_t kStringOverhead = 80;
// What a sheet costs beyond its cells: its table and its names.
constexpr size_t kSheetOverhead = 4096;

bool IsPart(const Record& record, uint16_t part)
{
    return record.id == kBof && record.data.size() >= 4 && U16(record.data, 0) == kBiff8 && U16(record.data, 2) == part;
}

// The shared strings; false when one is cut short or the budget refuses them.
bool SharedStrings(std::vector<std::string_view> pieces, std::vector<SharedText>& strings, WorkbookBudget& budget,
                   std::string& error)
{
    PieceReader reader(std::move(pieces));
    const auto total = reader.Number(4);
    const auto unique = reader.Number(4);
    if (!total || !unique) {
        return false;
    }
    while (strings.size() < *unique && !reader.AtEnd()) {
        auto text = reader.String(2);
        if (!text) {
            return false;
        }
        if (!budget.Hold(text->size() + kStringOverhead, error)) {
            return false;
        }
        strings.push_back(std::make_shared<const std::string>(std::move(*text)));
    }
    return true;
}

bool ReadGlobals(std::string_view stream, Globals& globals, WorkbookBudget& budget, std::string& error)
{
    Records records(stream, 0);
    Record record;
    if (!records.Next(record) || !IsPart(record, kGlobalsPart)) {
        error = kNotAWorkbook;
        return false;
    }
    std::map<uint16_t, DateForm> customFormats;
    std::vector<uint16_t> styleFormats;
    bool ended = false;
    while (!ended && records.Next(record)) {
        ended = record.id == kEof;
        const std::string_view data = record.data;
        switch (record.id) {
            case kFilePass:
                error = "Could not decrypt file.";
                return false;
            case kDateMode:
                globals.date1904 = data.size() >= 2 && U16(data, 0) != 0;
                break;
            case kFormat:
                if (data.size() >= 2) {
                    PieceReader reader({data.substr(2)});
                    const auto code = reader.String(2);
                    if (code) {
                        customFormats[U16(data, 0)] = FormOfFormatCode(*code);
                    }
                }
                break;
            case kXf:
                if (data.size() >= 4) {
                    styleFormats.push_back(U16(data, 2));
                }
                break;
            case kSst:
                globals.strings.clear();
                if (!SharedStrings(records.Continued(data), globals.strings, budget, error)) {
                    error = error.empty() ? kNotAWorkbook : error;
                    return false;
                }
                break;
            case kBoundSheet:
                // Worksheets only: charts, macro and module sheets hold no cells to read.
                if (data.size() >= 6 && static_cast<unsigned char>(data[5]) == 0) {
                    PieceReader reader({data.substr(6)});
                    const auto name = reader.String(1);
                    if (!name) {
                        error = kNotAWorkbook;
                        return false;
                    }
                    globals.sheets.push_back({U32(data, 0), *name});
                }
                break;
            default:
                break;
        }
    }
    // The globals end with their end-of-file record; a stream that stops before it is cut short.
    if (!ended) {
        error = kNotAWorkbook;
        return false;
    }
    for (uint16_t format : styleFormats) {
        const auto custom = customFormats.find(format);
        globals.styleForms.push_back(custom != customFormats.end() ? custom->second : FormOfBuiltInFormat(format));
    }
    return true;
}

class SheetReader {
public:
    SheetReader(const Globals& globals, Sheet& sheet, WorkbookBudget& budget, std::string& error)
        : globals_(globals), sheet_(sheet), budget_(budget), error_(error)
    {
    }

    // Reads the sheet's records up to its end-of-file record; walked grows by the
    // bytes read, so that sheets sharing their records cannot read them again and again.
    bool Read(std::string_view stream, uint32_t offset, size_t& walked)
    {
        Records records(stream, offset);
        Record record;
        if (!records.Next(record) || !IsPart(record, kWorksheetPart)) {
            return false;
        }
        bool ended = false;
        while (!ended && records.Next(record)) {
            ended = record.id == kEof;
            if (!ended && !ReadRecord(records, record)) {
                return false;
            }
        }
        walked += records.Walked();
        // A sheet whose stream stops before its end-of-file record is cut short.
        return ended && walked <= stream.size() &&
               budget_.Hold(sheet_.rows.capacity() * sizeof(CellRow) + kSheetOverhead, error_);
    }

private:
    // A number in a cell whose format shows a date is a date.
    Cell NumberOrDate(unsigned column, uint16_t style, double value) const
    {
        const DateForm form = style < globals_.styleForms.size() ? globals_.styleForms[style] : DateForm::None;
        return FormattedNumberCell(column, value, form, globals_.date1904);
    }

    bool Place(std::string_view data, Cell cell)
    {
        cell.column = U16(data, 2);
        return PlaceHeld(U16(data, 0), std::move(cell));
    }

    // Places a cell, holding its room and any text of its own.
    bool PlaceHeld(size_t row, Cell cell)
    {
        const size_t own = cell.kind == Cell::Kind::Text && cell.text.use_count() == 1 ? cell.text->size() : 0;
        return budget_.Hold(sizeof(Cell) + own, error_) && PlaceCell(sheet_, row, std::move(cell));
    }

    bool ReadRecord(Records& records, const Record& record)
    {
        const std::string_view data = record.data;
        if (record.id == kString) {
            return ReadFormulaText(records.Continued(data));
        }
        // Every cell record starts with its row, column and cell format.
        if (data.size() < 6) {
            return true;
        }
        const uint16_t style = U16(data, 4);
        switch (record.id) {
            case kNumber:
                return data.size() < 14 || Place(data, NumberOrDate(0, style, F64(data, 6)));
            case kRk:
                return data.size() < 10 || Place(data, NumberOrDate(0, style, RkValue(U32(data, 6))));
            case kMulRk:
                // After the first column, a format and an RK value per column, then the last column.
                for (size_t i = 0, count = (data.size() - 6) / 6; i < count; ++i) {
                    const size_t at = 4 + i * 6;
                    Cell cell = NumberOrDate(static_cast<unsigned>(U16(data, 2) + i), U16(data, at),
                                             RkValue(U32(data, at + 2)));
                    if (!PlaceHeld(U16(data, 0), std::move(cell))) {
                        return false;
                    }
                }
                return true;
            case kLabelSst: {
                // The index must name a shared string.
                const uint32_t index = data.size() >= 10 ? U32(data, 6) : UINT32_MAX;
                return index < globals_.strings.size() && Place(data, TextCell(0, globals_.strings[index]));
            }
            case kLabel:
            case kRString: {
                // A long text goes on in the CONTINUE records that follow.
                PieceReader reader(records.Continued(data.substr(6)));
                const auto text = reader.String(2);
                return text && Place(data, TextCell(0, std::make_shared<const std::string>(*text)));
            }
            case kBoolErr:
                if (data.size() >= 8 && data[7] == 0) {
                    return Place(data, BooleanCell(data[6] != 0));
                }
                return true;  // an error value reads as an empty cell
            case kFormula:
                return data.size() < 14 || ReadFormula(data, style);
            default:
                return true;
        }
    }

    static Cell BooleanCell(bool value)
    {
        Cell cell;
        cell.kind = Cell::Kind::Boolean;
        cell.number = value ? 1 : 0;
        return cell;
    }

    bool ReadFormulaText(std::vector<std::string_view> pieces)
    {
        if (!pendingText_) {
            return true;
        }
        const std::string_view formula = *pendingText_;
        pendingText_.reset();
        PieceReader reader(std::move(pieces));
        const auto text = reader.String(2);
        return text && Place(formula, TextCell(0, std::make_shared<const std::string>(*text)));
    }

    // The result the formula had when the file was saved: a number, or a marker
    // 0xFFFF in its last two bytes and the kind in its first byte.
    bool ReadFormula(std::string_view data, uint16_t style)
    {
        pendingText_.reset();
        if (U16(data, 12) != 0xFFFF) {
            return Place(data, NumberOrDate(0, style, F64(data, 6)));
        }
        switch (data[6]) {
            case 0:  // a text, in the STRING record that follows
                pendingText_ = data;
                return true;
            case 1:
                return Place(data, BooleanCell(data[8] != 0));
            default:  // an error or an empty text
                return true;
        }
    }

    const Globals& globals_;
    Sheet& sheet_;
    WorkbookBudget& budget_;
    std::string& error_;
    std::optional<std::string_view> pendingText_;  // the formula waiting for its text
};

}  // namespace

bool ReadXlsWorkbook(const std::string& gbkPath, WorkbookData& workbook, std::string& error)
{
    workbook.sheets.clear();
    const auto file = ReadWholeFile(FsPath(gbkPath));
    const auto stream = file ? ReadCompoundStream(*file, "Workbook") : std::nullopt;
    if (!stream) {
        error = kNotAWorkbook;
        return false;
    }
    error.clear();
    Globals globals;
    WorkbookBudget budget;
    if (!ReadGlobals(*stream, globals, budget, error)) {
        return false;
    }
    size_t walked = 0;
    for (const SheetEntry& entry : globals.sheets) {
        Sheet sheet;
        sheet.name = entry.name;
        if (!SheetReader(globals, sheet, budget, error).Read(*stream, entry.offset, walked) ||
            !budget.Admit(sheet, error)) {
            workbook.sheets.clear();
            error = error.empty() ? kNotAWorkbook : error;
            return false;
        }
        workbook.sheets.push_back(std::move(sheet));
    }
    return true;
}

}  // namespace platform::ado
