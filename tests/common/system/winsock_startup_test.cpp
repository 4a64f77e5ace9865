// The network start-up object: one clean-up for each successful start, none else.
#include "common/winsock_startup.h"

#include <gtest/gtest.h>

namespace {

// The fixture replaces the network start and clean-up calls with counters; initResult sets what
// each start returns.
class WinsockStartupTest : public testing::Test {
protected:
    void SetUp() override
    {
        common::SetNetworkLibraryCalls(
            [this] {
                ++initialised;
                return initResult;
            },
            [this] { ++cleanedUp; });
    }
    // Clearing the calls keeps later tests from reaching this fixture's counters after it is gone.
    void TearDown() override { common::SetNetworkLibraryCalls({}, {}); }

    int32_t initResult = 0;
    int initialised = 0;
    int cleanedUp = 0;
};

TEST_F(WinsockStartupTest, CleansUpOnlyAfterASuccessfulStart)
{
    {
        common::WinsockStartup neverStarted;
        EXPECT_EQ(neverStarted.Result(), 0);
    }
    EXPECT_EQ(cleanedUp, 0);
    {
        common::WinsockStartup started;
        started.Start();
        EXPECT_EQ(started.Result(), 0);
        EXPECT_EQ(initialised, 1);
    }
    EXPECT_EQ(cleanedUp, 1);

    // A non-zero start result is a failure, so destroying that object must not clean up.
    initResult = 2;
    {
        common::WinsockStartup failed;
        failed.Start();
        EXPECT_EQ(failed.Result(), 2);
    }
    EXPECT_EQ(cleanedUp, 1);
}

TEST_F(WinsockStartupTest, CopiesAndRestartsStayBalanced)
{
    {
        common::WinsockStartup started;
        started.Start();
        started.Start();
        const common::WinsockStartup copy(started);
        EXPECT_EQ(copy.Result(), 0);
    }
    // Two starts and a copy end with two clean-ups, matching the two successful starts.
    EXPECT_EQ(initialised, 2);
    EXPECT_EQ(cleanedUp, 2);
}

TEST_F(WinsockStartupTest, ModuleStartStartsTheProgramObject)
{
    common::StartWinsockModule();
    EXPECT_EQ(initialised, 1);
    EXPECT_EQ(common::ProgramWinsockStartup().Result(), 0);
}

}  // namespace
