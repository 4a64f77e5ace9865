#pragma once
// What the features see of the main window: its controls as typed handles, its forms
// and the desk state. The main window is the one implementation; a feature never needs
// more of it.

#include "desk/forms/main_controls.h"
#include "desk/forms/order_form.h"
#include "desk/forms/sender_form.h"

class QWidget;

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
    virtual const MainControls& Controls() const = 0;
    // The forms of the order boxes and of the sender boxes.
    virtual const OrderForm& Order() const = 0;
    virtual const SenderForm& Sender() const = 0;

protected:
    ~DeskWindow() = default;
};

}  // namespace desk::forms
