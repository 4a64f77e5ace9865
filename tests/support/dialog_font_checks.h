#pragma once
// Checks of the dialog font and Qt's texts in Chinese that every program uses
// (platform/dialog_font.h).

namespace testing_support {

// Expects Qt's own texts in Chinese, Chinese (China) as the default locale and the
// dialog font for the whole program.
void ExpectDialogLook();

}  // namespace testing_support
