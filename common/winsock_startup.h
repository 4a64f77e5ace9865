#pragma once
// Start and end of the network library's global state (libcurl's global
// initialisation), once per program.
//
// Each program owns one WinsockStartup as a global object (ProgramWinsockStartup()).
// StartWinsockModule starts it before the first window; when the program ends the
// object's destruction cleans the library up, only when its own start succeeded.

#include <cstdint>
#include <functional>

namespace common {

class WinsockStartup {
public:
    WinsockStartup() = default;
    // A copy holds the same result but did not start the library, so its destruction
    // cleans nothing up.
    WinsockStartup(const WinsockStartup& other);
    WinsockStartup& operator=(const WinsockStartup&) = delete;
    ~WinsockStartup();

    // Initialises the library and stores the result (0 for success).
    void Start();
    // The result of the last Start; 0 before any.
    int32_t Result() const { return result_; }

private:
    void Finalise();

    int32_t result_ = 0;
    bool started_ = false;
};

// The program's global object.
WinsockStartup& ProgramWinsockStartup();

// Starts the global object, then runs ModuleStartupHook.
void StartWinsockModule();
// The hook after the network start; it does nothing.
void ModuleStartupHook();

// For tests: the calls that initialise (returning 0 for success) and clean up the
// library; empty functions restore libcurl's own.
void SetNetworkLibraryCalls(std::function<int32_t()> initialise, std::function<void()> cleanUp);

}  // namespace common
