#pragma once

// The page a waybill prints on: the loaded template's paper as a custom paper size, and
// margins that put the template's origin, moved by the printer's offsets, at the
// paper's corner. Print and preview set it up alike on the report's printer settings;
// a print also gives it to the design settings, so that its pages come out as designed.

namespace report {
class Report;
}

namespace desk::printing {

struct LoadedTemplate;

struct WaybillPage {
    double width = 0.0;  // centimetres
    double length = 0.0;
    double left = 0.0;  // margins; the right and bottom margins are their negatives
    double top = 0.0;
};

// Remembers the paper of the report's printer settings as the loaded template's
// TemplatePaper.
void TakeTemplatePaper(LoadedTemplate& loaded, report::Report& report);
// The loaded template's page on a printer with these offsets.
WaybillPage TemplatePage(const LoadedTemplate& loaded, double offsetH, double offsetV);

// Sets the page on the report's printer settings.
void SetPrinterPage(report::Report& report, const WaybillPage& page);
// Sets the page on the report's design settings and prints on the design paper.
void SetDesignPage(report::Report& report, const WaybillPage& page);

}  // namespace desk::printing
