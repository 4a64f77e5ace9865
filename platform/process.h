#pragma once
// Processes: starting a program from an argument list (never through a shell), the
// list of running processes with their executable paths (from /proc), ending a
// process.
//
// Starts go through the current ProcessStarter: the real one runs the program; tests
// install a RecordingProcessStarter, which records the start and runs nothing.

#include "platform/replaceable.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct StartResult {
    bool started = false;  // the program was found and began running
    int exitCode = -1;     // with waiting: its exit code (-1 when it ended by a signal)
};

using ProgramEnded = std::function<void(const StartResult&)>;

class ProcessStarter {
public:
    virtual ~ProcessStarter() = default;
    // arguments[0] is the program (a path, or a name looked up in PATH), the rest its
    // arguments, each passed as one argument as it stands. All texts GBK (converted to
    // the file system's UTF-8). Without waiting the call returns once the program has
    // started, and the process is not a child left to reap; with waiting it returns
    // when the program has ended.
    virtual StartResult Start(const std::vector<std::string>& arguments, bool wait) = 0;
    // Starts without waiting and calls ended with the result once the program has
    // ended (started false, at once, when it could not be run). ended runs in the Qt
    // event loop; without one, or where the system cannot watch the program, it is not
    // called. A program still running when this program ends goes on running.
    virtual void StartWatched(const std::vector<std::string>& arguments, ProgramEnded ended) = 0;
};

class RealProcessStarter : public ProcessStarter {
public:
    StartResult Start(const std::vector<std::string>& arguments, bool wait) override;
    void StartWatched(const std::vector<std::string>& arguments, ProgramEnded ended) override;
};

// The starter in use; the real one unless SetProcessStarter installed another.
ProcessStarter& CurrentProcessStarter();
// Installs a starter for the whole process (not owned; nullptr restores the real one)
// and returns the one installed before (nullptr for the real one).
ProcessStarter* SetProcessStarter(ProcessStarter* starter);

// Starts through the current starter. An empty list starts nothing.
StartResult StartProgram(const std::vector<std::string>& arguments, bool wait = false);
// Starts through the current starter, watched (ProcessStarter::StartWatched). An empty
// list starts nothing and reports that.
void StartProgramWatched(const std::vector<std::string>& arguments, ProgramEnded ended);

// Test double: records each start and answers with `result`; a watched start is
// answered at once.
class RecordingProcessStarter : public ProcessStarter {
public:
    struct StartRecord {
        std::vector<std::string> arguments;
        bool wait;
    };

    StartResult Start(const std::vector<std::string>& arguments, bool wait) override;
    void StartWatched(const std::vector<std::string>& arguments, ProgramEnded ended) override;

    std::vector<StartRecord> starts;
    StartResult result{true, 0};
};

// Installs a starter for the lifetime of the guard, restoring the previous one after.
using ScopedProcessStarter = ScopedReplacement<ProcessStarter, SetProcessStarter>;

struct ProcessRecord {
    int id = 0;
    std::string executablePath;  // GBK, absolute; empty when it cannot be read
};

// The id of this process.
int CurrentProcessId();

// The running processes whose executable path can be read (processes of other users
// are usually left out, as /proc does not show their executables).
std::vector<ProcessRecord> ListProcesses();

// The absolute path (GBK) of the process's executable, or an empty text. A path whose
// file was replaced or deleted while running is given without the " (deleted)" mark.
std::string ProcessExecutablePath(int processId);

// Whether a process of that id exists (of any user); false for an id of 0 or below.
bool ProcessRunning(int processId);

// Ends the process at once (SIGKILL). False for an id of 0 or below (which would
// address process groups) and when the signal cannot be sent.
bool TerminateProcess(int processId);

}  // namespace platform
