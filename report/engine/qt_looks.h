#pragma once
// Report colours and fonts as Qt values, shared by the printed page and the list.

#include "platform/dialog_font.h"
#include "platform/gbk.h"
#include "report/control.h"

#include <QColor>
#include <QFont>

#include <cstdint>

namespace report::engine {

// A colour kept as 0x00BBGGRR.
inline QColor ColourOf(uint32_t bgr)
{
    return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                  static_cast<int>((bgr >> 16) & 0xFF));
}

// base with the font's family and size where they are given, and its bold and italic.
// A family that is not installed leaves base's family, so a text keeps one font.
inline QFont QtFont(const report::Font& font, const QFont& base)
{
    QFont result = base;
    if (platform::FontFamilyUsable(font.name)) {
        result.setFamily(platform::GbkToQString(font.name));
    }
    if (font.size > 0) {
        result.setPointSizeF(font.size);
    }
    result.setBold(font.bold);
    result.setItalic(font.italic);
    return result;
}

}  // namespace report::engine
