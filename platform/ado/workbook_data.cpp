#include "platform/ado/workbook_data.h"

#include <QDate>
#include <algorithm>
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
// 1899-12-30 as a Julian day.
constexpr qint64 kAutomationEpochJulianDay = 2415019;

const std::string kNoText;

}  // namespace

const std::string& Cell::Text() const
{
    return text ? *text : kNoText;
}

Cell TextCell(unsigned column, SharedText text)
{
    Cell cell;
    cell.column = column;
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
        const bool plainInteger =
            !literal.empty() &&
            literal.find_first_not_of("0123456789", literal[0] == '-' ? 1 : 0) == std::string_view::npos &&
            literal.size() > (literal[0] == '-' ? 1u : 0u);
        if (plainInteger) {
            cell.text = std::make_shared<const std::string>(literal);
        } else {
            char digits[400];
            std::snprintf(digits, sizeof digits, "%.0f", value);
            cell.text = std::make_shared<const std::string>(digits);
        }
    }
    return cell;
}

bool PlaceCell(Sheet& sheet, size_t row, Cell cell)
{
    if (row >= kRowLimit || cell.column >= kColumnLimit) {
        return false;
    }
    if (cell.kind == Cell::Kind::Empty) {
        return true;
    }
    if (sheet.rows.size() <= row) {
        sheet.rows.resize(row + 1);
    }
    CellRow& cells = sheet.rows[row];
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

UsedRange UsedRangeOf(const std::vector<CellRow>& rows)
{
    UsedRange range;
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

bool WorkbookBudget::Admit(const Sheet& sheet, std::string& error)
{
    const UsedRange range = UsedRangeOf(sheet.rows);
    const size_t width = range.any ? range.lastColumn - range.firstColumn + 1 : 0;
    const size_t height = range.any ? range.lastRow - range.firstRow + 1 : 0;
    if (width > kTableColumnLimit) {
        error = "Too many fields defined.";
        return false;
    }
    grid_ += width * height;
    rows_ += sheet.rows.size();
    for (const CellRow& row : sheet.rows) {
        for (const Cell& cell : row) {
            text_ += cell.Text().size();
        }
    }
    if (grid_ > kGridCellLimit || rows_ > kGridCellLimit || text_ > kExpandedTextLimit) {
        error = "The workbook is too large to open.";
        return false;
    }
    return true;
}

bool IsBuiltInDateFormat(int id)
{
    return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58);
}

bool IsDateFormatCode(std::string_view code)
{
    bool quoted = false;
    bool bracket = false;
    for (size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        if (quoted) {
            quoted = c != '"';
        } else if (bracket) {
            bracket = c != ']';
        } else if (c == '"') {
            quoted = true;
        } else if (c == '[') {
            bracket = true;
        } else if (c == '\\' || c == '_' || c == '*') {
            ++i;
        } else if (c == ';') {
            break;  // the first section decides
        } else if (c && std::strchr("yYmMdDhHsS", c)) {
            return true;
        }
    }
    return false;
}

std::string DateCellText(double days)
{
    // The time of day is the fraction's distance from the whole day, also before 1899-12-30.
    double whole = std::trunc(days);
    long long seconds = std::llround(std::fabs(days - whole) * 86400.0);
    if (seconds >= 86400) {
        seconds -= 86400;
        whole += days < 0 ? -1 : 1;
    }
    const QDate date = QDate::fromJulianDay(kAutomationEpochJulianDay + static_cast<qint64>(whole));
    std::string text = date.toString(QStringLiteral("yyyy-MM-dd")).toStdString();
    if (seconds != 0) {
        char time[48];
        std::snprintf(time, sizeof time, " %02lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60, seconds % 60);
        text += time;
    }
    return text;
}

double SerialOfDate(int year, int month, int day)
{
    // Days from 1970-01-01 by the civil-calendar algorithm, then moved to 1899-12-30.
    year -= month <= 2 ? 1 : 0;
    const int era = (year >= 0 ? year : year - 399) / 400;
    const int yearOfEra = year - era * 400;
    const int dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    const long long days1970 = static_cast<long long>(era) * 146097 + dayOfEra - 719468;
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
    const bool hasDate = std::strchr(text, '-') != nullptr;
    const char* time = hasDate ? std::strpbrk(text, " T") : text;
    if (hasDate) {
        std::sscanf(text, "%d-%d-%d", &year, &month, &day);
    }
    if (time && std::strchr(time, ':')) {
        std::sscanf(time + (hasDate ? 1 : 0), "%d:%d:%lf", &hour, &minute, &second);
    }
    return SerialOfDate(year, month, day) + (hour * 3600 + minute * 60 + second) / 86400.0;
}

}  // namespace platform::ado
