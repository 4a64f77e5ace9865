#pragma once
// Error texts of database files for the user: the common cause in Chinese, then the
// engine's own text, kept for support.

#include <string>
#include <string_view>

namespace platform::ado {

// Causes beyond SQLite's result codes.
enum class FileFault { Missing, NotADatabase };

// The text for a failure with SQLite's (extended) result code; an error without a
// common cause (a statement's own fault) keeps the original text alone. GBK.
std::string DatabaseErrorText(int sqliteCode, std::string_view gbkOriginal);
std::string DatabaseErrorText(FileFault fault, std::string_view gbkOriginal);

}  // namespace platform::ado
