#pragma once
// Connects the handlers of the waybill-number group, the sender address book and the
// region combos to the main window's controls.

class MainWindow;

void ConnectWaybillNumberAndSenderHandlers(MainWindow& window);
