#pragma once
// Print queues of the printing system (CUPS), reached through libcups: whether a
// queue takes jobs, and handing it a finished PDF file as one job. Qt's printing
// hands its job over without reporting a refusal, so the job's fate is asked here.
// Every request is bounded in time: a scheduler that does not answer fails it with
// PrintFault::kNoResponse instead of holding the caller.

#include "report/report.h"

#include <cstdint>
#include <string>

namespace report::engine {

// True when the queue (UTF-8 name) exists, accepts jobs and is not stopped. Otherwise
// false, with fault and error: kPrinterStopped with error the queue's state message
// ("" when it has none), kNoResponse when the scheduler did not answer within a few
// seconds, kRefused otherwise (error says why).
bool QueueTakesJobs(const std::string& queue, std::string& error, PrintFault& fault);

// Hands the PDF file of size bytes to the destination ("queue" or "queue/instance",
// UTF-8) as one job with that title, with the destination's own options (what
// lpoptions set for it: copies, media, ...) and, where they name no paper, the media
// given ("Custom.230x127mm"). The upload may take longer the larger the file. The
// job id CUPS gave, or 0 with error and fault set when the job was not taken (a job
// begun is then cancelled).
int SubmitPdfJob(const std::string& destination, const std::string& pdfPath, std::int64_t size,
                 const std::string& title, const std::string& media, std::string& error, PrintFault& fault);

}  // namespace report::engine
