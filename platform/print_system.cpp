/*
 * Opens a connection to the CUPS scheduler whose waits are cut into quarter-second slices, each
 * ending in a check of one fixed deadline, and lists the installed destinations through it.
 * KeepWaiting receives the connection itself as its data pointer, so the object must stay in place
 * while requests run; its copy operations are deleted for that.
 */
#include "platform/print_system.h"

#include <sys/socket.h>

namespace platform {

namespace {

// How often a waiting request checks its deadline, in seconds.
constexpr double kWaitSlice = 0.25;

}  // namespace

PrintSystemConnection::PrintSystemConnection(std::chrono::milliseconds limit)
    : deadline_(std::chrono::steady_clock::now() + limit)
{
    http_ = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                         static_cast<int>(limit.count()), nullptr);
    if (http_ != nullptr) {
        // After each wait of kWaitSlice, CUPS calls KeepWaiting: a 1 waits another slice and a 0
        // gives the request up, so no single request outlasts the deadline by much more than a
        // slice.
        httpSetTimeout(http_, kWaitSlice, &PrintSystemConnection::KeepWaiting, this);
    }
}

PrintSystemConnection::~PrintSystemConnection()
{
    httpClose(http_);
}

bool PrintSystemConnection::TimedOut() const
{
    return std::chrono::steady_clock::now() >= deadline_;
}

int PrintSystemConnection::KeepWaiting(http_t*, void* self)
{
    return static_cast<PrintSystemConnection*>(self)->TimedOut() ? 0 : 1;
}

std::vector<std::string> InstalledPrinterNames()
{
    std::vector<std::string> names;
    const PrintSystemConnection connection(kPrintSystemQueryTime);
    if (connection.Http() == nullptr) {
        return names;
    }
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests2(connection.Http(), &dests);
    // A list made without the scheduler's answer holds only what local files name.
    for (int i = 0; i < count && !connection.TimedOut(); ++i) {
        std::string name = dests[i].name;
        if (dests[i].instance != nullptr) {
            // An instance is joined after a slash, e.g. queue "office" with instance "duplex"
            // gives "office/duplex".
            name += "/" + std::string(dests[i].instance);
        }
        names.push_back(std::move(name));
    }
    cupsFreeDests(count, dests);
    return names;
}

}  // namespace platform
