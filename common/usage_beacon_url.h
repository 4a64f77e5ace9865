#pragma once
// The usage beacons of the desk and the updater: one GET of the analytics service's
// image "/hm.gif" carrying a site id, the time, a random number, a user field and the
// screen mode. The answer is never used and failures are ignored.

#include <cstdint>
#include <functional>
#include <string>

namespace common {

struct UsageBeaconFields {
    std::string siteId;
    std::int64_t unixTime = 0;  // seconds since 1970-01-01 08:00:00
    std::string randomDigits;   // nine decimal digits
    std::string userText;       // e.g. "MainUI_92727_"
    int colourBits = 0;
    int width = 0;
    int height = 0;
};

// host + "/hm.gif?si=...&et=0&nv=0&st=4&lt=...&v=wap-0-0.2&rnd=1...&u=...&cl=..-bit&ds=WxH",
// the values as they stand; "" when host (trailing "/" removed) or siteId is empty.
std::string UsageBeaconUrl(std::string host, const UsageBeaconFields& fields);

// The beacon URL of "inc\config.ini" [beacon] host with the site id of [beacon]
// siteIdKey, the current time and random digits; "" when host or site id is empty.
std::string ConfiguredUsageBeaconUrl(const std::string& siteIdKey, const std::string& userText, int colourBits,
                                     int width, int height);

// ConfiguredUsageBeaconUrl sent on the calling thread (nothing when it is "").
void SendConfiguredUsageBeacon(const std::string& siteIdKey, const std::string& userText, int colourBits, int width,
                               int height);

// Sends the GET on the calling thread with short time-outs; abandoned when the
// process exits. Nothing for an empty url.
void SendUsageBeaconRequest(const std::string& url);

// Starts entry(parameter) on a detached thread counted as a beacon in flight; at exit,
// beacons in flight are abandoned and waited for. False when no thread was started.
bool StartUsageBeaconThread(const std::function<void(std::int32_t)>& entry, std::int32_t parameter = 0);

}  // namespace common
