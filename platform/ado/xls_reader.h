#pragma once
// Excel 97-2003 workbooks (BIFF8 inside a compound file), read by our own reader.

#include "platform/ado/workbook_data.h"

#include <string>

namespace platform::ado {

// Reads every worksheet of the file (GBK path): shared and inline texts, numbers
// (also RK-packed), booleans, the cached results of formulas, and dates told by
// their cell format (1900 and 1904 systems). False with a message when the file is
// not such a workbook (another format, an older version, damaged, encrypted) or
// expands beyond the workbook limits.
bool ReadXlsWorkbook(const std::string& gbkPath, WorkbookData& workbook, std::string& error);

}  // namespace platform::ado
