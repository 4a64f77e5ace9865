#pragma once
// Conversion between the system's GBK (code page 936) texts and UTF-8, used only at
// the boundaries: widgets, file-system names, SQLite, the clipboard, printer names.

#include <QString>
#include <string>
#include <string_view>

namespace platform {

// Characters that the target encoding cannot hold become "?"; invalid input bytes too.
std::string GbkToUtf8(std::string_view gbk);
std::string Utf8ToGbk(std::string_view utf8);

QString GbkToQString(std::string_view gbk);
std::string QStringToGbk(const QString& text);

}  // namespace platform
