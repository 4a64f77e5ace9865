#include "report/engine/cups_queue.h"

#include <cups/cups.h>

#include <memory>

namespace report::engine {

namespace {

struct IppDeleter {
    void operator()(ipp_t* ipp) const { ippDelete(ipp); }
};
using IppResponse = std::unique_ptr<ipp_t, IppDeleter>;

std::string Quoted(const std::string& queue)
{
    return "\"" + queue + "\"";
}

}  // namespace

bool QueueAcceptsJobs(const std::string& queue, std::string& error)
{
    char uri[HTTP_MAX_URI];
    // The name is percent-encoded into the queue's address, never spliced raw.
    if (httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(), "/printers/%s",
                         queue.c_str()) != HTTP_URI_STATUS_OK) {
        error = "not a printer name: " + Quoted(queue);
        return false;
    }
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                 "printer-is-accepting-jobs");
    const IppResponse response(cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/"));
    const ipp_status_t status = cupsLastError();
    if (status == IPP_STATUS_ERROR_NOT_FOUND) {
        error = "printer not installed: " + Quoted(queue);
        return false;
    }
    if (!response || status > IPP_STATUS_OK_CONFLICTING) {
        error = "the printing system cannot be asked about " + Quoted(queue) + ": " + cupsLastErrorString();
        return false;
    }
    ipp_attribute_t* accepting = ippFindAttribute(response.get(), "printer-is-accepting-jobs", IPP_TAG_BOOLEAN);
    if (accepting == nullptr || !ippGetBoolean(accepting, 0)) {
        error = "printer not accepting jobs: " + Quoted(queue);
        return false;
    }
    return true;
}

int SubmitPdfJob(const std::string& queue, const std::string& pdfPath, const std::string& title,
                 const std::string& media, std::string& error)
{
    cups_option_t* options = nullptr;
    const int count = cupsAddOption("media", media.c_str(), 0, &options);
    // Creates the job, sends the file and closes the document; a job whose file did
    // not arrive whole is cancelled, and 0 comes back.
    const int job = cupsPrintFile2(CUPS_HTTP_DEFAULT, queue.c_str(), pdfPath.c_str(), title.c_str(), count, options);
    cupsFreeOptions(count, options);
    if (job <= 0) {
        error = "the printing system did not take the job for " + Quoted(queue) + ": " + cupsLastErrorString();
        return 0;
    }
    return job;
}

}  // namespace report::engine
