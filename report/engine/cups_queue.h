#pragma once
// Print queues of the printing system (CUPS), reached through libcups: whether a
// queue takes jobs, and handing it a finished PDF file as one job. Qt's printing
// hands its job over without reporting a refusal, so the job's fate is asked here.

#include <string>

namespace report::engine {

// True when the queue (UTF-8 name) exists and accepts jobs; otherwise false, with
// error saying which of these failed or that the printing system cannot be reached.
bool QueueAcceptsJobs(const std::string& queue, std::string& error);

// Hands the PDF file to the queue as one job with that title (UTF-8), printed on
// paper of the given media name ("Custom.230x127mm"). The job id CUPS gave, or 0
// with error set when the job was not taken.
int SubmitPdfJob(const std::string& queue, const std::string& pdfPath, const std::string& title,
                 const std::string& media, std::string& error);

}  // namespace report::engine
