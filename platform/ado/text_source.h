#pragma once
// A folder of delimited text files (.asc, .csv, .tab, .txt) loaded into an in-memory
// SQLite session. The file "orders.csv" is the table "orders#csv", also reachable as
// "orders.csv". A file's section in the folder's "Schema.ini" gives its header flag,
// separator, character set and columns; without one, fields are split at "," and the
// first line gives the names when extendedProperties says "HDR=Yes" (or nothing). A
// character set that is not named is judged from the file (DetectTextEncoding).

#include "platform/ado/session.h"
#include "platform/ado/workbook_data.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform::ado {

// With onlyFile (a GBK file name) just that file is loaded, and failing to read it
// fails the open; otherwise every text file of the folder, leaving out the ones
// that cannot be read.
std::unique_ptr<Session> OpenTextSession(const std::string& gbkFolder, std::string_view extendedProperties,
                                         const std::string& onlyFile, std::string& error);

// Splits delimited text (already UTF-8) into rows of text cells: fields may be quoted
// with '"' (a doubled quote is one, separators and line breaks inside are kept), also
// in the form ="..." with which spreadsheets keep a long number as text (the field is
// the quoted text); CR LF, LF and CR end lines; a last line without a line break
// counts, a trailing empty one does not.
std::vector<CellRow> ParseDelimited(std::string_view utf8Text, char separator);

}  // namespace platform::ado
