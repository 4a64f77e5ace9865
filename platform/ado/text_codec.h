#pragma once
// GBK <-> UTF-8 for the many small texts that cross into and out of SQLite. Same
// results as platform::GbkToUtf8 / Utf8ToGbk, but ASCII passes through untouched and
// every other character is converted by table lookups.

#include <cstddef>
#include <string>
#include <string_view>

namespace platform::ado {

std::string Utf8Of(std::string_view gbk);
std::string GbkOf(std::string_view utf8);

// The well-formed UTF-8 character at i: its length, with its code point in cp; 0 for
// anything else (overlong forms, surrogates, beyond U+10FFFF, cut off).
size_t Utf8CharacterAt(std::string_view utf8, size_t i, char32_t& cp);
// Appends the code point cp (at most U+10FFFF) as UTF-8.
void AppendUtf8(char32_t cp, std::string& out);

}  // namespace platform::ado
