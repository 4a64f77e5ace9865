#pragma once
// The texts of edit boxes, multi-line boxes and combo boxes as GBK.

#include <string>

class QWidget;

namespace desk::forms {

// An edit box's text, a combo box's edit text, or a multi-line box's text with its line
// breaks as CR LF; "" for any other control.
std::string ControlText(const QWidget& control);
// Sets that text; a combo box that cannot be edited chooses the item of that text.
void SetControlText(QWidget& control, const std::string& gbk);

}  // namespace desk::forms
