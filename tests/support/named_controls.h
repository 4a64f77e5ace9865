#pragma once
// A window's controls as a user names them: found by their object names (UTF-8), and
// the desk's boxes read and written by name as the desk reads and writes them (GBK).

#include "desk/forms/control_text.h"

#include <QString>
#include <QWidget>
#include <string>

namespace testing_support {

// The control of that object name and kind under window; null when there is none.
template <class Control = QWidget>
Control* NamedControl(const QWidget& window, const char* name)
{
    return window.findChild<Control*>(QString::fromUtf8(name));
}

// The text of the named box (GBK); "" when there is no such control.
inline std::string NamedControlText(const QWidget& window, const char* name)
{
    const QWidget* control = NamedControl(window, name);
    return control != nullptr ? desk::forms::ControlText(*control) : std::string();
}

// Sets the text of the named box (GBK); nothing happens when there is no such control.
inline void SetNamedControlText(const QWidget& window, const char* name, const std::string& gbk)
{
    if (QWidget* control = NamedControl(window, name)) {
        desk::forms::SetControlText(*control, gbk);
    }
}

}  // namespace testing_support
