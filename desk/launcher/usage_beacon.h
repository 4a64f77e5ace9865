#pragma once
// The usage beacon: one GET of the analytics service's image "/hm.gif" per desk start,
// carrying the time, a random number, the version and the screen mode. The service is
// [beacon] host of "inc\config.ini" and the site id [beacon] si; without both nothing
// is sent. The answer is never used and failures are ignored.

#include "common/system_routines.h"

#include <string>

namespace desk::state {
class DeskState;
}  // namespace desk::state

namespace desk::launcher {

// Starts the thread that sends one usage beacon.
void StartUsageBeacon(const state::DeskState& state);

// Builds the beacon's URL from the desk's version and the screen mode and sends it, on
// the calling thread.
void SendUsageBeacon(const std::string& programVer2, const common::ScreenModeRecord& screen);

}  // namespace desk::launcher
