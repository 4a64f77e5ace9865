// The printer-configuration step until that feature exists: the printer list stays
// empty.
#include "desk/start_sequence.h"

void FillPrinterConfigList(MainWindow&) {}
