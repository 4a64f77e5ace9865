#pragma once
// A workbook (.xls or .xlsx/.xlsm, told by the file's content) loaded into an
// in-memory SQLite session: each worksheet is the table "<sheet name>$".

#include "platform/ado/session.h"

#include <memory>
#include <string>
#include <string_view>

namespace platform::ado {

// extendedProperties carries "HDR=Yes|No" (Yes when absent): whether the first used
// row gives the column names. Null with a message when the file cannot be read.
std::unique_ptr<Session> OpenWorkbookSession(const std::string& gbkPath, std::string_view extendedProperties,
                                             std::string& error);

// The value of key in a "key=value;..." text such as Extended Properties, or
// fallback (letter case of the key aside).
std::string PropertyValue(std::string_view properties, std::string_view key, std::string_view fallback);

}  // namespace platform::ado
