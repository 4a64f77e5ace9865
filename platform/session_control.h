#pragma once
// Ending the session: shut down, reboot or log off, optionally forced.
//
// Requests go through the current SessionControl. The real one runs a configured
// command from an argument list; when the environment variable ORDWELL_SESSION_LOG
// names a file it only appends the request to that file ("shutdown", "reboot" or
// "logoff", then " force" when forced, one line each), so that tests of whole
// programs never end a real session. Test processes install a
// RecordingSessionControl before any test runs.

#include <string>
#include <vector>

namespace platform {

enum class SessionAction { Shutdown, Reboot, LogOff };

class SessionControl {
public:
    virtual ~SessionControl() = default;
    // True when the request was passed on (the command started, or was logged).
    virtual bool Request(SessionAction action, bool force) = 0;
};

// The commands of the real implementation: arguments per action, plus the arguments
// appended when the request is forced.
struct SessionCommands {
    std::vector<std::string> shutdown;
    std::vector<std::string> reboot;
    std::vector<std::string> logOff;
    std::vector<std::string> forceArguments;
};

// systemctl poweroff / systemctl reboot; loginctl terminate-session of the current
// session ($XDG_SESSION_ID), or terminate-user of the current user without one;
// forced: --ignore-inhibitors for systemctl (log-off is always immediate).
SessionCommands DefaultSessionCommands();

class SystemSessionControl : public SessionControl {
public:
    SystemSessionControl();
    explicit SystemSessionControl(SessionCommands commands);
    bool Request(SessionAction action, bool force) override;

private:
    SessionCommands commands_;
};

// The control in use; a SystemSessionControl unless SetSessionControl installed
// another.
SessionControl& CurrentSessionControl();
// Installs a control for the whole process (not owned; nullptr restores the real one)
// and returns the one installed before (nullptr for the real one).
SessionControl* SetSessionControl(SessionControl* control);

// Requests through the current control.
bool RequestSessionEnd(SessionAction action, bool force);

// Test double: records every request and does nothing else.
class RecordingSessionControl : public SessionControl {
public:
    struct Entry {
        SessionAction action;
        bool force;
    };

    bool Request(SessionAction action, bool force) override;

    std::vector<Entry> requests;
};

}  // namespace platform
