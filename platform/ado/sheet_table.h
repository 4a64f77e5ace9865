#pragma once
// Loading a grid of cells (a worksheet or a delimited text file) into a table of an
// in-memory SQLite session, the way the Excel and text drivers present them: the
// used range only, names from the first row or F1, F2, ..., one type per column.

#include "platform/ado/session.h"
#include "platform/ado/workbook_data.h"

#include <string>
#include <vector>

namespace platform::ado {

// A column the source declares (delimited text with a description); name empty
// means "take it from the data".
struct DeclaredColumn {
    std::string name;  // GBK
    int type = 0;      // 3 integer, 5 double, 7 date, 200 text, 201 long text; 0 guess
};

struct TableLayout {
    bool hasHeader = true;
    // Worksheets start at their first used row and column; text files at the start.
    bool usedRangeOnly = true;
    std::vector<DeclaredColumn> declared;
};

// Creates the table (GBK name) and inserts the rows. Column types: all numbers give
// a double column, all dates a date column, all booleans a yes/no column; anything
// mixed is text, with numbers, dates and booleans written as text. Texts longer than
// 255 bytes make a long-text column. Nothing is truncated.
bool LoadTable(Session& session, const std::string& gbkTable, const std::vector<CellRow>& rows,
               const TableLayout& layout, std::string& error);

}  // namespace platform::ado
