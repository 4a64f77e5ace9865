#include "desk/launcher/usage_beacon.h"

#include "common/usage_beacon_url.h"
#include "desk/state/desk_state.h"

void SendUsageBeacon(const std::string& programVer2, const ScreenModeRecord& screen)
{
    SendConfiguredUsageBeacon("si", "MainUI_" + programVer2 + "_", screen.colourBits, screen.width, screen.height);
}

void StartUsageBeacon(const desk::DeskState& state)
{
    // The thread takes copies: the state stays with the UI thread.
    StartUsageBeaconThread([programVer2 = state.ProgramVer2, screen = state.ScreenMode](std::int32_t) {
        SendUsageBeacon(programVer2, screen);
    });
}
