#include "desk/usage_beacon.h"

#include "common/http_client.h"
#include "common/paths.h"
#include "common/system_routines.h"
#include "desk/desk_globals.h"
#include "desk/start_sequence.h"
#include "platform/ini_file.h"

#include <QDateTime>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>

namespace {

// Beacons in flight. Nothing waits for a beacon while the desk runs, but the process
// must not tear the network library down under one: at exit, running beacons are
// abandoned and waited for.
class BeaconFlights {
public:
    ~BeaconFlights()
    {
        abandon_ = true;
        std::unique_lock lock(mutex_);
        landed_.wait(lock, [this] { return running_ == 0; });
    }

    void Begin()
    {
        std::lock_guard lock(mutex_);
        ++running_;
    }

    void End()
    {
        std::lock_guard lock(mutex_);
        --running_;
        landed_.notify_all();
    }

    const std::atomic<bool>* Abandon() const { return &abandon_; }

private:
    std::atomic<bool> abandon_ = false;
    std::mutex mutex_;
    std::condition_variable landed_;
    int running_ = 0;
};

BeaconFlights& Flights()
{
    static BeaconFlights flights;
    return flights;
}

}  // namespace

void SendUsageBeacon()
{
    const std::string config = ProgramFile("inc\\config.ini");
    std::string host = platform::ReadIniText(config, "beacon", "host");
    const std::string siteId = platform::ReadIniText(config, "beacon", "si");
    while (!host.empty() && host.back() == '/') {
        host.pop_back();
    }
    if (host.empty() || siteId.empty()) {
        return;
    }
    // The values go in as they stand, without URL encoding, as the service reads them.
    const desk::ScreenModeRecord& screen = desk::ScreenMode;
    HttpRequest request;
    request.url = host + "/hm.gif?si=" + siteId + "&et=0&nv=0&st=4&lt=" +
                  std::to_string(UnixTime(QDateTime::currentDateTime())) + "&v=wap-0-0.2&rnd=1" + RandomText(9, 1) +
                  "&u=MainUI_" + desk::ProgramVer2 + "_&cl=" + std::to_string(screen.colourBits) +
                  "-bit&ds=" + std::to_string(screen.width) + "x" + std::to_string(screen.height);
    request.connectTimeout = std::chrono::seconds(5);
    request.totalTimeout = std::chrono::seconds(10);
    request.abandon = Flights().Abandon();
    HttpPerform(request);
}

void UsageBeaconThread(std::int32_t)
{
    SendUsageBeacon();
}

void StartUsageBeacon()
{
    BeaconFlights& flights = Flights();
    flights.Begin();
    const auto entry = [&flights](std::int32_t parameter) {
        UsageBeaconThread(parameter);
        flights.End();
    };
    if (!StartThread(entry, 0)) {
        flights.End();
    }
}
