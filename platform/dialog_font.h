#pragma once
// The dialog font and Qt's texts in Chinese, which every program uses, with windows
// or without (the widgets' own part of the look is in platform/dialog_look.h).

#include <QFont>
#include <string>

namespace platform {

// The platform's dialog font: 12-pixel glyphs (9 points at 96 dpi) from a CJK family
// that also draws Latin letters and digits, so mixed texts keep one size.
QFont DialogFont();

// True when a font family of that name (ASCII case ignored) is installed.
bool FontFamilyUsable(const std::string& familyGbk);

// Installs, for the whole program, Qt's zh_CN translations, Chinese (China) as the
// default locale and the dialog font. Call before the first window; a second call
// changes nothing.
void UseDialogFontAndTexts();

}  // namespace platform
