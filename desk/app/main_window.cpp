#include "desk/app/main_window.h"

#include "desk/browser/browser_integration.h"
#include "desk/import/workbook_import.h"
#include "desk/numbering/waybill_number_handler.h"
#include "desk/orders/order_entry.h"
#include "desk/orders/order_list.h"
#include "desk/printing/print_batch.h"
#include "desk/senders/region_combos.h"
#include "desk/senders/sender_book.h"
#include "desk/templates/template_picker_window.h"
#include "platform/dialog_look.h"

#include <QComboBox>
#include <QPushButton>

#include <utility>

namespace desk::app {

namespace {

// Installs the programs' look (Chinese standard texts, the dialog font) before the
// window's base is made, so that the window and its controls take the dialog font.
QWidget* WithDialogLook()
{
    platform::UseDialogLook();
    return nullptr;
}

}  // namespace

MainWindow::MainWindow()
    : QWidget(WithDialogLook()), state_(std::make_unique<state::DeskState>()), controls_(forms::BuildMainLayout(*this))
{
    ConnectOwnHandlers();
    numbering::ConnectWaybillNumberHandlers(*this);
    senders::ConnectSenderBookHandlers(*this);
    senders::ConnectRegionComboHandlers(*this);
    browser::ConnectBrowserIntegration(*this);
    printing::ConnectPrintingHandlers(*this, loadedTemplate_);
    templates::ConnectTemplateAndPrinterHandlers(*this, templateCatalogue_);
    import::ConnectWorkbookImportHandlers(*this);
}

MainWindow::~MainWindow()
{
    OnDestroying();
    // The controls (the order list's viewer among them) go before the state they use.
    while (!children().isEmpty()) {
        delete children().constFirst();
    }
}

void MainWindow::ConnectOwnHandlers()
{
    connect(controls_.listFilter, &QComboBox::activated, this, [this] { orders::QueryOrderList(*this); });
    connect(controls_.refresh, &QPushButton::clicked, this, [this] { OnRefreshClicked(); });
    const std::pair<QPushButton*, void (*)(forms::DeskWindow&)> buttons[] = {
        {controls_.search, orders::OnSearchClicked},
        {controls_.addEntry, orders::OnAddEntryClicked},
        {controls_.saveChanges, orders::OnSaveChangesClicked},
        {controls_.deleteTicked, orders::OnDeleteTickedClicked},
        {controls_.clearDatabase, orders::OnClearDatabaseClicked},
    };
    for (const auto& [button, handler] : buttons) {
        connect(button, &QPushButton::clicked, this, [this, handler = handler] { handler(*this); });
    }
}

}  // namespace desk::app
