#pragma once
// Checks of the look that the programs give their windows (platform/dialog_look.h).

#include "tests/support/dialog_font_checks.h"

#include <string>

class QWidget;

namespace testing_support {

// The captions and items under window that are wider than the room their control
// leaves them (labels, buttons, group box titles, combo items), one line each (UTF-8);
// empty when every text shows whole.
std::string TextsThatDoNotFit(const QWidget& window);

}  // namespace testing_support
