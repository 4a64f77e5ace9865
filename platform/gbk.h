#pragma once
// Conversion between the system's GBK texts and UTF-8, used only at the boundaries:
// widgets, file-system names, SQLite, the clipboard, printer names. The conversion is
// GB18030: byte for byte GBK for every GBK character, and four bytes (walked as two
// double-byte units) for every other character, so that no character is lost. The
// single byte 0x80 stays the euro sign, as in the system's code page.

#include <QString>
#include <string>
#include <string_view>

namespace platform {

// Invalid input becomes "?", one for each broken character.
std::string GbkToUtf8(std::string_view gbk);
std::string Utf8ToGbk(std::string_view utf8);

QString GbkToQString(std::string_view gbk);
std::string QStringToGbk(const QString& text);

}  // namespace platform
