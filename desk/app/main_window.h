#pragma once
// The desk's main window: the controls of forms::BuildMainLayout, the desk state and
// the objects of the template features, and every feature's handlers connected to
// them. A combo's "item chosen" is QComboBox::activated (only the user's pick), a list
// view's "selection changed" is QTreeWidget::currentItemChanged.

#include "desk/forms/desk_window.h"
#include "desk/forms/main_controls.h"
#include "desk/printing/loaded_template.h"
#include "desk/state/desk_state.h"
#include "desk/templates/template_catalogue.h"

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
    const forms::MainControls& Controls() const override { return controls_; }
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
    void ConnectOwnHandlers();

    const std::unique_ptr<state::DeskState> state_;
    const forms::MainControls controls_;
    // The templates the picker lists and chose, and the template a print or preview
    // loaded: handed to the template and printing handlers only.
    templates::TemplateCatalogue templateCatalogue_;
    printing::LoadedTemplate loadedTemplate_;
    const forms::OrderForm orderForm_{controls_};
    const forms::SenderForm senderForm_{controls_.sender};
};

}  // namespace desk::app
