#pragma once
// The first sheet of an .xls file as a full grid, for tests that read written
// workbooks back.

#include "platform/ado/workbook_data.h"

#include <optional>
#include <string>
#include <vector>

namespace testing_support {

struct XlsSheet {
    size_t sheetCount = 0;
    // From row 1, column A, every row as wide as the widest; absent cells are empty.
    std::vector<std::vector<platform::ado::Cell>> rows;
};

// Nothing when the file (GBK path) is not a readable .xls workbook.
std::optional<XlsSheet> ReadXlsFirstSheet(const std::string& gbkPath);

}  // namespace testing_support
