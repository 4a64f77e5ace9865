#pragma once
// A print job gathering pages: on a printer (a CUPS queue) or in a PDF file.

#include "report/engine/model.h"

#include <QPainter>
#include <QPrinter>

#include <memory>
#include <string>

namespace report::engine {

class PrintJob {
public:
    // Opens a job for the named printer (UTF-8 queue name), or for pdfPath when it is
    // not empty. Null, with error set, when the printer is not installed.
    static std::unique_ptr<PrintJob> Open(const QString& printerName, const QString& pdfPath, std::string& error);

    // Draws one page of report on the job, with the report's paper and orientation.
    bool AddPage(ReportImpl& report, std::string& error);
    // Ends the job; the printer takes it (or the file is complete) when true.
    bool Finish(std::string& error);

private:
    PrintJob() : printer_(QPrinter::HighResolution) {}

    QPrinter printer_;
    QPainter painter_;
    int pages_ = 0;
};

}  // namespace report::engine
