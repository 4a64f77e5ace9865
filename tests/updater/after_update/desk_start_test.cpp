// A desk start after an update: after one interrupted at any step, and after one that
// left a file it could not replace.
#include "common/report_registration.h"
#include "common/update_work_files.h"
#include "desk/app/pending_update_files.h"
#include "desk/launcher/launcher_window.h"
#include "desk/state/desk_state.h"
#include "platform/class_registry.h"
#include "platform/gbk.h"
#include "platform/message_box.h"
#include "platform/process.h"
#include "platform/registry_store.h"
#include "platform/session_control.h"
#include "report/class_ids.h"
#include "tests/updater/core/updater_fixture.h"
#include "updater/update_installation.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QProcess>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace updater_testing;
namespace fs = std::filesystem;

const std::string kRegistered = platform::Utf8ToGbk("已完成组件注册，请重新启动打印软件。");

class DeskStartAfterUpdateTest : public UpdaterTest {
protected:
    DeskStartAfterUpdateTest()
    {
        previousSession_ = platform::SetSessionControl(&session_);
        boxes_.defaultAnswer = platform::Answer::Cancel;  // the update offer is declined
        for (const char* stem : {report::kEngineLibraryStem, report::kDesignerLibraryStem}) {
            const std::string name = std::string(stem) + platform::kLibrarySuffix;
            fs::copy_file(testing_support::DistDirectory() + "/" + name, File(name));
        }
    }
    ~DeskStartAfterUpdateTest() override { platform::SetSessionControl(previousSession_); }

    // The installed version 1/92727: its files, and its report classes registered.
    void InstallVersionOne()
    {
        WriteConfig("1", "92727");
        WriteFile(File("vellumprint"), "desk-v1");
        WriteFile(File("inc/a.ini"), "old a");
        fs::remove_all(File("sub"));
        ASSERT_TRUE(common::RegisterReportEngine());
        ASSERT_TRUE(common::RegisterReportDesigner());
    }

    // The desk's start up to the end of its launcher, as the desk of this version.
    void StartDesk(const char* version2)
    {
        state_.SetProgramVersion({"1", version2});
        state_.QuitAfterLauncher = 0;
        desk::app::ApplyPendingUpdateFiles();
        desk::launcher::RunLauncher(state_);
    }

    platform::RecordingMessageBoxes boxes_;
    platform::ScopedMessageBoxes scopedBoxes_{boxes_};
    platform::RecordingProcessStarter starter_;
    platform::ScopedProcessStarter scopedStarter_{starter_};
    platform::RecordingSessionControl session_;
    platform::SessionControl* previousSession_ = nullptr;
    desk::state::DeskState state_;
};

// Runs the update in a process of its own that kills itself at its nth report; true
// when it was killed, false when the update ended first.
bool RunUpdateKilledAt(const std::string& programDirectory, int n)
{
    QProcess process;
    process.start(QCoreApplication::applicationDirPath() + "/interrupted_update",
                  {QString::fromStdString(programDirectory), QString::number(n)});
    EXPECT_TRUE(process.waitForFinished(60000));
    if (process.exitStatus() == QProcess::NormalExit) {
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        return false;
    }
    return true;
}

// The temporary files of interrupted replacements in the program directory and
// beside the registry store.
std::vector<std::string> TemporaryFiles(const std::string& programDirectory)
{
    std::vector<std::string> found;
    const auto note = [&found](const fs::directory_entry& entry) {
        if (entry.path().filename().string().starts_with(".ordwell-tmp-")) {
            found.push_back(entry.path().string());
        }
    };
    for (const auto& entry : fs::recursive_directory_iterator(programDirectory)) {
        note(entry);
    }
    const fs::path store = fs::path(platform::GbkToUtf8(platform::RegistryFilePath())).parent_path();
    for (const auto& entry : fs::directory_iterator(store)) {
        note(entry);
    }
    return found;
}

TEST_F(DeskStartAfterUpdateTest, AKillAtAnyStepOfAnUpdateLeavesADeskThatStartsCleanAndOffersTheUpdateUntilItIsWhole)
{
    // The archive names the desk by its own name, first.
    const std::string manifest = "[" + ManifestEntry("", "vellumprint", "desk-v2") + "," +
                                 ManifestEntry("inc\\\\", "a.ini", "new a") + "," +
                                 ManifestEntry("sub\\\\", "b.dat", "new b") + "]";
    InstallVersionOne();
    Publish({{"update.json", manifest}, {"vellumprint", "desk-v2"}, {"inc/a.ini", "new a"}, {"sub/b.dat", "new b"}});

    int kills = 0;
    for (int n = 1; n < 100; ++n) {
        SCOPED_TRACE("killed at report " + std::to_string(n));
        InstallVersionOne();
        const bool killed = RunUpdateKilledAt(program_.Path(), n);
        // The new desk is there only with everything else, and the pair recorded.
        if (ReadFile(File("vellumprint")) == "desk-v2") {
            EXPECT_EQ(ReadFile(File("inc/a.ini")), "new a");
            EXPECT_EQ(ReadFile(File("sub/b.dat")), "new b");
            EXPECT_EQ(InstalledPair(), "1/92728");
        }
        boxes_.boxes.clear();
        StartDesk("92727");
        EXPECT_EQ(state_.ComponentsRegistered, 0);
        for (const auto& box : boxes_.boxes) {
            EXPECT_NE(box.text, kRegistered);
        }
        EXPECT_TRUE(NoUpdateWorkFiles());
        EXPECT_EQ(TemporaryFiles(program_.Path()), std::vector<std::string>{});
        if (!killed) {
            break;
        }
        ++kills;
    }
    // Every report of the update was a kill point: download, unpacking, each file's
    // row and result, the progress after it, and the final box.
    EXPECT_GE(kills, 12);
    EXPECT_EQ(ReadFile(File("vellumprint")), "desk-v2");
    EXPECT_EQ(ReadFile(File("sub/b.dat")), "new b");
}

// What a kill in the middle of a replacement leaves (a temporary file of a writer that
// no longer runs) goes at the desk's start, wherever it is: the program directory,
// its folders, beside the registry store. Files of users stay, also those whose names
// look like temporary files, and so do the files of a writer still running.
TEST_F(DeskStartAfterUpdateTest, TheDeskStartRemovesWhatInterruptedWritesLeft)
{
    InstallVersionOne();
    const std::string store = fs::path(platform::GbkToUtf8(platform::RegistryFilePath())).parent_path().string() + "/";
    fs::create_directories(store);
    const std::string dead = "999999999";  // above any process id the system hands out
    const std::vector<std::string> leftovers = {
        File(".ordwell-tmp-" + dead + "-0"), File("inc/.ordwell-tmp-" + dead + "-3"),
        File("data/.ordwell-tmp-" + dead + "-1"), store + ".ordwell-tmp-" + dead + "-9"};
    const std::vector<std::string> kept = {File("data/orders.tmp2024-01"), File("templet/备份.wmb.tmp999999-1"),
                                           File("inc/config.ini.tmp" + dead + "-0"), File(".ordwell-tmp-1-0"),
                                           store + "registry.tmp" + dead + "-0"};
    for (const std::string& path : leftovers) {
        WriteFile(path, "half");
    }
    for (const std::string& path : kept) {
        WriteFile(path, "user");
    }
    // A download and unpacked files of an update that was killed.
    WriteFile(File("update/tmp.zip"), "partial");
    WriteFile(File("update/tmp/inc/a.ini"), "new a");

    StartDesk("92727");

    for (const std::string& path : leftovers) {
        EXPECT_FALSE(Exists(path)) << path;
    }
    for (const std::string& path : kept) {
        EXPECT_EQ(ReadFile(path), "user") << path;
    }
    EXPECT_TRUE(NoUpdateWorkFiles());
}

TEST_F(DeskStartAfterUpdateTest, TheUpdatesFilesStayWhileAnUpdaterRuns)
{
    InstallVersionOne();
    WriteFile(File("update/tmp.zip"), "downloading");
    {
        const common::UpdaterLock running;
        ASSERT_FALSE(running.HeldElsewhere());
        StartDesk("92727");
        EXPECT_EQ(ReadFile(File("update/tmp.zip")), "downloading");
    }
    StartDesk("92727");
    EXPECT_TRUE(NoUpdateWorkFiles());
}

TEST_F(DeskStartAfterUpdateTest, AFileStillNotReplaceableIsNamedAtTheDeskStartAndStaysWaiting)
{
    InstallVersionOne();
    // A folder in the file's place: no one, root included, can replace it by a file.
    fs::create_directories(File("busy.dat/inside"));
    const std::string manifest =
        "[" + ManifestEntry("", "busy.dat", "new busy") + "," + ManifestEntry("inc\\\\", "a.ini", "new a") + "]";
    Publish({{"update.json", manifest}, {"busy.dat", "new busy"}, {"inc/a.ini", "new a"}});
    RecordingView view;
    ASSERT_EQ(updater::RunUpdate(offer_, view), updater::UpdateOutcome::Done);
    ASSERT_EQ(view.rebootQuestions, 1);
    EXPECT_EQ(InstalledPair(), "1/92728");

    // The new desk starts: the file is named, and the desk goes on.
    StartDesk("92728");
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(boxes_.boxes[0].title, platform::Utf8ToGbk("信息："));
    EXPECT_EQ(boxes_.boxes[0].text,
              platform::Utf8ToGbk("以下文件未能更新，仍是旧版本：\r\nbusy.dat\r\n请排除原因后重新运行升级程序。"));
    EXPECT_EQ(boxes_.boxes[0].buttons, platform::Buttons::Ok);
    EXPECT_EQ(state_.QuitAfterLauncher, 0);
    EXPECT_EQ(ReadFile(File("inc/a.ini")), "new a");
    // Its new content waits where the update unpacked it; the download is gone.
    EXPECT_EQ(ReadFile(File("update/tmp/busy.dat")), "new busy");
    EXPECT_FALSE(Exists(File("update/tmp.zip")));

    // Once the cause is gone, the next start replaces it without a word.
    fs::remove_all(File("busy.dat"));
    StartDesk("92728");
    EXPECT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(ReadFile(File("busy.dat")), "new busy");
    EXPECT_TRUE(NoUpdateWorkFiles());
}

}  // namespace
