#pragma once
// What the features see of the main window: its controls, found by their object names
// (UTF-8), their texts, its forms, and the desk state. The main window is the one implementation;
// a feature never needs more of it.

#include "desk/forms/control_text.h"
#include "desk/forms/order_form.h"
#include "desk/forms/sender_form.h"

#include <QString>
#include <QWidget>
#include <string>

namespace desk::state {
class DeskState;
}  // namespace desk::state

namespace desk::forms {

class DeskWindow {
public:
    // The window's widget: the parent of its dialogs and the context of connections.
    virtual QWidget& Widget() = 0;
    virtual const QWidget& Widget() const = 0;
    virtual state::DeskState& State() const = 0;
    // The forms of the order boxes and of the sender boxes.
    virtual const OrderForm& Order() const = 0;
    virtual const SenderForm& Sender() const = 0;

    // The control with this object name, or null.
    template <class Control>
    Control* Find(const char* name) const
    {
        return Widget().findChild<Control*>(QString::fromUtf8(name));
    }

    // The text of an edit box, multi-line box or combo box (its edit text), as GBK. Line
    // breaks of a multi-line box read as CR LF. "" when there is no such control.
    std::string ControlText(const char* name) const { return desk::forms::ControlText(Widget(), name); }
    void SetControlText(const char* name, const std::string& gbk) { desk::forms::SetControlText(Widget(), name, gbk); }

protected:
    ~DeskWindow() = default;
};

}  // namespace desk::forms
