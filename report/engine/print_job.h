#pragma once
// A print job gathering pages: on a printer (a CUPS queue) or in a PDF file.
//
// The pages are drawn into a PDF spool file. When the job finishes, the file is
// checked whole and then handed to the queue as one job, or given the PDF file's name;
// the job counts as printed only once the printing system has taken it. A job
// destroyed before it finishes hands nothing over and leaves no file.

#include "report/engine/model.h"
#include "report/engine/page_renderer.h"
#include "report/engine/spool_file.h"

#include <QPainter>
#include <QPdfWriter>

#include <memory>
#include <string>

namespace report::engine {

class PrintJob {
public:
    // Opens a job titled title for the named printer (UTF-8 "queue" or
    // "queue/instance"), or for pdfPath when it is not empty. Null, with error and
    // fault set, when the printer is not installed, does not accept jobs or is
    // stopped, or when the spool file cannot be created.
    static std::unique_ptr<PrintJob> Open(const QString& printerName, const QString& pdfPath, const QString& title,
                                          std::string& error, PrintFault& fault);

    // Draws one page of report on the job, with the report's paper and orientation.
    bool AddPage(ReportImpl& report, std::string& error);
    // Ends the job: true when the file is complete and has its name, or the printer's
    // queue (still accepting and not stopped) took the job. A job without pages hands
    // nothing over. Otherwise false with error and fault, and nothing handed over.
    bool Finish(std::string& error, PrintFault& fault);

private:
    PrintJob() = default;

    // Declared in this order so that the painter ends before the writer and the spool
    // file go.
    SpoolFile spool_;
    std::unique_ptr<QPdfWriter> writer_;
    QPainter painter_;
    PageRenderer renderer_;
    // The paper of the page before.
    struct Paper {
        double width = 0;
        double length = 0;
        int orientation = 0;
        bool operator==(const Paper&) const = default;
    };
    Paper paper_;
    int pages_ = 0;
    QString destination_;  // empty for a file job
    QString pdfPath_;      // empty for a printer's job
    QString title_;
    QString media_;  // the first page's paper, as the queue is told
};

}  // namespace report::engine
