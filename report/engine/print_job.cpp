#include "report/engine/print_job.h"

#include "report/engine/cups_queue.h"
#include "report/engine/page_renderer.h"

namespace report::engine {

namespace {

// The paper of a page as CUPS names a custom size: width across, length along the
// feed, in millimetres.
QString MediaOf(const QPageLayout& layout)
{
    const QRectF page = layout.fullRect(QPageLayout::Millimeter);
    return QStringLiteral("Custom.%1x%2mm").arg(page.width()).arg(page.height());
}

}  // namespace

std::unique_ptr<PrintJob> PrintJob::Open(const QString& printerName, const QString& pdfPath, const QString& title,
                                         std::string& error)
{
    std::unique_ptr<PrintJob> job(new PrintJob);
    job->printer_.setOutputFormat(QPrinter::PdfFormat);
    if (!pdfPath.isEmpty()) {
        job->printer_.setOutputFileName(pdfPath);
        return job;
    }
    // A queue instance ("queue/instance") prints on its queue.
    const QString queue = printerName.section(QLatin1Char('/'), 0, 0);
    if (queue.isEmpty()) {
        error = "no printer named";
        return nullptr;
    }
    // An unknown or refusing queue fails here, before any page is drawn; nothing falls
    // back to the default printer.
    if (!QueueAcceptsJobs(queue.toStdString(), error)) {
        return nullptr;
    }
    if (!job->spool_.open()) {
        error = "the print job's spool file cannot be created";
        return nullptr;
    }
    job->printer_.setOutputFileName(job->spool_.fileName());
    job->queue_ = queue;
    job->title_ = title;
    return job;
}

bool PrintJob::AddPage(ReportImpl& report, std::string& error)
{
    // Each page may have its own paper; the layout must be set before it starts. Only a
    // change is handed over.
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
    if (pages_ == 0) {
        media_ = MediaOf(layout);
    }
    ++pages_;
    RenderPage(report, painter_, PageOptions{});
    return true;
}

bool PrintJob::Finish(std::string& error)
{
    if ((pages_ > 0 && !painter_.end()) || printer_.printerState() == QPrinter::Error ||
        printer_.printerState() == QPrinter::Aborted) {
        error = "the print job's pages could not be completed";
        return false;
    }
    if (pages_ == 0 || queue_.isEmpty()) {
        return true;
    }
    return SubmitPdfJob(queue_.toStdString(), QFile::encodeName(spool_.fileName()).toStdString(), title_.toStdString(),
                        media_.toStdString(), error) > 0;
}

}  // namespace report::engine
