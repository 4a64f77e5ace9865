/*
 * Reads a workbook with the xls reader and spreads its first sheet's cells into a dense grid whose
 * rows all have the same width.
 */
#include "tests/support/xls_sheet.h"

#include "platform/ado/xls_reader.h"

#include <algorithm>

namespace testing_support {

std::optional<XlsSheet> ReadXlsFirstSheet(const std::string& gbkPath)
{
    platform::ado::WorkbookData workbook;
    std::string error;
    if (!platform::ado::ReadXlsWorkbook(gbkPath, workbook, error) || workbook.sheets.empty()) {
        return std::nullopt;
    }
    XlsSheet sheet;
    sheet.sheetCount = workbook.sheets.size();
    size_t width = 0;
    for (const platform::ado::CellRow& row : workbook.sheets[0].rows) {
        // Width comes from each row's last cell: a last cell in 0-based column 4 makes the grid at
        // least 5 wide.
        width = std::max<size_t>(width, row.empty() ? 0 : row.back().column + 1);
    }
    for (const platform::ado::CellRow& row : workbook.sheets[0].rows) {
        auto& cells = sheet.rows.emplace_back(width);
        for (const platform::ado::Cell& cell : row) {
            // Cells land at their column index; columns without a cell keep a default-made Cell.
            cells[cell.column] = cell;
        }
    }
    return sheet;
}

}  // namespace testing_support
