// One updater at a time in a program directory: a second one says so and ends.
#include "updater/updater_lock.h"
#include "common/update_work_files.h"
#include "platform/gbk.h"
#include "platform/message_box.h"
#include "tests/support/temp_program_directory.h"

#include <gtest/gtest.h>

namespace {

TEST(UpdaterLockTest, ASecondUpdaterSaysThatOneIsRunningAndEnds)
{
    testing_support::TempProgramDirectory program(false);
    platform::RecordingMessageBoxes boxes;
    const platform::ScopedMessageBoxes scoped(boxes);

    auto first = updater::TakeUpdaterLock();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(boxes.boxes.empty());

    EXPECT_EQ(updater::TakeUpdaterLock(), nullptr);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, platform::Utf8ToGbk("升级程序已在运行！"));
    EXPECT_EQ(boxes.boxes[0].title, platform::Utf8ToGbk("信息："));
    EXPECT_EQ(boxes.boxes[0].buttons, platform::Buttons::Ok);

    // Once the first has ended, the next one runs.
    first.reset();
    EXPECT_NE(updater::TakeUpdaterLock(), nullptr);
    EXPECT_EQ(boxes.boxes.size(), 1u);

    // Another program directory has a lock of its own.
    auto here = updater::TakeUpdaterLock();
    testing_support::TempProgramDirectory other(false);
    EXPECT_NE(updater::TakeUpdaterLock(), nullptr);
}

}  // namespace
