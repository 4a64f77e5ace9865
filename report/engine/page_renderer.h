#pragma once
// Drawing one page of a report with QPainter: the sections' controls in file order,
// each at its design place and size (centimetres) moved by the printer's left and
// top margins, never scaled.

#include "report/engine/model.h"

#include <QPageLayout>
#include <QPainter>

namespace report::engine {

struct PageOptions {
    bool background = false;  // the report's background picture, stretched over the design paper
};

// The page the printer settings describe: PaperWidth x PaperLength centimetres, turned
// for kLandscape, without margins (the margins move the drawing instead).
QPageLayout PageLayoutOf(const PrinterSettings& printer);

// Draws the page onto the painter's device, whose resolution decides the size of a
// centimetre; the painter's origin is the paper's top left corner. On a kLandscape
// page the design is drawn turned a quarter to the left, filling the turned paper.
void RenderPage(ReportImpl& report, QPainter& painter, const PageOptions& options);

}  // namespace report::engine
