/*
 * Pairs the network library's global initialisation with its clean-up through WinsockStartup,
 * whose destructor undoes a successful Start; the program's one shared instance is a
 * function-local static made on first use. Both calls go through replaceable functions guarded by
 * one mutex, so SetNetworkLibraryCalls can swap them while another thread starts or cleans up.
 */
#include "common/winsock_startup.h"

#include <curl/curl.h>
#include <mutex>

namespace common {

namespace {

std::mutex callsMutex;
std::function<int32_t()> initialiseCall;
std::function<void()> cleanUpCall;

int32_t InitialiseLibrary()
{
    std::lock_guard lock(callsMutex);
    if (initialiseCall) {
        return initialiseCall();
    }
    return static_cast<int32_t>(curl_global_init(CURL_GLOBAL_DEFAULT));
}

void CleanUpLibrary()
{
    std::lock_guard lock(callsMutex);
    if (cleanUpCall) {
        cleanUpCall();
    } else {
        curl_global_cleanup();
    }
}

}  // namespace

WinsockStartup::WinsockStartup(const WinsockStartup& other) : result_(other.result_)
{
}

WinsockStartup::~WinsockStartup()
{
    Finalise();
}

void WinsockStartup::Start()
{
    result_ = InitialiseLibrary();
    // Each successful initialisation is balanced by exactly one clean-up.
    if (result_ == 0) {
        // A second successful Start while already started releases the earlier initialisation at
        // once, so the object holds at most one.
        if (started_) {
            CleanUpLibrary();
        }
        started_ = true;
    }
}

void WinsockStartup::Finalise()
{
    if (started_) {
        CleanUpLibrary();
        started_ = false;
    }
}

WinsockStartup& ProgramWinsockStartup()
{
    // Constructed on the first call, so its destructor cleans up at program exit.
    static WinsockStartup global;
    return global;
}

void StartWinsockModule()
{
    ProgramWinsockStartup().Start();
    ModuleStartupHook();
}

void ModuleStartupHook()
{
}

void SetNetworkLibraryCalls(std::function<int32_t()> initialise, std::function<void()> cleanUp)
{
    std::lock_guard lock(callsMutex);
    initialiseCall = std::move(initialise);
    cleanUpCall = std::move(cleanUp);
}

}  // namespace common
