// The report's print, preview and export members.

#include "report/engine/model.h"

namespace report::engine {

class PrintJob {};

void PrintJobDeleter::operator()(PrintJob* job) const
{
    delete job;
}

bool ReportImpl::BeginLoopPrint(int, bool)
{
    lastError_ = "printing is not available";
    return false;
}

bool ReportImpl::LoopPrint()
{
    return false;
}

bool ReportImpl::EndLoopPrint()
{
    return false;
}

void ReportImpl::PrintPreview(bool)
{
}

bool ReportImpl::ExportDirect(int, const std::string&, bool, bool)
{
    lastError_ = "export is not available";
    return false;
}

}  // namespace report::engine
