#include "report/engine/cups_queue.h"

#include "platform/print_system.h"

#include <cups/cups.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <vector>

namespace report::engine {

namespace {

// How long a job's upload may take: a base, and a second more per megabyte.
constexpr auto kUploadTime = std::chrono::seconds(15);
constexpr std::int64_t kUploadBytesPerSecond = 1024 * 1024;
constexpr size_t kUploadChunk = 64 * 1024;

struct IppDeleter {
    void operator()(ipp_t* ipp) const { ippDelete(ipp); }
};
using IppResponse = std::unique_ptr<ipp_t, IppDeleter>;

std::string Quoted(const std::string& queue)
{
    return "\"" + queue + "\"";
}

using Connection = platform::PrintSystemConnection;

// Why a request on the connection failed: its deadline, or what CUPS says.
PrintFault FaultAfterFailure(const Connection& connection)
{
    return connection.TimedOut() ? PrintFault::kNoResponse : PrintFault::kRefused;
}

bool Unreachable(const Connection& connection, const std::string& queue, std::string& error, PrintFault& fault)
{
    if (connection.Http() != nullptr) {
        return false;
    }
    error = "the printing system cannot be reached for " + Quoted(queue) + ": " + cupsLastErrorString();
    fault = FaultAfterFailure(connection);
    return true;
}

void NoAnswer(const Connection& connection, const std::string& what, std::string& error, PrintFault& fault)
{
    fault = FaultAfterFailure(connection);
    error = fault == PrintFault::kNoResponse ? "the printing system did not answer in time " + what
                                             : "the printing system refused " + what + ": " + cupsLastErrorString();
}

// The destination's own options (from the scheduler and lpoptions), then the media
// given unless they name a paper. False, with error and fault, when the destination is
// not known or the scheduler does not answer.
bool DestinationOptions(const Connection& connection, const std::string& destination, const std::string& media,
                        std::vector<std::pair<std::string, std::string>>& options, std::string& error,
                        PrintFault& fault)
{
    const size_t slash = destination.find('/');
    const std::string queue = destination.substr(0, slash);
    const std::string instance = slash == std::string::npos ? std::string() : destination.substr(slash + 1);
    // The list of every destination is asked on the bounded connection (a question
    // about one destination alone is not bounded by it).
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests2(connection.Http(), &dests);
    const cups_dest_t* dest = cupsGetDest(queue.c_str(), instance.empty() ? nullptr : instance.c_str(), count, dests);
    if (dest == nullptr) {
        cupsFreeDests(count, dests);
        fault = FaultAfterFailure(connection);
        error = fault == PrintFault::kNoResponse
                    ? "the printing system did not answer in time about " + Quoted(destination)
                    : "printer not installed: " + Quoted(destination);
        return false;
    }
    bool paperNamed = false;
    for (int i = 0; i < dest->num_options; ++i) {
        options.emplace_back(dest->options[i].name, dest->options[i].value);
        paperNamed = paperNamed || options.back().first == "media";
    }
    cupsFreeDests(count, dests);
    if (!paperNamed) {
        options.emplace_back("media", media);
    }
    return true;
}

// Sends the file of size bytes as the job's one document; false when any part of it
// failed (a read that ends early too).
bool UploadDocument(const Connection& connection, const std::string& queue, int job, const std::string& title,
                    const std::string& pdfPath, std::int64_t size)
{
    std::ifstream pdf(pdfPath, std::ios::binary);
    if (!pdf) {
        return false;
    }
    bool sent = cupsStartDocument(connection.Http(), queue.c_str(), job, title.c_str(), CUPS_FORMAT_PDF, 1) ==
                HTTP_STATUS_CONTINUE;
    std::vector<char> chunk(kUploadChunk);
    std::int64_t left = size;
    while (sent && left > 0) {
        pdf.read(chunk.data(), static_cast<std::streamsize>(std::min<std::int64_t>(left, kUploadChunk)));
        const std::streamsize got = pdf.gcount();
        left -= got;
        sent = got > 0 &&
               cupsWriteRequestData(connection.Http(), chunk.data(), static_cast<size_t>(got)) == HTTP_STATUS_CONTINUE;
    }
    // The document is closed in every case, so the scheduler is not left waiting.
    const ipp_status_t finished = cupsFinishDocument(connection.Http(), queue.c_str());
    return sent && finished <= IPP_STATUS_OK_CONFLICTING;
}

}  // namespace

bool QueueTakesJobs(const std::string& queue, std::string& error, PrintFault& fault)
{
    char uri[HTTP_MAX_URI];
    // The name is percent-encoded into the queue's address, never spliced raw.
    if (httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(), "/printers/%s",
                         queue.c_str()) != HTTP_URI_STATUS_OK) {
        error = "not a printer name: " + Quoted(queue);
        fault = PrintFault::kRefused;
        return false;
    }
    const Connection connection(platform::kPrintSystemQueryTime);
    if (Unreachable(connection, queue, error, fault)) {
        return false;
    }
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    static const char* const kAsked[] = {"printer-is-accepting-jobs", "printer-state", "printer-state-message"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 3, nullptr, kAsked);
    const IppResponse response(cupsDoRequest(connection.Http(), request, "/"));
    const ipp_status_t status = cupsLastError();
    if (!response && connection.TimedOut()) {
        NoAnswer(connection, "about " + Quoted(queue), error, fault);
        return false;
    }
    fault = PrintFault::kRefused;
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
    // A stopped queue takes jobs and holds them until someone resumes it: to the user
    // nothing would print while the orders counted as printed.
    ipp_attribute_t* state = ippFindAttribute(response.get(), "printer-state", IPP_TAG_ENUM);
    if (state != nullptr && ippGetInteger(state, 0) == IPP_PSTATE_STOPPED) {
        ipp_attribute_t* message = ippFindAttribute(response.get(), "printer-state-message", IPP_TAG_TEXT);
        const char* text = message != nullptr ? ippGetString(message, 0, nullptr) : nullptr;
        error = text != nullptr ? text : "";
        fault = PrintFault::kPrinterStopped;
        return false;
    }
    fault = PrintFault::kNone;
    return true;
}

int SubmitPdfJob(const std::string& destination, const std::string& pdfPath, std::int64_t size,
                 const std::string& title, const std::string& media, std::string& error, PrintFault& fault)
{
    const Connection connection(kUploadTime + std::chrono::seconds(size / kUploadBytesPerSecond));
    if (Unreachable(connection, destination, error, fault)) {
        return 0;
    }
    std::vector<std::pair<std::string, std::string>> named;
    if (!DestinationOptions(connection, destination, media, named, error, fault)) {
        return 0;
    }
    cups_option_t* options = nullptr;
    int count = 0;
    for (const auto& [name, value] : named) {
        count = cupsAddOption(name.c_str(), value.c_str(), count, &options);
    }
    const std::string queue = destination.substr(0, destination.find('/'));
    const int job = cupsCreateJob(connection.Http(), queue.c_str(), title.c_str(), count, options);
    cupsFreeOptions(count, options);
    if (job <= 0) {
        NoAnswer(connection, "the job for " + Quoted(destination), error, fault);
        return 0;
    }
    if (!UploadDocument(connection, queue, job, title, pdfPath, size)) {
        NoAnswer(connection, "the job's file for " + Quoted(destination), error, fault);
        // A job begun must not print part of a document later, once the scheduler runs.
        const Connection cancel(platform::kPrintSystemQueryTime);
        if (cancel.Http() != nullptr) {
            cupsCancelJob2(cancel.Http(), queue.c_str(), job, 0);
        }
        return 0;
    }
    fault = PrintFault::kNone;
    return job;
}

}  // namespace report::engine
