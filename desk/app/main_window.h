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

#include <QWidget>
#include <string>

namespace desk {
class DeskState;
}

class MainWindow : public QWidget {
    Q_OBJECT

public:
    // Builds the controls and connects every handler; the start sequence runs later,
    // in OnCreated.
    explicit MainWindow(desk::DeskState& state);
    ~MainWindow() override;
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    // What the desk's features share; made by whoever starts the desk.
    desk::DeskState& State() const { return state_; }

    // The control with this object name (UTF-8), or null.
    template <class Control>
    Control* Find(const char* name) const
    {
        return findChild<Control*>(QString::fromUtf8(name));
    }

    // The text of an edit box, multi-line box or combo box (its edit text), as GBK. Line
    // breaks of a multi-line box read as CR LF. "" when there is no such control.
    std::string ControlText(const char* name) const;
    void SetControlText(const char* name, const std::string& gbk);

    // The start sequence, from the version pair to the first order list.
    void OnCreated();
    // The second half of the start sequence: databases, list layout, events, the
    // printer list, region combos, sender list, display mode and beacon.
    void InitialiseMainWindow();
    // Runs when the window is about to be destroyed: forgets the open workbook.
    void OnDestroying();

    // Handlers of the order list and order entry.
    void OnShowFilterSelected();
    void OnRefreshClicked();
    void OnSearchClicked();
    void OnAddEntryClicked();
    void OnSaveChangesClicked();
    void OnDeleteTickedClicked();
    void OnClearDatabaseClicked();

private:
    void BuildControls();
    void ConnectOwnHandlers();

    desk::DeskState& state_;
};
