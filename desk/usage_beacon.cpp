/*
 * Sends one usage beacon tagged with the program version and the screen's colour depth and size,
 * on a thread that StartUsageBeacon starts.
 */
#include "desk/usage_beacon.h"

#include "common/usage_beacon_url.h"
#include "desk/desk_globals.h"
#include "desk/start_sequence.h"

void SendUsageBeacon()
{
    const ScreenModeRecord& screen = desk::ScreenMode;
    SendConfiguredUsageBeacon("si", "MainUI_" + desk::ProgramVer2 + "_", screen.colourBits, screen.width,
                              screen.height);
}

void UsageBeaconThread(std::int32_t)
{
    SendUsageBeacon();
}

void StartUsageBeacon()
{
    StartUsageBeaconThread(UsageBeaconThread, 0);
}
