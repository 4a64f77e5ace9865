/*
 * Checks the usage beacon against the fixture's local HTTP server, which `Config` names as beacon
 * host. A direct call to `SendUsageBeacon` must produce exactly one GET with a fixed query shape.
 * The same call must send nothing when the host or the site id is empty or absent. A full
 * `MainWindow` start must send one beacon only when the launcher lets the start go on, and none
 * when the launcher ends it.
 */
#include "common/system_routines.h"
#include "desk/app/main_window.h"
#include "desk/launcher/usage_beacon.h"
#include "desk/state/desk_state.h"
#include "platform/skin.h"
#include "tests/desk/launcher/launcher_fixture.h"

#include <gtest/gtest.h>
#include <QDateTime>
#include <regex>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Keeps only the beacon requests, dropping update-description fetches to the same server; `rfind`
// with position 0 is a prefix test.
std::vector<testing_support::RecordedRequest> BeaconRequests(const testing_support::LocalHttpServer& server)
{
    std::vector<testing_support::RecordedRequest> beacons;
    for (const auto& request : server.Requests()) {
        if (request.target.rfind("/hm.gif?", 0) == 0) {
            beacons.push_back(request);
        }
    }
    return beacons;
}

using BeaconTest = LauncherTest;

// `Config("")` leaves the update server empty, so the beacon is the only request expected.
TEST_F(BeaconTest, OneGetWithTheTenFieldsInOrder)
{
    WriteConfig(Config(""));
    // In the expected query, `cl=32-bit` and `ds=1920x1080` come from this screen mode, and
    // `u=MainUI_92727_` from the ver2 the fixture sets.
    state_.SetScreenMode({32, 1920, 1080, 60});

    // Timestamps taken around the call bound the `lt` field, which is captured by the regex below;
    // `rnd` must be ten digits beginning with 1.
    const int64_t before = common::UnixTime(QDateTime::currentDateTime());
    desk::launcher::SendUsageBeacon(state_.ProgramVersion().ver2, state_.ScreenMode());
    const int64_t after = common::UnixTime(QDateTime::currentDateTime());

    const auto requests = server_.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    const std::regex shape(
        std::string("/hm\\.gif\\?si=") + kSiteId +
        "&et=0&nv=0&st=4&lt=(\\d+)&v=wap-0-0\\.2&rnd=1\\d{9}&u=MainUI_92727_&cl=32-bit&ds=1920x1080");
    std::smatch match;
    ASSERT_TRUE(std::regex_match(requests[0].target, match, shape)) << requests[0].target;
    const int64_t lt = std::stoll(match[1]);
    EXPECT_GE(lt, before);
    EXPECT_LE(lt, after);
}

// Four configs: an empty host, an empty si, no si line, and no beacon entries at all; none of them
// may reach the server.
TEST_F(BeaconTest, NothingIsSentWithoutHostOrSiteId)
{
    const std::string host = server_.BaseUrl();
    for (const std::string& beacon :
         {"host=\r\nsi=" + std::string(kSiteId), "host=" + host + "\r\nsi=", "host=" + host, std::string()}) {
        WriteConfig("[update]\r\nserver=\r\n[beacon]\r\n" + beacon + "\r\n");
        desk::launcher::SendUsageBeacon(state_.ProgramVersion().ver2, state_.ScreenMode());
    }
    EXPECT_TRUE(server_.Requests().empty());
}

// A whole start of the desk: one beacon when the start gets past the launcher, none
// when the launcher ends the desk.
TEST_F(BeaconTest, OneBeaconPerStartThatReachesTheEnd)
{
    struct Start {
        const char* what;
        bool engine;
        bool offerUpdate;
        bool skinStarts;
        size_t beacons;
    };
    const Start starts[] = {
        {"plain start", true, false, true, 1},
        {"components registered, restart asked", false, false, true, 0},
        {"updater started", true, true, true, 0},
        {"skin engine fails", true, false, false, 0},
    };
    // The served ver2 is higher than the installed 92727, so a start with an update server
    // configured finds an offer.
    server_.Serve("/update_ordwell.xml", {200, "<ver1>1</ver1><ver2>99999</ver2>", {}, {}});
    for (const Start& start : starts) {
        components_.engine = start.engine;
        platform::SetSkinEngineAvailable(start.skinStarts);
        // Only `offerUpdate` starts name an update server, so only they fetch the description.
        WriteConfig(Config(start.offerUpdate ? server_.BaseUrl() : ""));
        const size_t before = BeaconRequests(server_).size();
        const size_t requestsBefore = server_.Requests().size();

        desk::app::MainWindow window;
        window.State().SetComponents(&components_);
        window.OnCreated();

        // The expected request count is the beacons plus the one description fetch of an update
        // start.
        server_.WaitForRequests(requestsBefore + start.beacons + (start.offerUpdate ? 1 : 0), 5s);
        // Time for a stray second beacon to arrive.
        std::this_thread::sleep_for(300ms);
        EXPECT_EQ(BeaconRequests(server_).size() - before, start.beacons) << start.what;
    }
    // Restores the skin engine for the tests that run after this one.
    platform::SetSkinEngineAvailable(true);
}

}  // namespace
