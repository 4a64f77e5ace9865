#pragma once
// Statement texts: the literal-quoting helper offered to callers, and the rewrite of
// the Jet dialect that the system's statements use into SQLite's.

#include <string>
#include <string_view>

namespace platform::ado {

// A text as an SQL string literal: wrapped in single quotes, each quote doubled.
// Safe on GBK bytes: 0x27 is never the trail byte of a double-byte character.
std::string QuoteLiteral(std::string_view gbkText);

// A name as a double-quoted identifier, each double quote doubled.
std::string QuoteIdentifier(std::string_view name);

// Jet -> SQLite on a UTF-8 statement: "select [distinct] top n ..." becomes
// "select [distinct] ... LIMIT n", and "select @@identity" the id of the last insert.
std::string RewriteJetDialect(std::string_view utf8Sql);

// text without the spaces and tabs at either end.
std::string_view TrimBlanks(std::string_view text);

// True when text holds nothing but blanks (spaces, tabs, line breaks).
bool IsBlank(std::string_view text);

}  // namespace platform::ado
