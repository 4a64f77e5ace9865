/*
 * Carries out requests to end the session through one process-wide slot: RequestSessionEnd asks
 * CurrentSessionControl, which returns whatever SetSessionControl installed or else a
 * SystemSessionControl built from DefaultSessionCommands. The system control either appends one
 * line to the file named by ORDWELL_SESSION_LOG or starts the action's argument list, adding the
 * force arguments except for log-off. RecordingSessionControl only keeps each request, in order,
 * and always reports success.
 */
#include "platform/session_control.h"

#include "platform/process.h"
#include "platform/replaceable.h"

#include <unistd.h>
#include <cstdlib>
#include <fstream>

namespace platform {
namespace {

// The real SystemSessionControl is a function-local static inside Current, so it is built on first
// use rather than at program load.
Replaceable<SessionControl, SystemSessionControl> controlInUse;

// Any value not matched falls through to "shutdown", the word also used for
// SessionAction::Shutdown.
const char* ActionWord(SessionAction action)
{
    switch (action) {
        case SessionAction::Reboot:
            return "reboot";
        case SessionAction::LogOff:
            return "logoff";
        case SessionAction::Shutdown:
            break;
    }
    return "shutdown";
}

}  // namespace

SessionCommands DefaultSessionCommands()
{
    SessionCommands commands;
    commands.shutdown = {"systemctl", "poweroff"};
    commands.reboot = {"systemctl", "reboot"};
    // An empty XDG_SESSION_ID counts as unset, so log-off then ends every session of the user by
    // numeric uid, for example terminate-user 1000.
    const char* session = std::getenv("XDG_SESSION_ID");
    if (session && *session) {
        commands.logOff = {"loginctl", "terminate-session", session};
    } else {
        commands.logOff = {"loginctl", "terminate-user", std::to_string(getuid())};
    }
    commands.forceArguments = {"--ignore-inhibitors"};
    return commands;
}

SystemSessionControl::SystemSessionControl() : commands_(DefaultSessionCommands())
{
}

SystemSessionControl::SystemSessionControl(SessionCommands commands) : commands_(std::move(commands))
{
}

bool SystemSessionControl::Request(SessionAction action, bool force)
{
    const char* log = std::getenv("ORDWELL_SESSION_LOG");
    if (log && *log) {
        // With a log file set, no command runs at all; success only means the appended line could
        // be flushed, so an unwritable path gives false.
        std::ofstream out(log, std::ios::binary | std::ios::app);
        out << ActionWord(action) << (force ? " force" : "") << "\n";
        return static_cast<bool>(out.flush());
    }
    // Copied rather than referenced, so appending the force arguments leaves commands_ unchanged
    // for later requests.
    std::vector<std::string> arguments = action == SessionAction::Reboot   ? commands_.reboot
                                         : action == SessionAction::LogOff ? commands_.logOff
                                                                           : commands_.shutdown;
    // loginctl ends a session at once and takes no such option.
    if (force && action != SessionAction::LogOff) {
        arguments.insert(arguments.end(), commands_.forceArguments.begin(), commands_.forceArguments.end());
    }
    return StartProgram(arguments, false).started;
}

SessionControl& CurrentSessionControl()
{
    return controlInUse.Current();
}

SessionControl* SetSessionControl(SessionControl* control)
{
    return controlInUse.Install(control);
}

bool RequestSessionEnd(SessionAction action, bool force)
{
    return CurrentSessionControl().Request(action, force);
}

bool RecordingSessionControl::Request(SessionAction action, bool force)
{
    requests.push_back({action, force});
    return true;
}

}  // namespace platform
