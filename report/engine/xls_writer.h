#pragma once
// Writing an Excel 97 workbook (BIFF8 records in a compound document file) of one
// sheet of numbers and texts.

#include <QString>

#include <optional>
#include <string>
#include <vector>

namespace report::engine {

struct XlsCell {
    enum class Kind { Empty, Number, Text };
    Kind kind = Kind::Empty;
    double number = 0;
    QString text;
};

inline constexpr size_t kXlsMaxRows = 65536;
inline constexpr size_t kXlsMaxColumns = 256;
inline constexpr size_t kXlsMaxTextLength = 32767;

// The file's bytes: one sheet named sheetName holding rows from cell A1 on. Nothing,
// with error set, when the rows exceed the format's 65536 rows or 256 columns, or a
// text its 32767 characters.
std::optional<std::string> BuildXlsWorkbook(const QString& sheetName, const std::vector<std::vector<XlsCell>>& rows,
                                            std::string& error);

}  // namespace report::engine
