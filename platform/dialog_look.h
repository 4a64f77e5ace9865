#pragma once
// The look that every widget program gives its windows, which the windows' pixel
// layouts are made for: the dialog font and Qt's texts in Chinese
// (platform/dialog_font.h), and drop-down combos whose text keeps the room a narrow
// combo needs and, when too long for it, shows its start.

#include "platform/dialog_font.h"

namespace platform {

// UseDialogFontAndTexts and, in a widget program, the combo metrics for the whole
// program. Call before the first window; a second call changes nothing.
void UseDialogLook();

}  // namespace platform
