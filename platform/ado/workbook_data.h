#pragma once
// The cells of a workbook as its readers deliver them, before they become tables.

#include <string>
#include <vector>

namespace platform::ado {

struct Cell {
    enum class Kind { Empty, Number, Text, Date, Boolean };
    Kind kind = Kind::Empty;
    double number = 0;  // Number, Boolean (0 or 1), Date (days since 1899-12-30)
    std::string text;   // Text, UTF-8
};

using CellRow = std::vector<Cell>;

struct Sheet {
    std::string name;  // UTF-8
    std::vector<CellRow> rows;  // from row 1, column A; rows may be shorter than others
};

struct WorkbookData {
    std::vector<Sheet> sheets;  // in workbook order
};

// Days since 1899-12-30 of a civil date (proleptic Gregorian).
double SerialOfDate(int year, int month, int day);

// Days since 1899-12-30 of "YYYY-MM-DD", "YYYY-MM-DD HH:MM:SS" (or with "T") or
// "HH:MM:SS"; parts that are missing count as 0.
double SerialOfText(const char* text);

}  // namespace platform::ado
