#pragma once
// The modal preview window of one report page.

#include "report/engine/model.h"

namespace report::engine {

// Shows the report's page, with its background picture, until the user closes the
// window. With showPrintButton the window offers printing to the report's printer.
void ShowPrintPreview(ReportImpl& report, bool showPrintButton);

}  // namespace report::engine
