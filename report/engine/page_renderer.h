#pragma once
// Drawing one page of a report with QPainter: the sections' controls in file order,
// each at its design place and size (centimetres) moved by the printer's left and
// top margins, never scaled.

#include "report/engine/model.h"
#include "report/engine/text_box.h"

#include <QFont>
#include <QPageLayout>
#include <QPainter>
#include <QString>

#include <memory>
#include <string>
#include <unordered_map>

namespace report::engine {

struct PageOptions {
    bool background = false;  // the report's background picture, stretched over the design paper
};

// The page the printer settings describe: PaperWidth x PaperLength centimetres, turned
// for kLandscape, without margins (the margins move the drawing instead).
QPageLayout PageLayoutOf(const PrinterSettings& printer);

// Draws pages of reports. What the pages of one job share is made once and kept while
// it holds: each control's font, and a control's text while its value stays the same
// (a sender's address, the date) with its layout, so that a page after the first costs
// less. Every kept thing is checked against the control at each use.
class PageRenderer {
public:
    // Draws the page onto the painter's device, whose resolution decides the size of a
    // centimetre; the painter's origin is the paper's top left corner. On a kLandscape
    // page the design is drawn turned a quarter to the left, filling the turned paper.
    void Render(ReportImpl& report, QPainter& painter, const PageOptions& options);

    // What a control is drawn with: its font as designed (spec) and made for the
    // device, and its text as last drawn, laid out in its box.
    struct Look {
        report::Font spec;
        QFont font;
        std::string gbk;
        QString text;
        std::unique_ptr<TextBox> box;
    };

private:
    std::unordered_map<const ControlImpl*, Look> looks_;
    const QPaintDevice* device_ = nullptr;
};

// One page drawn by a renderer of its own.
void RenderPage(ReportImpl& report, QPainter& painter, const PageOptions& options);

}  // namespace report::engine
