/*
 * Wires the main window's waybill-number, sender-book and region-combo handlers, calling each
 * group's connect function in turn.
 */
#include "desk/waybill_number_and_sender_wiring.h"

#include "desk/region_combos.h"
#include "desk/sender_book.h"
#include "desk/waybill_number_handler.h"

void ConnectWaybillNumberAndSenderHandlers(MainWindow& window) {
    ConnectWaybillNumberHandlers(window);
    ConnectSenderBookHandlers(window);
    ConnectRegionComboHandlers(window);
}
