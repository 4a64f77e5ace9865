#pragma once
// The texts of a window's edit boxes, multi-line boxes and combo boxes, found by their
// object names (UTF-8), as GBK.

#include <string>

class QWidget;

namespace desk::forms {

// An edit box's text, a combo box's edit text, or a multi-line box's text with its line
// breaks as CR LF; "" when there is no such control.
std::string ControlText(const QWidget& window, const char* name);
// Sets that text; a combo box that cannot be edited chooses the item of that text.
void SetControlText(QWidget& window, const char* name, const std::string& gbk);

}  // namespace desk::forms
