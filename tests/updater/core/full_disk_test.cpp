// Updates on a small disk of the test's own (a tmpfs): a full disk or a read-only
// program directory ends the update with a row that says so, changes nothing and
// leaves the disk as free as it was. Skipped where no tmpfs can be mounted.
#include "platform/gbk.h"
#include "platform/message_box.h"
#include "tests/support/scratch_mount.h"
#include "tests/updater/core/updater_fixture.h"
#include "updater/update_installation.h"
#include "updater/updater_lock.h"

#include <gtest/gtest.h>
#include <memory>
#include <random>

namespace {

using namespace updater_testing;

const std::string kNoSpace = platform::Utf8ToGbk("磁盘空间不足，升级未完成！");
const std::string kNotWritable = platform::Utf8ToGbk("程序目录无法写入，升级未完成！");

constexpr unsigned long long kMiB = 1024 * 1024;

std::string RandomBytes(std::size_t size)
{
    std::mt19937 random(7);
    std::string bytes(size, '\0');
    for (char& byte : bytes) {
        byte = static_cast<char>(random());
    }
    return bytes;
}

class FullDiskTest : public UpdaterTest {
protected:
    void SetUp() override
    {
        if (!disk_.Mounted()) {
            GTEST_SKIP() << disk_.Why();
        }
        MoveProgramDirectory(disk_.Path());
        WriteConfig("1", "92727");
        WriteFile(File("vellumprint"), "desk-v1");
        WriteFile(File("inc/a.ini"), "old a");
    }

    testing_support::ScratchMount disk_{4 * kMiB};
    RecordingView view_;
};

TEST_F(FullDiskTest, AnUpdateThatDoesNotFitSaysSoAndLeavesTheDiskAsItWas)
{
    // The new desk comes first in the manifest; it is put in place last.
    const auto manifestOf = [](const std::string& name, const std::string& bytes) {
        return "[" + ManifestEntry("", "vellumprint", "desk-v2") + "," + ManifestEntry("", name, bytes) + "," +
               ManifestEntry("inc\\\\", "a.ini", "new a") + "]";
    };
    const std::string zeros(static_cast<std::size_t>(2.5 * kMiB), '\0');  // a small archive
    const std::string noise = RandomBytes(5 * kMiB);                      // an archive beyond the disk
    const auto plenty = [](const std::string&) { return std::optional<unsigned long long>(1ULL << 40); };
    struct Case {
        const char* what;
        std::string name;
        std::string bytes;
        bool freeSpaceTold;  // false: the free-space query claims plenty of room
    };
    const Case cases[] = {
        {"its files and their installation", "big.bin", zeros, true},
        {"its download", "noise.bin", noise, true},
        {"its installation", "big.bin", zeros, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        view_ = RecordingView();
        Publish({{"update.json", manifestOf(c.name, c.bytes)},
                 {"vellumprint", "desk-v2"},
                 {c.name, c.bytes},
                 {"inc/a.ini", "new a"}});
        const unsigned long long freeBefore = disk_.FreeBytes();
        updater::UpdateLimits limits;
        if (!c.freeSpaceTold) {
            limits.freeSpace = plenty;
        }

        EXPECT_EQ(updater::RunUpdate(offer_, view_, limits), updater::UpdateOutcome::NoSpace);
        ASSERT_FALSE(view_.rows.empty());
        EXPECT_EQ(view_.rows.back().info, kNoSpace);
        EXPECT_EQ(view_.doneBoxes, 0);
        EXPECT_FALSE(Exists(File(c.name)));
        EXPECT_EQ(ReadFile(File("inc/a.ini")), "old a");
        EXPECT_EQ(ReadFile(File("vellumprint")), "desk-v1");
        EXPECT_EQ(InstalledPair(), "1/92727");
        EXPECT_TRUE(NoUpdateWorkFiles());
        EXPECT_EQ(disk_.FreeBytes(), freeBefore);
    }
}

TEST_F(FullDiskTest, AReadOnlyProgramDirectoryIsNamedAsTheCause)
{
    Publish({{"update.json", "[" + ManifestEntry("inc\\\\", "a.ini", "new a") + "]"}, {"inc/a.ini", "new a"}});
    if (!disk_.MakeReadOnly()) {
        GTEST_SKIP() << disk_.Why();
    }
    // No lock file can be made there, yet no other updater runs.
    platform::RecordingMessageBoxes boxes;
    const platform::ScopedMessageBoxes scopedBoxes(boxes);
    EXPECT_NE(updater::TakeUpdaterLock(), nullptr);
    EXPECT_TRUE(boxes.boxes.empty());

    EXPECT_EQ(updater::RunUpdate(offer_, view_), updater::UpdateOutcome::NotWritable);
    ASSERT_EQ(view_.rows.size(), 1u);
    EXPECT_EQ(view_.rows[0].info, kNotWritable);
    EXPECT_EQ(ReadFile(File("inc/a.ini")), "old a");
    EXPECT_EQ(server_.Requests().size(), 1u);  // the description only, no download
}

}  // namespace
