#pragma once
// The look that every program gives its windows, which the windows' pixel layouts are
// made for: Qt's own texts (standard buttons, file dialogs) in Chinese, the platform's
// dialog font, and drop-down combos whose text keeps the room a narrow combo needs.

#include <QFont>
#include <string>

namespace platform {

// The platform's dialog font: 12-pixel glyphs (9 points at 96 dpi) from a CJK family
// that also draws Latin letters and digits, so mixed texts keep one size.
QFont DialogFont();

// True when a font family of that name (ASCII case ignored) is installed.
bool FontFamilyUsable(const std::string& familyGbk);

// Installs, for the whole program, Qt's zh_CN translations, the dialog font and, in a
// widget program, the combo metrics. Call before the first window; a second call
// changes nothing.
void UseDialogLook();

}  // namespace platform
