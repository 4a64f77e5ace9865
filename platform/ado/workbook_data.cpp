/*
 * Builds the cells that workbook readers deliver, places them into sheets, and limits what one
 * workbook may take. The cell makers turn texts and numbers into Cells, and the format classifiers
 * decide when a number is a date. PlaceCell and PlaceRow keep each row sorted by column, with at
 * most one cell per column. WorkbookBudget's counters only ever grow: Hold and its PlaceRow count
 * the bytes held while reading, and Admit adds each finished sheet's expanded size, so each sheet
 * should be admitted once. The date helpers convert between days since 1899-12-30 and text.
 */
#include "platform/ado/workbook_data.h"

#include <QDate>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace platform::ado {
namespace {

constexpr size_t kRowLimit = 1048576;
constexpr unsigned kColumnLimit = 16384;
// Cells of all used ranges (and rows held), columns of one table (SQLite's own
// limit on a table's columns), and cell text counted once per cell.
constexpr size_t kGridCellLimit = 8 * 1024 * 1024;
constexpr size_t kTableColumnLimit = 2000;
constexpr size_t kExpandedTextLimit = 256 * 1024 * 1024;
// Memory a reader may hold for one workbook's cells, rows and texts while reading.
constexpr size_t kHeldLimit = 192 * 1024 * 1024;
// Hold and Admit share this message for every size limit except the column count.
const char* const kTooLarge = "The workbook is too large to open.";
// 1899-12-30 as a Julian day.
constexpr qint64 kAutomationEpochJulianDay = 2415019;

// Cell::Text returns a reference to this when a cell has no text, so it must outlive every caller.
const std::string kNoText;

// A whole number's shortest digits that read back as the same double, padded with
// zeros: 3.456789012345679e+18 gives 3456789012345679000.
std::string ShortestWholeDigits(double value)
{
    char buffer[64];
    // Scientific form without a precision gives the shortest digits that read back as the same
    // value, such as "3.456789012345679e+18".
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    const std::string_view text(buffer, static_cast<size_t>(written.ptr - buffer));
    const size_t e = text.find('e');
    int exponent = 0;
    // The '+' is skipped because from_chars does not accept a leading plus sign.
    const std::string_view power = text.substr(e + (text[e + 1] == '+' ? 2 : 1));
    std::from_chars(power.data(), power.data() + power.size(), exponent);
    std::string digits;
    for (char c : text.substr(0, e)) {
        if (c != '.') {
            digits += c;
        }
    }
    // A minus sign sits among the digits, so it is not counted as a significant digit.
    const size_t significant = digits.size() - (value < 0 ? 1 : 0);
    // The point sits after the first digit, so exponent + 1 digits are needed. In the example, 18
    // + 1 - 16 gives three zeros. Only NumberCell calls this, and only with whole numbers of at
    // least 1e15.
    digits.append(static_cast<size_t>(exponent + 1) - significant, '0');
    return digits;
}

}  // namespace

const std::string& Cell::Text() const
{
    // A cell without text, such as a number below 1e15, reads as the empty string.
    return text ? *text : kNoText;
}

Cell TextCell(unsigned column, SharedText text)
{
    Cell cell;
    cell.column = column;
    // A null or empty text leaves the cell Empty, and PlaceCell and PlaceRow then drop it.
    if (text && !text->empty()) {
        cell.kind = Cell::Kind::Text;
        cell.text = std::move(text);
    }
    return cell;
}

Cell NumberCell(unsigned column, double value, std::string_view literal)
{
    Cell cell;
    cell.kind = Cell::Kind::Number;
    cell.column = column;
    cell.number = value;
    // Below 1e15 the usual 15-digit form already shows every digit.
    if (std::isfinite(value) && std::fabs(value) >= 1e15 && std::trunc(value) == value) {
        // A plain integer is an optional minus sign followed by at least one digit and nothing
        // else, so "-" alone and "1E+16" both fail.
        const bool plainInteger =
            !literal.empty() &&
            literal.find_first_not_of("0123456789", literal[0] == '-' ? 1 : 0) == std::string_view::npos &&
            literal.size() > (literal[0] == '-' ? 1u : 0u);
        if (plainInteger) {
            // The literal is kept as written, so "12345678901234567891" keeps its last digits even
            // though the double cannot hold them.
            cell.text = std::make_shared<const std::string>(literal);
        } else {
            // When there is no literal, or it has another form, the digits come from the double
            // itself.
            cell.text = std::make_shared<const std::string>(ShortestWholeDigits(value));
        }
    }
    return cell;
}

DateForm FormOfBuiltInFormat(int id)
{
    // Time ids are tested first. Every id outside both lists gives None.
    if ((id >= 18 && id <= 21) || (id >= 32 && id <= 35) || (id >= 45 && id <= 47) || id == 55 || id == 56) {
        return DateForm::Time;
    }
    const bool date = (id >= 14 && id <= 17) || id == 22 || (id >= 27 && id <= 31) || id == 36 ||
                      (id >= 50 && id <= 54) || id == 57 || id == 58;
    return date ? DateForm::Date : DateForm::None;
}

DateForm FormOfFormatCode(std::string_view code)
{
    // The date and time letters of the first section, outside quoted text, escaped
    // characters and colour or condition brackets ([h], [mm] and [ss] are times).
    std::string letters;
    bool quoted = false;
    for (size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        // Only ASCII capitals are lowered; every other byte is left as it is.
        const char lower = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
        if (quoted) {
            // Inside quotes every character is literal until the closing quote.
            quoted = c != '"';
        } else if (c == '"') {
            quoted = true;
        } else if (c == '\\' || c == '_' || c == '*') {
            // A backslash escapes the next character, and '_' and '*' each take one following
            // character, so that character is skipped.
            ++i;
        } else if (c == ';') {
            // Only the first section decides the form.
            break;
        } else if (c == '[') {
            // An unclosed bracket swallows the rest of the code.
            const size_t close = code.find(']', i);
            const std::string_view inside = code.substr(i + 1, close == std::string_view::npos ? 0 : close - i - 1);
            // Only a bracket holding nothing but h, m and s letters counts, as the time marker
            // 't'. Other brackets, such as colours or conditions, add nothing.
            if (!inside.empty() && inside.find_first_not_of("hHmMsS") == std::string_view::npos) {
                letters += 't';
            }
            i = close == std::string_view::npos ? code.size() : close;
        } else if (code.substr(i, 5) == "AM/PM" || code.substr(i, 5) == "am/pm") {
            letters += 't';
            i += 4;
        } else if (lower == 'y' || lower == 'd' || lower == 'h' || lower == 's' || lower == 'm') {
            // Runs of one letter collapse, so "yyyy-mm-dd" gives "ymd" and "hh:mm:ss" gives "hms".
            if (letters.empty() || letters.back() != lower) {
                letters += lower;
            }
        }
    }
    // "m" is minutes right after hours or right before seconds, months elsewhere.
    bool date = false;
    bool time = false;
    for (size_t i = 0; i < letters.size(); ++i) {
        const char c = letters[i];
        if (c == 'm') {
            // For example, "mm/dd/yy" gives "mdy", where the m reads as a month. "[h]:mm" gives
            // "tm", where the m follows the marker and reads as minutes.
            const bool minutes = (i > 0 && (letters[i - 1] == 'h' || letters[i - 1] == 't')) ||
                                 (i + 1 < letters.size() && letters[i + 1] == 's');
            (minutes ? time : date) = true;
        } else {
            (c == 'y' || c == 'd' ? date : time) = true;
        }
    }
    // Date wins, so "yyyy-mm-dd hh:mm" is a Date whose time of day stays in the fraction.
    return date ? DateForm::Date : time ? DateForm::Time : DateForm::None;
}

Cell FormattedNumberCell(unsigned column, double value, DateForm form, bool date1904, std::string_view literal)
{
    if (form == DateForm::None) {
        return NumberCell(column, value, literal);
    }
    Cell cell;
    cell.kind = Cell::Kind::Date;
    cell.column = column;
    // A time of day has no date, in either date system.
    const bool timeOfDay = form == DateForm::Time && value >= 0 && value < 1;
    // The 1904 count is moved by 1462 days, so 0 in a 1904 workbook becomes 1462. A Time value of
    // 0.5 stays 0.5.
    cell.number = value + (date1904 && !timeOfDay ? 1462 : 0);
    return cell;
}

bool PlaceCell(Sheet& sheet, size_t row, Cell cell)
{
    // Limits are checked before emptiness, so even an empty cell out of range fails.
    if (row >= kRowLimit || cell.column >= kColumnLimit) {
        return false;
    }
    if (cell.kind == Cell::Kind::Empty) {
        return true;
    }
    // Rows skipped so far become empty rows, which keeps rows indexed by row number.
    if (sheet.rows.size() <= row) {
        sheet.rows.resize(row + 1);
    }
    CellRow& cells = sheet.rows[row];
    // Cells that arrive in column order are appended. Others go through a binary search that keeps
    // the row sorted and replaces any cell in the same column.
    if (cells.empty() || cells.back().column < cell.column) {
        cells.push_back(std::move(cell));
        return true;
    }
    const auto at = std::lower_bound(cells.begin(), cells.end(), cell.column,
                                     [](const Cell& c, unsigned column) { return c.column < column; });
    if (at != cells.end() && at->column == cell.column) {
        *at = std::move(cell);
    } else {
        cells.insert(at, std::move(cell));
    }
    return true;
}

bool PlaceRow(Sheet& sheet, size_t row, CellRow cells)
{
    if (row >= kRowLimit) {
        return false;
    }
    // Sorted once, the last of a column kept, so that no order of cells costs more.
    std::stable_sort(cells.begin(), cells.end(), [](const Cell& a, const Cell& b) { return a.column < b.column; });
    CellRow kept;
    kept.reserve(cells.size());
    for (Cell& cell : cells) {
        // A column past the limit fails the whole row before anything reaches the sheet.
        if (cell.column >= kColumnLimit) {
            return false;
        }
        if (!kept.empty() && kept.back().column == cell.column) {
            // A later cell replaces an earlier one in the same column even when it is Empty. Text
            // in column 3 followed by Empty in column 3 leaves nothing there.
            kept.pop_back();
        }
        if (cell.kind != Cell::Kind::Empty) {
            kept.push_back(std::move(cell));
        }
    }
    if (kept.empty()) {
        return true;
    }
    if (sheet.rows.size() <= row) {
        sheet.rows.resize(row + 1);
    }
    // An empty target row takes the sorted cells at once. Otherwise PlaceCell merges each cell,
    // replacing cells already in those columns, and the bounds are already checked.
    if (sheet.rows[row].empty()) {
        sheet.rows[row] = std::move(kept);
        return true;
    }
    for (Cell& cell : kept) {
        PlaceCell(sheet, row, std::move(cell));
    }
    return true;
}

UsedRange UsedRangeOf(const std::vector<CellRow>& rows)
{
    UsedRange range;
    // Rows are walked in order, so the first row holding a cell sets firstRow once, while lastRow
    // and the columns widen with every later cell.
    for (size_t r = 0; r < rows.size(); ++r) {
        for (const Cell& cell : rows[r]) {
            if (cell.kind == Cell::Kind::Empty) {
                continue;
            }
            if (!range.any) {
                range = {true, r, r, cell.column, cell.column};
            }
            range.lastRow = r;
            range.firstColumn = std::min<size_t>(range.firstColumn, cell.column);
            range.lastColumn = std::max<size_t>(range.lastColumn, cell.column);
        }
    }
    return range;
}

bool WorkbookBudget::Hold(size_t bytes, std::string& error)
{
    // held_ never falls, so after the first refusal every later Hold fails as well.
    held_ += bytes;
    if (held_ > kHeldLimit) {
        error = kTooLarge;
        return false;
    }
    return true;
}

bool WorkbookBudget::PlaceRow(Sheet& sheet, size_t row, CellRow cells, std::string& error)
{
    // Only growth of the outer row vector's capacity counts here, so a row placed within the
    // present capacity adds nothing.
    const size_t before = sheet.rows.capacity() * sizeof(CellRow);
    // A row beyond the worksheet limits fails here without setting error.
    if (!platform::ado::PlaceRow(sheet, row, std::move(cells))) {
        return false;
    }
    const size_t after = sheet.rows.capacity() * sizeof(CellRow);
    // The whole capacity of the target row is added. Nothing is added when the row lies beyond the
    // rows held, which happens when no cell was kept.
    const size_t held = row < sheet.rows.size() ? sheet.rows[row].capacity() * sizeof(Cell) : 0;
    return Hold(after - before + held, error);
}

bool WorkbookBudget::Admit(const Sheet& sheet, std::string& error)
{
    const UsedRange range = UsedRangeOf(sheet.rows);
    // Width and height come from the used range, not from the rows vector. Cells only in columns 2
    // to 5 give a width of 4.
    const size_t width = range.any ? range.lastColumn - range.firstColumn + 1 : 0;
    const size_t height = range.any ? range.lastRow - range.firstRow + 1 : 0;
    // A sheet that is too wide is refused before any counter grows.
    if (width > kTableColumnLimit) {
        error = "Too many fields defined.";
        return false;
    }
    // Blank cells inside the range count too: rows 0 to 9 with columns 0 and 1 add 20.
    grid_ += width * height;
    // Every held row counts, including empty rows before the first used one.
    rows_ += sheet.rows.size();
    for (const CellRow& row : sheet.rows) {
        for (const Cell& cell : row) {
            // Shared text counts once for each cell that shows it, so 1000 cells sharing a 10-byte
            // text add 10000.
            text_ += cell.Text().size();
        }
    }
    // The counters add up across sheets, so the limits apply to the whole workbook.
    if (grid_ > kGridCellLimit || rows_ > kGridCellLimit || text_ > kExpandedTextLimit) {
        error = kTooLarge;
        return false;
    }
    return true;
}

std::string DateCellText(double days, bool withTime)
{
    // The time of day is the fraction's distance from the whole day, also before 1899-12-30.
    double whole = std::trunc(days);
    // The fraction is rounded to whole seconds. Its magnitude is used, so -1.25 gives a whole of
    // -1 and 21600 seconds, which is 06:00:00 on the day before the epoch.
    long long seconds = std::llround(std::fabs(days - whole) * 86400.0);
    // Rounding can reach a full day. 1.9999999 gives 86400 seconds, which moves whole to 2 and the
    // time to 00:00:00.
    if (seconds >= 86400) {
        seconds -= 86400;
        whole += days < 0 ? -1 : 1;
    }
    // The epoch's Julian day plus the whole days gives the calendar date.
    const QDate date = QDate::fromJulianDay(kAutomationEpochJulianDay + static_cast<qint64>(whole));
    char time[48];
    std::snprintf(time, sizeof time, "%02lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60, seconds % 60);
    // Only nonnegative values that stay below one day after rounding print as a bare time, so 0.5
    // gives "12:00:00". A value between -1 and 0 keeps its date.
    if (days >= 0 && whole == 0) {
        return time;  // a time of day: no date to show
    }
    std::string text = date.toString(QStringLiteral("yyyy-MM-dd")).toStdString();
    // Midnight on a date leaves out the time unless withTime asks for it.
    if (seconds != 0 || withTime) {
        text += std::string(" ") + time;
    }
    return text;
}

bool HasTimeOnDate(const Cell& cell)
{
    const double fraction = std::fabs(cell.number - std::trunc(cell.number));
    // Numbers below 1 are times of day alone, and a fraction that rounds to a whole day counts as
    // no time. 45000.5 rounds to 43200 seconds, so it holds a time.
    return cell.kind == Cell::Kind::Date && cell.number >= 1 && std::llround(fraction * 86400.0) % 86400 != 0;
}

double SerialOfDate(int year, int month, int day)
{
    // Days from 1970-01-01 by the civil-calendar algorithm, then moved to 1899-12-30.
    year -= month <= 2 ? 1 : 0;
    // This is floor division, so years below 0 fall into the right 400-year era.
    const int era = (year >= 0 ? year : year - 399) / 400;
    const int yearOfEra = year - era * 400;
    // Days are counted within a year that starts in March: March 1 gives 0, and February 29 gives
    // 365.
    const int dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    const long long days1970 = static_cast<long long>(era) * 146097 + dayOfEra - 719468;
    // Adding 25569 moves the count from 1970-01-01 to 1899-12-30, so 1899-12-30 itself gives 0.
    return static_cast<double>(days1970 + 25569);
}

double SerialOfText(const char* text)
{
    int year = 1899;
    int month = 12;
    int day = 30;
    int hour = 0;
    int minute = 0;
    double second = 0;
    // Any '-' marks a date, and the time then follows the first space or 'T'.
    const bool hasDate = std::strchr(text, '-') != nullptr;
    const char* time = hasDate ? std::strpbrk(text, " T") : text;
    if (hasDate) {
        // Fields that sscanf cannot read keep their defaults, so text with only a year and a month
        // lands on day 30.
        std::sscanf(text, "%d-%d-%d", &year, &month, &day);
    }
    if (time && std::strchr(time, ':')) {
        // The separator is skipped. "06:00:00" alone gives 0.25, and a date without a time gives
        // its whole day.
        std::sscanf(time + (hasDate ? 1 : 0), "%d:%d:%lf", &hour, &minute, &second);
    }
    return SerialOfDate(year, month, day) + (hour * 3600 + minute * 60 + second) / 86400.0;
}

}  // namespace platform::ado
