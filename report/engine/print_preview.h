#pragma once
// The modal preview window of one report page.

#include "report/engine/model.h"

namespace report::engine {

// Shows the report's page, with its background picture, until the user closes the
// window. The window never prints: pages reach a printer through the print loop only.
void ShowPrintPreview(ReportImpl& report);

}  // namespace report::engine
