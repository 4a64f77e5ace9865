#pragma once
// Orders in bulk from a workbook (.xls, .xlsx) or a comma-separated text file (.csv):
// opening it and listing its sheets, reading its columns, and importing every row
// into table [bpt] through the field mapping, in one transaction.
//
// Cell values and column names never enter a statement's text: values are bound
// parameters and a sheet name is a quoted identifier.

#include "common/db/ado_types.h"
#include "common/db/field_definition.h"
#include "desk/import/field_mapping_window.h"

#include <array>

#include <optional>
#include <string>
#include <vector>

namespace common::db {
class AdoConnection;
class AdoRecordset;
}  // namespace common::db

namespace desk::forms {
class DeskWindow;
}  // namespace desk::forms

namespace desk::import {

// Clicked handler of 按钮_打开Excel: the open dialog, then OpenWorkbook.
void OnOpenExcelClicked(forms::DeskWindow& window);
// Opens the chosen workbook (GBK path; "" after a cancelled dialog) and lists its
// sheets in 组合框_表名; imports at once when autoapply is "1".
void OpenWorkbook(forms::DeskWindow& window, const std::string& path);

// The list step and the import (按钮_刷新显示): with no workbook open only lists the
// orders; otherwise imports the chosen sheet or the CSV file, then lists the orders.
void ImportWorkbook(forms::DeskWindow& window);

// What a run of ImportRows did. success is false when the run must be rolled back: no
// name in the first row, a failed key check or insert, or a copies value that is no
// whole number. Rows skipped because their key repeats that of an earlier row of the
// same file are counted, with the first of those keys (each once).
struct ImportOutcome {
    bool success = true;
    int repeatedKeyRows = 0;
    std::vector<std::string> repeatedKeys;  // at most kListedRepeatedKeys
    bool moreRepeatedKeys = false;          // further keys repeat beyond those
};
constexpr std::size_t kListedRepeatedKeys = 10;

// The row loop of the import, inside the caller's transaction on orders: every row
// of rows through the mapping (the fifteen [bulkprint] column names) into [bpt], up to
// an empty name; rows whose key [bpt] already holds, or an earlier row of rows had,
// are skipped.
ImportOutcome ImportRows(common::db::AdoConnection& orders, common::db::AdoRecordset& rows,
                         const std::array<std::string, kMappedFieldCount>& mapping);

// The message on the rows skipped for a key repeated within the file (GBK), or "" when
// there were none.
std::string RepeatedKeysMessage(const ImportOutcome& outcome);

// Opens an Excel workbook through the provider by its extension (".xls" or ".xlsx"),
// first row as column names.
bool OpenExcelWorkbook(common::db::AdoConnection& connection, const std::string& extension, const std::string& path);

// The header line of a CSV file: a text column definition per kept name, the names in
// column order, and the character set the file is read in (as Schema.ini names it;
// "ANSI" for GBK). A file that cannot be read gives no names. The line ends at CR or LF.
struct CsvHeader {
    std::vector<common::db::FieldDefinition> definitions;
    std::vector<std::string> columns;
    std::string characterSet = "ANSI";
};
CsvHeader ReadCsvHeader(const std::string& path);
// The same from the line itself (GBK, without its line break).
CsvHeader ParseCsvHeader(const std::string& line);

// A sheet or table name of the workbook connection as the source of a SELECT: a
// quoted identifier, so no name can change what the statement does.
std::string WorkbookTableSource(const std::string& table);

// The value of the named column in the current row as GBK text; "" for an empty
// column name, a missing column or a value that is no text or number.
std::string ReadWorkbookFieldText(const std::string& column, common::db::AdoRecordset& recordset);
// UTF-16LE bytes with every no-break space (U+00A0) made a plain space.
common::db::AdoBytes ReplaceNoBreakSpaces(const common::db::AdoBytes& bytes);
// UTF-16LE bytes as GBK, up to the first NUL.
std::string Utf16ToGbkText(const common::db::AdoBytes& bytes);

// The copies value of an imported row: "" and "0" give 1; otherwise the whole number
// that order entry accepts; anything else gives nothing, which fails the run.
std::optional<common::db::AdoValue> ImportedCopies(const std::string& text);

// Connects 按钮_打开Excel and 按钮_设置对应字段.
void ConnectWorkbookImportHandlers(forms::DeskWindow& window);

}  // namespace desk::import
