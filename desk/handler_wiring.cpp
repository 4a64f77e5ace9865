/*
 * Connects each feature's controls in turn: waybill number and sender, browser integration,
 * printing, template and printer, then workbook import.
 */
#include "desk/handler_wiring.h"

#include "desk/browser_integration.h"
#include "desk/main_window.h"
#include "desk/print_batch.h"
#include "desk/template_picker_window.h"
#include "desk/waybill_number_and_sender_wiring.h"
#include "desk/workbook_import.h"

void ConnectFeatureHandlers(MainWindow& window)
{
    ConnectWaybillNumberAndSenderHandlers(window);
    ConnectBrowserIntegration(window);
    ConnectPrintingHandlers(window);
    ConnectTemplateAndPrinterHandlers(window);
    ConnectWorkbookImportHandlers(window);
}
