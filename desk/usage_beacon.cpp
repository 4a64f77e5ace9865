#include "desk/usage_beacon.h"

#include "common/paths.h"
#include "common/usage_beacon_url.h"
#include "desk/desk_globals.h"
#include "desk/start_sequence.h"
#include "platform/ini_file.h"

#include <string>

void SendUsageBeacon()
{
    const std::string config = ProgramFile("inc\\config.ini");
    const desk::ScreenModeRecord& screen = desk::ScreenMode;
    UsageBeaconFields fields = CurrentUsageBeaconFields();
    fields.siteId = platform::ReadIniText(config, "beacon", "si");
    fields.userText = "MainUI_" + desk::ProgramVer2 + "_";
    fields.colourBits = screen.colourBits;
    fields.width = screen.width;
    fields.height = screen.height;
    SendUsageBeaconRequest(UsageBeaconUrl(platform::ReadIniText(config, "beacon", "host"), fields));
}

void UsageBeaconThread(std::int32_t)
{
    SendUsageBeacon();
}

void StartUsageBeacon()
{
    StartUsageBeaconThread(UsageBeaconThread, 0);
}
