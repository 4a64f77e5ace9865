#include "report/engine/print_job.h"

#include "report/engine/cups_queue.h"

#include <QDir>
#include <QFile>

namespace report::engine {

namespace {

// The resolution of the job's pages: fine enough for barcodes on any printer.
constexpr int kJobDotsPerInch = 1200;

// The paper of a page as CUPS names a custom size: width across, length along the
// feed, in millimetres.
QString MediaOf(const QPageLayout& layout)
{
    const QRectF page = layout.fullRect(QPageLayout::Millimeter);
    return QStringLiteral("Custom.%1x%2mm").arg(page.width()).arg(page.height());
}

}  // namespace

std::unique_ptr<PrintJob> PrintJob::Open(const QString& printerName, const QString& pdfPath, const QString& title,
                                         std::string& error, PrintFault& fault)
{
    std::unique_ptr<PrintJob> job(new PrintJob);
    fault = PrintFault::kRefused;
    QString spoolTemplate;
    if (!pdfPath.isEmpty()) {
        // The file's pages wait beside it and take its name only when complete.
        job->pdfPath_ = pdfPath;
        spoolTemplate = pdfPath + QStringLiteral(".XXXXXX");
    } else {
        // A queue instance ("queue/instance") prints on its queue, with its options.
        const QString queue = printerName.section(QLatin1Char('/'), 0, 0);
        if (queue.isEmpty()) {
            error = "no printer named";
            return nullptr;
        }
        // An unknown, refusing or stopped queue fails here, before any page is drawn;
        // nothing falls back to the default printer.
        if (!QueueTakesJobs(queue.toStdString(), error, fault)) {
            return nullptr;
        }
        job->destination_ = printerName;
        spoolTemplate = QDir::tempPath() + QStringLiteral("/print-XXXXXX.pdf");
    }
    if (!job->spool_.Create(spoolTemplate, error)) {
        fault = PrintFault::kSpoolIncomplete;
        return nullptr;
    }
    job->writer_ = std::make_unique<QPdfWriter>(&job->spool_);
    job->writer_->setResolution(kJobDotsPerInch);
    job->title_ = title;
    fault = PrintFault::kNone;
    return job;
}

bool PrintJob::AddPage(ReportImpl& report, std::string& error)
{
    // Each page may have its own paper; the layout must be set before it starts. Only a
    // change is made and handed over.
    const PrinterImpl& printer = report.Content().printer;
    const Paper paper{printer.paperWidth, printer.paperLength, printer.orientation};
    if (pages_ == 0 || !(paper == paper_)) {
        const QPageLayout layout = PageLayoutOf(printer);
        if (!writer_->pageLayout().isEquivalentTo(layout) && !writer_->setPageLayout(layout)) {
            error = "the printer refused the paper size";
            return false;
        }
        paper_ = paper;
    }
    const bool started = pages_ == 0 ? painter_.begin(writer_.get()) : writer_->newPage();
    if (!started) {
        error = "the page could not be started";
        return false;
    }
    if (pages_ == 0) {
        media_ = MediaOf(writer_->pageLayout());
    }
    ++pages_;
    renderer_.Render(report, painter_, PageOptions{});
    return true;
}

bool PrintJob::Finish(std::string& error, PrintFault& fault)
{
    fault = PrintFault::kNone;
    if (pages_ == 0) {
        return true;
    }
    if (!painter_.end() || !spool_.Complete(error)) {
        if (error.empty()) {
            error = "the print job's pages could not be completed";
        }
        fault = PrintFault::kSpoolIncomplete;
        return false;
    }
    if (destination_.isEmpty()) {
        if (!spool_.MoveTo(pdfPath_, error)) {
            fault = PrintFault::kSpoolIncomplete;
            return false;
        }
        return true;
    }
    // The queue may have been stopped, or stopped accepting, while the pages were drawn.
    const std::string queue = destination_.section(QLatin1Char('/'), 0, 0).toStdString();
    return QueueTakesJobs(queue, error, fault) &&
           SubmitPdfJob(destination_.toStdString(), QFile::encodeName(spool_.FileName()).toStdString(), spool_.Size(),
                        title_.toStdString(), media_.toStdString(), error, fault) > 0;
}

}  // namespace report::engine
