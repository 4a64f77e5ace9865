#pragma once
// Excel 2007 workbooks (.xlsx, .xlsm: zipped XML) through minizip and pugixml.

#include "platform/ado/workbook_data.h"

#include <string>

namespace platform::ado {

// Reads every worksheet of the file (GBK path): shared, inline and formula texts,
// numbers, booleans, and dates told by their number format (1900 and 1904 systems).
// False with a message when the file is not such a workbook.
bool ReadXlsxWorkbook(const std::string& gbkPath, WorkbookData& workbook, std::string& error);

}  // namespace platform::ado
