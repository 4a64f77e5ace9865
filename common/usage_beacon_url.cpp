/*
 * Builds the beacon URL from config values, the current time and random digits, sends it, and runs
 * beacon threads under a process-wide count. A thread from StartUsageBeaconThread stays counted in
 * BeaconFlights until its entry returns. Every request from SendUsageBeaconRequest carries the
 * shared abandon flag. At static destruction the flag is raised and exit waits until the count is
 * zero.
 */
#include "common/usage_beacon_url.h"

#include "common/http_client.h"
#include "common/paths.h"
#include "common/system_routines.h"
#include "platform/ini_file.h"

#include <QDateTime>
#include <atomic>
#include <condition_variable>
#include <mutex>

namespace common {

namespace {

// Beacons in flight. Nothing waits for a beacon while a program runs, but the process
// must not tear the network library down under one: at exit, running beacons are
// abandoned and waited for.
class BeaconFlights {
public:
    ~BeaconFlights()
    {
        // Set before taking the mutex and waiting, so requests still running can see the flag,
        // stop early and let their threads call End.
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
        // Called while holding the mutex, so the destructor's wait cannot miss the last decrement.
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
    // A function-local static is built on first use and destroyed at exit, which is when its
    // destructor abandons and waits for beacons.
    static BeaconFlights flights;
    return flights;
}

// The current time and nine random digits filled in.
UsageBeaconFields CurrentUsageBeaconFields()
{
    UsageBeaconFields fields;
    fields.unixTime = UnixTime(QDateTime::currentDateTime());
    fields.randomDigits = RandomText(9, 1);
    return fields;
}

}  // namespace

std::string UsageBeaconUrl(std::string host, const UsageBeaconFields& fields)
{
    while (!host.empty() && host.back() == '/') {
        host.pop_back();
    }
    if (host.empty() || fields.siteId.empty()) {
        return "";
    }
    // The values go in as they stand, without URL encoding, as the service reads them.
    return host + "/hm.gif?si=" + fields.siteId + "&et=0&nv=0&st=4&lt=" + std::to_string(fields.unixTime) +
           "&v=wap-0-0.2&rnd=1" + fields.randomDigits + "&u=" + fields.userText +
           "&cl=" + std::to_string(fields.colourBits) + "-bit&ds=" + std::to_string(fields.width) + "x" +
           std::to_string(fields.height);
}

void SendUsageBeaconRequest(const std::string& url)
{
    if (url.empty()) {
        return;
    }
    HttpRequest request;
    request.url = url;
    request.connectTimeout = std::chrono::seconds(5);
    request.totalTimeout = std::chrono::seconds(10);
    // Points at the static instance's flag, which lives until the process exits.
    request.abandon = Flights().Abandon();
    HttpPerform(request);
}

std::string ConfiguredUsageBeaconUrl(const std::string& siteIdKey, const std::string& userText, int colourBits,
                                     int width, int height)
{
    const std::string config = ProgramFile("inc\\config.ini");
    UsageBeaconFields fields = CurrentUsageBeaconFields();
    fields.siteId = platform::ReadIniText(config, "beacon", siteIdKey);
    fields.userText = userText;
    fields.colourBits = colourBits;
    fields.width = width;
    fields.height = height;
    return UsageBeaconUrl(platform::ReadIniText(config, "beacon", "host"), fields);
}

void SendConfiguredUsageBeacon(const std::string& siteIdKey, const std::string& userText, int colourBits, int width,
                               int height)
{
    SendUsageBeaconRequest(ConfiguredUsageBeaconUrl(siteIdKey, userText, colourBits, width, height));
}

bool StartUsageBeaconThread(const std::function<void(std::int32_t)>& entry, std::int32_t parameter)
{
    BeaconFlights& flights = Flights();
    // Counted before the thread exists, so exit cannot finish waiting in the gap before the thread
    // starts.
    flights.Begin();
    // entry is copied because the caller's function may be gone when the thread runs; flights is
    // the static instance, so the reference stays valid.
    const auto counted = [&flights, entry](std::int32_t value) {
        entry(value);
        flights.End();
    };
    if (!StartThread(counted, parameter)) {
        // The thread never started, so the count taken by Begin is undone here.
        flights.End();
        return false;
    }
    return true;
}

}  // namespace common
