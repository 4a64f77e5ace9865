/*
 * Sends one usage beacon. StartUsageBeacon copies the version and screen mode out of the desk
 * state into a callback for the beacon thread, which ignores its integer argument; SendUsageBeacon
 * passes them on.
 */
#include "desk/launcher/usage_beacon.h"

#include "common/usage_beacon_url.h"
#include "desk/state/desk_state.h"

namespace desk::launcher {

void SendUsageBeacon(const std::string& programVer2, const common::ScreenModeRecord& screen)
{
    // A ver2 of "5.2" gives the label "MainUI_5.2_".
    common::SendConfiguredUsageBeacon("si", "MainUI_" + programVer2 + "_", screen.colourBits, screen.width,
                                      screen.height);
}

void StartUsageBeacon(const state::DeskState& state)
{
    // The thread takes copies: the state stays with the UI thread.
    common::StartUsageBeaconThread([programVer2 = state.ProgramVersion().ver2, screen = state.ScreenMode()](
                                       std::int32_t) { SendUsageBeacon(programVer2, screen); });
}

}  // namespace desk::launcher
