#pragma once
// Excel 97-2003 workbooks (BIFF) through libfreexl.

#include "platform/ado/workbook_data.h"

#include <string>

namespace platform::ado {

// Reads every worksheet of the file (GBK path); false with a message when the file
// is not a readable workbook (another format, damaged, password-protected).
bool ReadXlsWorkbook(const std::string& gbkPath, WorkbookData& workbook, std::string& error);

}  // namespace platform::ado
