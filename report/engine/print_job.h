#pragma once
// A print job gathering pages: on a printer (a CUPS queue) or in a PDF file.
//
// A printer's pages are drawn into a PDF spool file and handed to the queue when the
// job finishes, as one job; the job counts as printed only once the printing system
// has taken it.

#include "report/engine/model.h"

#include <QPainter>
#include <QPrinter>
#include <QTemporaryFile>

#include <memory>
#include <string>

namespace report::engine {

class PrintJob {
public:
    // Opens a job titled title for the named printer (UTF-8 queue name), or for
    // pdfPath when it is not empty. Null, with error set, when the printer is not
    // installed or does not accept jobs.
    static std::unique_ptr<PrintJob> Open(const QString& printerName, const QString& pdfPath, const QString& title,
                                          std::string& error);

    // Draws one page of report on the job, with the report's paper and orientation.
    bool AddPage(ReportImpl& report, std::string& error);
    // Ends the job: true when the file is complete or the printer's queue took the
    // job. A job without pages hands nothing over.
    bool Finish(std::string& error);

private:
    PrintJob() : printer_(QPrinter::HighResolution) {}

    QPrinter printer_;
    QPainter painter_;
    int pages_ = 0;
    QString queue_;  // empty for a file job
    QString title_;
    QString media_;         // the first page's paper, as the queue is told
    QTemporaryFile spool_;  // a queue job's pages until they are handed over
};

}  // namespace report::engine
