#pragma once
// The printing system (CUPS), reached through connections whose requests give up at a
// deadline: a scheduler that does not answer (hung, or stopped) fails them within a
// bounded time instead of holding the program for as long as it is stuck.

#include <cups/cups.h>

#include <chrono>
#include <string>
#include <vector>

namespace platform {

// A connection to the printing system's scheduler whose requests fail once limit has
// passed since it was made.
class PrintSystemConnection {
public:
    explicit PrintSystemConnection(std::chrono::milliseconds limit);
    ~PrintSystemConnection();
    PrintSystemConnection(const PrintSystemConnection&) = delete;
    PrintSystemConnection& operator=(const PrintSystemConnection&) = delete;

    // Null when the scheduler cannot be reached.
    http_t* Http() const { return http_; }
    // True once the deadline has passed: a request that failed then was not answered.
    bool TimedOut() const;

private:
    static int KeepWaiting(http_t*, void* self);

    std::chrono::steady_clock::time_point deadline_;
    http_t* http_ = nullptr;
};

// How long the scheduler may take to answer a question about its queues.
inline constexpr std::chrono::seconds kPrintSystemQueryTime{5};

// The installed printers, "queue" or "queue/instance" (UTF-8), in the printing
// system's order; none when it cannot be reached or does not answer in time.
std::vector<std::string> InstalledPrinterNames();

}  // namespace platform
