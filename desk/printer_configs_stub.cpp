// Stand-in for the printer-configuration step until that feature exists: the printer
// list stays empty. Weak, so the feature's own definition replaces it.
#include "desk/start_sequence.h"

__attribute__((weak)) void FillPrinterConfigList(MainWindow&) {}
