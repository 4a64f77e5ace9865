#pragma once
// The cells of a workbook as its readers deliver them, before they become tables,
// and the limits on what one workbook may expand to.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform::ado {

// A cell's text: one copy shared by every cell that shows it.
using SharedText = std::shared_ptr<const std::string>;

struct Cell {
    enum class Kind { Empty, Number, Text, Date, Boolean };
    Kind kind = Kind::Empty;
    unsigned column = 0;  // 0-based
    double number = 0;    // Number, Boolean (0 or 1), Date (days since 1899-12-30)
    // Text: the text (UTF-8), one copy shared by every cell that shows it. Number:
    // the digits of a whole number too long for the usual number form, or none.
    SharedText text;

    const std::string& Text() const;
};

// The cells of one row that hold something, by ascending column.
using CellRow = std::vector<Cell>;

struct Sheet {
    std::string name;           // UTF-8
    std::vector<CellRow> rows;  // from row 1
};

struct WorkbookData {
    std::vector<Sheet> sheets;  // in workbook order
};

// A text cell; an empty text gives an empty cell.
Cell TextCell(unsigned column, SharedText text);

// A number cell. A whole number of 16 digits or more keeps its digits as text: those
// of literal when it is written as a plain integer, else the shortest digits that
// read back as the same value, so that digits beyond a double's precision are zeros.
Cell NumberCell(unsigned column, double value, std::string_view literal = {});

// What a number format shows of a number: a date (maybe with a time of day), only a
// time of day, or no date at all.
enum class DateForm { None, Date, Time };
DateForm FormOfBuiltInFormat(int id);
// A custom format by its code: date or time letters outside quotes (first section).
DateForm FormOfFormatCode(std::string_view code);

// The cell of a number shown in a format: a date (days since 1899-12-30; a 1904
// workbook's days moved onto that count), a time of day below one day kept as it is,
// or a number.
Cell FormattedNumberCell(unsigned column, double value, DateForm form, bool date1904, std::string_view literal = {});

// Puts a cell into its row (0-based) of the sheet, replacing one in the same place;
// empty cells are left out. False beyond the largest worksheet (1,048,576 rows,
// 16,384 columns).
bool PlaceCell(Sheet& sheet, size_t row, Cell cell);

// Puts a whole row of cells, in any column order, into the sheet (a later cell of
// the same column wins); false as PlaceCell.
bool PlaceRow(Sheet& sheet, size_t row, CellRow cells);

// The rows and columns that hold cells; any is false when none does.
struct UsedRange {
    bool any = false;
    size_t firstRow = 0;
    size_t lastRow = 0;
    size_t firstColumn = 0;
    size_t lastColumn = 0;
};
UsedRange UsedRangeOf(const std::vector<CellRow>& rows);

// What one workbook may take: the memory its reader holds while reading (cells,
// rows, texts), checked as it grows; and what it would expand to as tables, counted
// sheet by sheet as a reader adds them: the cells of every used range, the rows
// held, the columns of one sheet and the bytes of cell text counted once per cell.
class WorkbookBudget {
public:
    // False with a message once the bytes held pass the limit.
    bool Hold(size_t bytes, std::string& error);
    // PlaceRow, holding the room the row takes.
    bool PlaceRow(Sheet& sheet, size_t row, CellRow cells, std::string& error);

    // False with a message when the sheet takes the workbook beyond a limit.
    bool Admit(const Sheet& sheet, std::string& error);

private:
    size_t held_ = 0;
    size_t grid_ = 0;
    size_t rows_ = 0;
    size_t text_ = 0;
};

// "yyyy-mm-dd", with " hh:mm:ss" when there is a time of day or withTime asks for
// it, of an automation date; only "hh:mm:ss" for a time of day below one day.
std::string DateCellText(double days, bool withTime = false);

// Whether a date cell holds a time of day on a date.
bool HasTimeOnDate(const Cell& cell);

// Days since 1899-12-30 of a civil date (proleptic Gregorian).
double SerialOfDate(int year, int month, int day);

// Days since 1899-12-30 of "YYYY-MM-DD", "YYYY-MM-DD HH:MM:SS" (or with "T") or
// "HH:MM:SS"; parts that are missing count as 0.
double SerialOfText(const char* text);

}  // namespace platform::ado
