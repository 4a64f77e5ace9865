// The network start-up object: one clean-up for each successful start, none else.
#include "common/winsock_startup.h"

#include <gtest/gtest.h>

namespace {

class WinsockStartupTest : public testing::Test {
protected:
    void SetUp() override
    {
        SetNetworkLibraryCalls([this] { ++initialised; return initResult; }, [this] { ++cleanedUp; });
    }
    void TearDown() override { SetNetworkLibraryCalls({}, {}); }

    int32_t initResult = 0;
    int initialised = 0;
    int cleanedUp = 0;
};

TEST_F(WinsockStartupTest, CleansUpOnlyAfterASuccessfulStart)
{
    {
        WinsockStartup neverStarted;
        EXPECT_EQ(neverStarted.Result(), 0);
    }
    EXPECT_EQ(cleanedUp, 0);
    {
        WinsockStartup started;
        started.Start();
        EXPECT_EQ(started.Result(), 0);
        EXPECT_EQ(initialised, 1);
    }
    EXPECT_EQ(cleanedUp, 1);

    initResult = 2;
    {
        WinsockStartup failed;
        failed.Start();
        EXPECT_EQ(failed.Result(), 2);
    }
    EXPECT_EQ(cleanedUp, 1);
}

TEST_F(WinsockStartupTest, CopiesAndRestartsStayBalanced)
{
    {
        WinsockStartup started;
        started.Start();
        started.Start();
        const WinsockStartup copy(started);
        EXPECT_EQ(copy.Result(), 0);
    }
    EXPECT_EQ(initialised, 2);
    EXPECT_EQ(cleanedUp, 2);
}

TEST_F(WinsockStartupTest, ModuleStartStartsTheProgramObject)
{
    StartWinsockModule();
    EXPECT_EQ(initialised, 1);
    EXPECT_EQ(ProgramWinsockStartup().Result(), 0);
}

}  // namespace
