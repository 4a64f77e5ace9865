#include "report/engine/print_job.h"

#include "report/engine/page_renderer.h"

#include <QPrinterInfo>

namespace report::engine {

std::unique_ptr<PrintJob> PrintJob::Open(const QString& printerName, const QString& pdfPath, std::string& error)
{
    std::unique_ptr<PrintJob> job(new PrintJob);
    if (!pdfPath.isEmpty()) {
        job->printer_.setOutputFormat(QPrinter::PdfFormat);
        job->printer_.setOutputFileName(pdfPath);
        return job;
    }
    // An unknown name must not let Qt fall back to the default printer.
    if (printerName.isEmpty() || QPrinterInfo::printerInfo(printerName).isNull()) {
        error = "printer not installed: " + printerName.toStdString();
        return nullptr;
    }
    job->printer_.setOutputFormat(QPrinter::NativeFormat);
    job->printer_.setPrinterName(printerName);
    if (!job->printer_.isValid()) {
        error = "printer cannot be used: " + printerName.toStdString();
        return nullptr;
    }
    return job;
}

bool PrintJob::AddPage(ReportImpl& report, std::string& error)
{
    // Each page may have its own paper; the layout must be set before it starts. Only a
    // change is handed over, as not every printer takes a new layout while printing.
    const QPageLayout layout = PageLayoutOf(report.Printer());
    if (!printer_.pageLayout().isEquivalentTo(layout) && !printer_.setPageLayout(layout)) {
        error = "the printer refused the paper size";
        return false;
    }
    const bool started = pages_ == 0 ? painter_.begin(&printer_) : printer_.newPage();
    if (!started) {
        error = "the page could not be started";
        return false;
    }
    ++pages_;
    RenderPage(report, painter_, PageOptions{});
    return true;
}

bool PrintJob::Finish(std::string& error)
{
    if (pages_ > 0 && !painter_.end()) {
        error = "the print job could not be completed";
        return false;
    }
    if (printer_.printerState() == QPrinter::Error || printer_.printerState() == QPrinter::Aborted) {
        error = "the print job failed";
        return false;
    }
    return true;
}

}  // namespace report::engine
