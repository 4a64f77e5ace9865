#pragma once
// The desk's main window: every control stands at its fixed place, and each control's
// object name is the name by which handlers, colleagues' features and tests find it.
//
// Kinds: buttons are QPushButton, labels QLabel, edit boxes QLineEdit (the two order
// detail boxes QPlainTextEdit), drop-down lists non-editable QComboBox, editable combos
// editable QComboBox that insert nothing, list views QTreeWidget, the bottom tab
// control QTabWidget, group boxes QGroupBox and frames QFrame. A combo's "item chosen"
// is QComboBox::activated (only the user's pick), a list view's "selection changed" is
// QTreeWidget::currentItemChanged.

#include "desk/forms/desk_window.h"
#include "desk/state/desk_state.h"

#include <QWidget>
#include <memory>

namespace desk::app {

class MainWindow : public QWidget, public forms::DeskWindow {
    Q_OBJECT

public:
    // Makes a fresh desk state, builds the controls and connects every handler; the
    // start sequence runs later, in OnCreated.
    MainWindow();
    ~MainWindow() override;
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    QWidget& Widget() override { return *this; }
    const QWidget& Widget() const override { return *this; }
    // What the desk's features share; the window owns it, and its controls go before it.
    state::DeskState& State() const override { return *state_; }
    const forms::OrderForm& Order() const override { return orderForm_; }
    const forms::SenderForm& Sender() const override { return senderForm_; }

    // The start sequence, from the version pair to the first order list.
    void OnCreated();
    // The second half of the start sequence: databases, list layout, events, the
    // printer list, region combos, sender list, display mode and beacon.
    void InitialiseMainWindow();
    // Runs when the window is about to be destroyed: forgets the open workbook.
    void OnDestroying();

    // The clicked handler of "刷新显示": imports the open workbook, if any, then lists
    // the orders.
    void OnRefreshClicked();

private:
    void BuildControls();
    void ConnectOwnHandlers();

    const std::unique_ptr<state::DeskState> state_;
    const forms::OrderForm orderForm_{*this};
    const forms::SenderForm senderForm_{*this};
};

}  // namespace desk::app
