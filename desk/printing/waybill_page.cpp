/*
 * Turns a loaded template's paper and origin into a custom page and applies it to a report's
 * printer or design settings. TakeTemplatePaper stores the printer's current paper in the
 * template. TemplatePage only reads that stored paper and origin, so TakeTemplatePaper must run
 * first. SetPrinterPage and SetDesignPage then write the same four numbers to their own settings.
 */
#include "desk/printing/waybill_page.h"

#include "desk/printing/loaded_template.h"
#include "report/report.h"

namespace desk::printing {

void TakeTemplatePaper(LoadedTemplate& loaded, report::Report& report)
{
    loaded.TemplatePaper.Width = report.Printer().PaperWidth();
    loaded.TemplatePaper.Length = report.Printer().PaperLength();
}

WaybillPage TemplatePage(const LoadedTemplate& loaded, double offsetH, double offsetV)
{
    // The origin is shifted by the printer offsets: origin left 0.5 with offsetH 0.2 gives a left
    // margin of 0.7.
    return {loaded.TemplatePaper.Width, loaded.TemplatePaper.Length, loaded.TemplateOrigin.Left + offsetH,
            loaded.TemplateOrigin.Top + offsetV};
}

void SetPrinterPage(report::Report& report, const WaybillPage& page)
{
    report::PrinterSettings& printer = report.Printer();
    printer.SetPaperSize(report::kCustomPaperSize);
    printer.SetPaperWidth(page.width);
    printer.SetPaperLength(page.length);
    printer.SetLeftMargin(page.left);
    printer.SetTopMargin(page.top);
    // The right and bottom margins mirror left and top with the opposite sign, so left 0.7 gives
    // right -0.7.
    printer.SetRightMargin(-page.left);
    printer.SetBottomMargin(-page.top);
}

void SetDesignPage(report::Report& report, const WaybillPage& page)
{
    report.SetPrintAsDesignPaper(true);
    report.SetDesignPaperSize(report::kCustomPaperSize);
    report.SetDesignPaperWidth(page.width);
    report.SetDesignPaperLength(page.length);
    report.SetDesignLeftMargin(page.left);
    report.SetDesignTopMargin(page.top);
    report.SetDesignRightMargin(-page.left);
    report.SetDesignBottomMargin(-page.top);
}

}  // namespace desk::printing
