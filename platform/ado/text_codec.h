#pragma once
// GBK <-> UTF-8 for the many small texts that cross into and out of SQLite. Same
// results as platform::GbkToUtf8 / Utf8ToGbk, but ASCII passes through untouched and
// every other character is converted by table lookups.

#include <string>
#include <string_view>

namespace platform::ado {

std::string Utf8Of(std::string_view gbk);
std::string GbkOf(std::string_view utf8);

}  // namespace platform::ado
