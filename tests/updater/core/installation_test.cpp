#include "common/pending_replacements.h"
#include "common/report_registration.h"
#include "platform/class_registry.h"
#include "platform/gbk.h"
#include "platform/ini_file.h"
#include "platform/native_path.h"
#include "platform/process.h"
#include "platform/session_control.h"
#include "report/class_ids.h"
#include "tests/updater/core/updater_fixture.h"
#include "updater/update_installation.h"
#include "updater/updater_http.h"
#include "updater/version_check.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <thread>

namespace {

using namespace std::chrono_literals;
using namespace updater_testing;
namespace fs = std::filesystem;

const std::string kDownloadFailed = platform::Utf8ToGbk("阿里云服务器文件下载失败，请打开网站主页下载！");
const std::string kDownloadOk = platform::Utf8ToGbk("阿里云服务器文件下载成功！");
const std::string kArchiveInvalid = platform::Utf8ToGbk("升级文件错误，请稍后再试 或者 从网站下载最新安装包！");
const std::string kReplaced = platform::Utf8ToGbk("更新成功！");
const std::string kIdentical = platform::Utf8ToGbk("文件相同，无需更新！");
const std::string kScheduled = platform::Utf8ToGbk("需要重启更新文件！");

class InstallationTest : public UpdaterTest {
protected:
    InstallationTest()
    {
        WriteConfig("1", "92727", "[bulkprint]\r\nkeep=yes\r\n");
        WriteFile(File("vellumprint"), "desk-v1");
        fs::permissions(File("vellumprint"), fs::perms(0755));
        WriteFile(File("inc/a.ini"), "old a");
    }

    RecordingView view_;
};

TEST(ManifestPathTest, OnlyPathsInsideTheProgramDirectory)
{
    const std::string gbkName = platform::Utf8ToGbk("淺籠.txt");  // trail bytes 0x5C
    struct Case {
        std::string mdir;
        std::string mfile;
        std::string relative;  // "" = refused
    };
    const Case cases[] = {
        {"", "a.txt", "a.txt"},
        {"inc\\", "config.ini", "inc/config.ini"},
        {"sub\\deep\\", "x", "sub/deep/x"},
        {"sub/", "x", "sub/x"},
        {"", gbkName, gbkName},
        {"..\\", "x", ""},
        {"inc\\..\\..\\", "x", ""},
        {"\\etc\\", "x", ""},
        {"/etc/", "x", ""},
        {"C:\\", "x", ""},
        {"inc", "x", ""},
        {"a\\\\b\\", "x", ""},
        {".\\", "x", ""},
        {"", "", ""},
        {"", "..", ""},
        {"", "a\\b", ""},
        {"", "a/b", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mdir + " | " + c.mfile);
        EXPECT_EQ(updater::ManifestRelativePath(c.mdir, c.mfile), c.relative);
    }
}

TEST_F(InstallationTest, FullUpdateReplacesFilesRenamesTheDeskAndRecordsTheVersion)
{
    const std::string manifest =
        "[" + ManifestEntry("inc\\\\", "a.ini", "new a") + "," + ManifestEntry("sub\\\\deep\\\\", "b.dat", "new b") +
        "," + ManifestEntry("", "main", "desk-v2") + "," + ManifestEntry("", "same.txt", "same") + "]";
    WriteFile(File("same.txt"), "same");
    const auto sameBefore = fs::last_write_time(File("same.txt"));
    Publish({{"update.json", manifest},
             {"inc/a.ini", "new a"},
             {"sub\\deep\\b.dat", "new b"},
             {"main", "desk-v2"},
             {"same.txt", "same"}});

    ASSERT_EQ(updater::RunUpdate(view_), updater::UpdateOutcome::Done);

    EXPECT_EQ(ReadFile(File("inc/a.ini")), "new a");
    EXPECT_EQ(ReadFile(File("sub/deep/b.dat")), "new b");
    EXPECT_EQ(ReadFile(File("vellumprint")), "desk-v2");
    EXPECT_FALSE(Exists(File("main")));
    EXPECT_EQ(fs::status(File("vellumprint")).permissions() & fs::perms::all, fs::perms(0755));
    EXPECT_EQ(fs::last_write_time(File("same.txt")), sameBefore);
    EXPECT_EQ(InstalledPair(), "1/92728");
    EXPECT_NE(ReadFile(File("inc/config.ini")).find("[bulkprint]\r\nkeep=yes"), std::string::npos);
    EXPECT_EQ(view_.doneBoxes, 1);
    EXPECT_EQ(view_.rebootQuestions, 0);

    ASSERT_EQ(view_.rows.size(), 5u);
    EXPECT_EQ(view_.rows[0].info, kDownloadOk);
    EXPECT_EQ(view_.rows[1].info, "a.ini");
    EXPECT_EQ(view_.rows[1].progress, kReplaced);
    EXPECT_EQ(view_.rows[4].info, "same.txt");
    EXPECT_EQ(view_.rows[4].progress, kIdentical);
    ASSERT_FALSE(view_.downloads.empty());
    EXPECT_EQ(view_.downloads.back().first, view_.downloads.back().second);
    ASSERT_FALSE(view_.unzips.empty());
    EXPECT_EQ(view_.unzips.back(), 100);
    EXPECT_EQ(view_.installs, (std::vector<std::pair<int, int>>{{1, 4}, {2, 4}, {3, 4}, {4, 4}}));
}

TEST_F(InstallationTest, AFileThatCannotBeReplacedWaitsForTheNextStartAndTheRebootIsAsked)
{
    // A folder in the file's place cannot be replaced by a file.
    fs::create_directories(File("busy.dat/inside"));
    const std::string gbkName = platform::Utf8ToGbk("淺籠.txt");  // trail bytes 0x5C
    const std::string manifest =
        "[" + ManifestEntry("", "busy.dat", "new busy") + "," + ManifestEntry("", gbkName, "gbk named") + "]";
    Publish({{"update.json", manifest}, {"busy.dat", "new busy"}, {gbkName, "gbk named"}});
    platform::RecordingSessionControl session;
    platform::SessionControl* previous = platform::SetSessionControl(&session);
    view_.rebootAnswer = true;

    const updater::UpdateOutcome outcome = updater::RunUpdate(view_);
    platform::SetSessionControl(previous);

    EXPECT_EQ(outcome, updater::UpdateOutcome::RebootRequested);
    EXPECT_EQ(view_.rebootQuestions, 1);
    EXPECT_EQ(view_.doneBoxes, 0);
    ASSERT_EQ(session.requests.size(), 1u);
    EXPECT_EQ(session.requests[0].action, platform::SessionAction::Reboot);
    EXPECT_TRUE(session.requests[0].force);
    EXPECT_EQ(view_.rows.at(1).progress, kScheduled);
    EXPECT_EQ(view_.rows.at(2).info, gbkName);
    EXPECT_EQ(ReadFile(File("淺籠.txt")), "gbk named");
    EXPECT_EQ(InstalledPair(), "1/92728");

    // Still not replaceable at the next start: the entry stays; once it is, it applies.
    EXPECT_EQ(common::ApplyPendingReplacements(platform::Utf8ToGbk(program_.Path())), 0);
    fs::remove_all(File("busy.dat"));
    EXPECT_EQ(common::ApplyPendingReplacements(platform::Utf8ToGbk(program_.Path())), 1);
    EXPECT_EQ(ReadFile(File("busy.dat")), "new busy");
}

TEST_F(InstallationTest, AnEntryNamingTheUpdaterItselfIsSkippedWithoutARow)
{
    const std::string own = fs::read_symlink("/proc/self/exe").filename().string();
    std::string upper = own;
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
    const std::string manifest = "[" + ManifestEntry("", own, "replaced updater") + "," +
                                 ManifestEntry("", upper, "replaced updater") + "," +
                                 ManifestEntry("inc\\\\", "a.ini", "new a") + "]";
    Publish({{"update.json", manifest}, {"inc/a.ini", "new a"}});

    ASSERT_EQ(updater::RunUpdate(view_), updater::UpdateOutcome::Done);
    EXPECT_FALSE(Exists(File(own)));
    EXPECT_FALSE(Exists(File(upper)));
    ASSERT_EQ(view_.rows.size(), 2u);
    EXPECT_EQ(view_.rows[1].info, "a.ini");
    EXPECT_EQ(view_.installs, (std::vector<std::pair<int, int>>{{1, 3}, {2, 3}, {3, 3}}));
}

TEST_F(InstallationTest, RefusedUpdatesChangeNothing)
{
    const std::string goodManifest = "[" + ManifestEntry("inc\\\\", "a.ini", "new a") + "]";
    struct Case {
        const char* what;
        std::vector<ZipEntry> entries;
        bool wrongMd5;
        std::string row;
    };
    const Case cases[] = {
        {"archive MD5 differs", {{"update.json", goodManifest}, {"inc/a.ini", "new a"}}, true, kDownloadFailed},
        {"no manifest", {{"inc/a.ini", "new a"}}, false, kArchiveInvalid},
        {"manifest not an array", {{"update.json", "{\"mdir\":\"\"}"}, {"inc/a.ini", "new a"}}, false, kArchiveInvalid},
        {"new file differs from its MD5",
         {{"update.json", goodManifest}, {"inc/a.ini", "tampered"}},
         false,
         kArchiveInvalid},
        {"new file missing", {{"update.json", goodManifest}}, false, kArchiveInvalid},
        {"manifest leaves the folder",
         {{"update.json", "[" + ManifestEntry("..\\\\", "escaped", "x") + "]"}, {"escaped", "x"}},
         false,
         kArchiveInvalid},
        {"entry name leaves the folder",
         {{"update.json", goodManifest}, {"inc/a.ini", "new a"}, {"../../evil", "x"}},
         false,
         kArchiveInvalid},
        {"absolute entry name",
         {{"update.json", goodManifest}, {"inc/a.ini", "new a"}, {"/tmp/evil", "x"}},
         false,
         kArchiveInvalid},
        {"link entry",
         {{"update.json", goodManifest}, {"inc/a.ini", "new a"}, {"link", "/etc/passwd", false, true}},
         false,
         kArchiveInvalid},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        view_ = RecordingView();
        Publish(c.entries, c.wrongMd5 ? std::string(32, '0') : "");
        const updater::UpdateOutcome outcome = updater::RunUpdate(view_);
        EXPECT_NE(outcome, updater::UpdateOutcome::Done);
        ASSERT_FALSE(view_.rows.empty());
        EXPECT_EQ(view_.rows.back().info, c.row);
        EXPECT_EQ(ReadFile(File("inc/a.ini")), "old a");
        EXPECT_EQ(ReadFile(File("vellumprint")), "desk-v1");
        EXPECT_EQ(InstalledPair(), "1/92727");
        EXPECT_EQ(view_.doneBoxes, 0);
        EXPECT_FALSE(Exists(File("../escaped")));
        EXPECT_FALSE(Exists(File("../evil")));
    }
}

// Notes, at every row and at every row's result, whether the report classes are
// registered.
class RegistrationWatchingView : public RecordingView {
public:
    int AppendLogRow(const std::string& info, const std::string& progress) override
    {
        registeredAtRow.push_back(common::ReportEngineAvailable() && common::ReportDesignerAvailable());
        return RecordingView::AppendLogRow(info, progress);
    }
    void SetLogRow(int row, const std::string& info, const std::string& progress) override
    {
        registeredAtSetRow.push_back(common::ReportEngineAvailable() && common::ReportDesignerAvailable());
        RecordingView::SetLogRow(row, info, progress);
    }
    std::vector<bool> registeredAtRow;
    std::vector<bool> registeredAtSetRow;
};

TEST_F(InstallationTest, OnlyAReportLibraryBeingReplacedIsUnregisteredAndItIsRegisteredRightAfter)
{
    std::string engineBytes;
    for (const char* stem : {report::kEngineLibraryStem, report::kDesignerLibraryStem}) {
        const std::string name = std::string(stem) + platform::kLibrarySuffix;
        fs::copy_file(testing_support::DistDirectory() + "/" + name, File(name));
        engineBytes = engineBytes.empty() ? ReadFile(File(name)) : engineBytes;
    }
    ASSERT_TRUE(common::RegisterReportEngine());
    ASSERT_TRUE(common::RegisterReportDesigner());

    // An update that leaves the libraries alone never unregisters them.
    Publish({{"update.json", "[" + ManifestEntry("inc\\\\", "a.ini", "new a") + "]"}, {"inc/a.ini", "new a"}});
    RegistrationWatchingView untouched;
    ASSERT_EQ(updater::RunUpdate(untouched), updater::UpdateOutcome::Done);
    EXPECT_EQ(untouched.registeredAtRow, (std::vector<bool>{true, true}));

    // A new engine library (still loadable: bytes after an ELF file are ignored) is
    // in place and registered again by the time its row shows its result.
    const std::string engineName = std::string(report::kEngineLibraryStem) + platform::kLibrarySuffix;
    const std::string newEngine = engineBytes + "v2";
    WriteConfig("1", "92727");
    Publish({{"update.json", "[" + ManifestEntry("", engineName, newEngine) + "]"}, {engineName, newEngine}});
    RegistrationWatchingView replacing;
    ASSERT_EQ(updater::RunUpdate(replacing), updater::UpdateOutcome::Done);
    EXPECT_EQ(ReadFile(File(engineName)), newEngine);
    EXPECT_EQ(replacing.registeredAtSetRow, (std::vector<bool>{true}));
    EXPECT_TRUE(common::ReportEngineAvailable());
    EXPECT_TRUE(common::ReportDesignerAvailable());
}

TEST_F(InstallationTest, ADownloadBeyondItsLengthOrTheCapEndsInTheDownloadFailedRow)
{
    const std::string bytes =
        BuildZip(File("built.zip"),
                 {{"update.json", "[" + ManifestEntry("inc\\\\", "a.ini", "new a") + "]"}, {"inc/a.ini", "new a"}});
    fs::remove(File("built.zip"));
    ServeDescription("1", "92728", Md5(bytes), "/a.zip");
    ASSERT_TRUE(updater::CheckServerVersion().updateDue);
    struct Case {
        const char* what;
        std::string head;
        std::size_t kept;  // the most update/tmp.zip may hold afterwards
    };
    const Case cases[] = {
        // The announced part alone is the right archive; what follows is refused.
        {"more than announced", "Content-Length: " + std::to_string(bytes.size()), bytes.size()},
        {"announced beyond the cap", "Content-Length: " + std::to_string(updater::kMaxDownloadBytes + 1), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        view_ = RecordingView();
        server_.ServeRaw("/a.zip", "HTTP/1.1 200 OK\r\n" + c.head + "\r\n\r\n" + bytes + "trailing bytes");
        EXPECT_EQ(updater::RunUpdate(view_), updater::UpdateOutcome::DownloadFailed);
        ASSERT_EQ(view_.rows.size(), 1u);
        EXPECT_EQ(view_.rows[0].info, kDownloadFailed);
        EXPECT_LE(ReadFile(File("update/tmp.zip")).size(), c.kept);
        EXPECT_EQ(ReadFile(File("inc/a.ini")), "old a");
        EXPECT_EQ(InstalledPair(), "1/92727");
    }
}

TEST_F(InstallationTest, TemporaryFilesThatAnInterruptedRunLeftAreRemovedByTheNextUpdate)
{
    const std::string deadWriter = "999999999";  // above any process id the system hands out
    const std::string self = std::to_string(getpid());
    const std::vector<std::string> leftovers = {"main.tmp" + deadWriter + "-1", "inc/a.ini.tmp" + deadWriter + "-0",
                                                "sub/deep/b.dat.tmp" + self + "-7"};
    // Another process still writing (process 1 always runs), and names of other forms.
    const std::vector<std::string> kept = {"main.tmp1-1",
                                           "notes.tmp",
                                           ".tmp" + deadWriter + "-1",
                                           "a.tmp" + deadWriter + "-",
                                           "a.tmp" + deadWriter + "-1x",
                                           "a.tmp-1",
                                           "inc/a.ini.tmp" + deadWriter};
    for (const std::string& name : leftovers) {
        WriteFile(File(name), std::string(33, 'x'));
    }
    for (const std::string& name : kept) {
        WriteFile(File(name), "keep");
    }
    Publish({{"update.json", "[" + ManifestEntry("inc\\\\", "a.ini", "new a") + "]"}, {"inc/a.ini", "new a"}});

    ASSERT_EQ(updater::RunUpdate(view_), updater::UpdateOutcome::Done);
    for (const std::string& name : leftovers) {
        EXPECT_FALSE(Exists(File(name))) << name;
    }
    for (const std::string& name : kept) {
        EXPECT_EQ(ReadFile(File(name)), "keep") << name;
    }
    EXPECT_EQ(ReadFile(File("inc/a.ini")), "new a");
}

TEST_F(InstallationTest, AnHttpsServerMayNotHandOutAPlainHttpArchive)
{
    const std::string manifest = "[" + ManifestEntry("inc\\\\", "a.ini", "new a") + "]";
    Publish({{"update.json", manifest}, {"inc/a.ini", "new a"}});
    // The description came from the loopback server; the setting now names https.
    WriteFile(File("inc/config.ini"), "[update]\r\nver1=1\r\nver2=92727\r\nserver=https://updates.invalid\r\n");

    EXPECT_EQ(updater::RunUpdate(view_), updater::UpdateOutcome::DownloadFailed);
    EXPECT_EQ(view_.rows.back().info, kDownloadFailed);
    for (const auto& request : server_.Requests()) {
        EXPECT_NE(request.target, "/a.zip");
    }
}

TEST_F(InstallationTest, ServerCountersAreRecordedAsIntegers)
{
    const std::string manifest = "[]";
    const std::string bytes = BuildZip(File("built.zip"), {{"update.json", manifest}});
    server_.Serve("/a.zip", {200, bytes, {}, {}});
    ServeDescription("2\r\n[evil]\r\nx=1", "5", Md5(bytes), "/a.zip");
    ASSERT_TRUE(updater::CheckServerVersion().updateDue);

    ASSERT_EQ(updater::RunUpdate(view_), updater::UpdateOutcome::Done);
    EXPECT_EQ(InstalledPair(), "2/5");
    EXPECT_EQ(ReadFile(File("inc/config.ini")).find("[evil]"), std::string::npos);
    EXPECT_EQ(ReadFile(File("vellumprint")), "desk-v1");
}

TEST_F(InstallationTest, InstallUpdateFileOutcomes)
{
    WriteFile(File("update/tmp/inc/a.ini"), "new a");
    WriteFile(File("update/tmp/inc/fresh.txt"), "");
    fs::permissions(File("inc/a.ini"), fs::perms(0640));

    EXPECT_EQ(updater::InstallUpdateFile("inc\\", "a.ini", Md5("other")), updater::kFileNotReplaced);
    EXPECT_EQ(ReadFile(File("inc/a.ini")), "old a");
    EXPECT_EQ(updater::InstallUpdateFile("inc\\", "missing", Md5("x")), updater::kFileNotReplaced);
    EXPECT_EQ(updater::InstallUpdateFile("inc\\", "missing", ""), updater::kFileNotReplaced);
    EXPECT_FALSE(Exists(File("inc/missing")));

    EXPECT_EQ(updater::InstallUpdateFile("inc\\", "a.ini", Md5("new a")), updater::kFileReplaced);
    EXPECT_EQ(ReadFile(File("inc/a.ini")), "new a");
    EXPECT_EQ(fs::status(File("inc/a.ini")).permissions() & fs::perms::all, fs::perms(0640));
    EXPECT_EQ(updater::InstallUpdateFile("INC\\..\\", "a.ini", Md5("new a")), updater::kFileNotReplaced);
    EXPECT_EQ(updater::InstallUpdateFile("inc\\", "a.ini", Md5("new a")), updater::kFileIdentical);

    // A missing file is never "the same", even for the MD5 of no bytes.
    EXPECT_EQ(updater::InstallUpdateFile("inc\\", "fresh.txt", Md5("")), updater::kFileReplaced);
    EXPECT_TRUE(Exists(File("inc/fresh.txt")));
}

TEST_F(InstallationTest, RenameMainProgramNeverLeavesTheDeskMissing)
{
    EXPECT_TRUE(updater::RenameMainProgram());
    EXPECT_EQ(ReadFile(File("vellumprint")), "desk-v1");

    WriteFile(File("main"), "desk-v2");
    fs::permissions(File("main"), fs::perms(0644));
    EXPECT_TRUE(updater::RenameMainProgram());
    EXPECT_EQ(ReadFile(File("vellumprint")), "desk-v2");
    EXPECT_EQ(fs::status(File("vellumprint")).permissions() & fs::perms::all, fs::perms(0755));
    EXPECT_FALSE(Exists(File("main")));
}

TEST_F(InstallationTest, ReplacementsWaitingForTheNextStartAreAppliedOnlyWhenTheirSourceIsIntact)
{
    WriteFile(File("update/tmp/inc/a.ini"), "new a");
    WriteFile(File("update/tmp/b.txt"), "new b");
    WriteFile(File("b.txt"), "old b");
    ASSERT_TRUE(updater::ScheduleReplaceAtReboot("inc\\", "a.ini", Md5("new a")));
    ASSERT_TRUE(updater::ScheduleReplaceAtReboot("", "b.txt", Md5("new b")));
    EXPECT_FALSE(updater::ScheduleReplaceAtReboot("", "b.txt", Md5("something else")));
    EXPECT_FALSE(updater::ScheduleReplaceAtReboot("..\\", "b.txt", Md5("new b")));
    EXPECT_FALSE(updater::ScheduleReplaceAtReboot("", "missing.txt", ""));
    // A later run emptied or changed the unpacked files: b.txt keeps its old content.
    WriteFile(File("update/tmp/b.txt"), "changed");
    EXPECT_EQ(ReadFile(File("inc/a.ini")), "old a");

    // Another installation's entries stay untouched.
    testing_support::TempProgramDirectory other(false);
    WriteFile(other.Path() + "x", "old x");
    WriteFile(other.Path() + "new-x", "new x");
    ASSERT_TRUE(common::SchedulePendingReplacement(platform::Utf8ToGbk(other.Path() + "new-x"),
                                                   platform::Utf8ToGbk(other.Path() + "x"), Md5("new x")));

    EXPECT_EQ(common::ApplyPendingReplacements(platform::Utf8ToGbk(program_.Path())), 1);
    EXPECT_EQ(ReadFile(File("inc/a.ini")), "new a");
    EXPECT_EQ(ReadFile(File("b.txt")), "old b");
    EXPECT_EQ(common::ApplyPendingReplacements(platform::Utf8ToGbk(program_.Path())), 0);

    EXPECT_EQ(common::ApplyPendingReplacements(platform::Utf8ToGbk(other.Path())), 1);
    EXPECT_EQ(ReadFile(other.Path() + "x"), "new x");
}

// Starts a copy of sleep at path; returns its process id once it shows in the list.
int StartSleeper(const std::string& path)
{
    fs::create_directories(fs::path(path).parent_path());
    fs::copy_file("/bin/sleep", path, fs::copy_options::overwrite_existing);
    const std::string gbk = platform::Utf8ToGbk(path);
    EXPECT_TRUE(platform::StartProgram({gbk, "30"}).started);
    for (int i = 0; i < 200; ++i) {
        for (const auto& process : platform::ListProcesses()) {
            if (process.executablePath == gbk) {
                return process.id;
            }
        }
        std::this_thread::sleep_for(10ms);
    }
    ADD_FAILURE() << "not started: " << path;
    return 0;
}

bool Running(int id)
{
    for (int i = 0; i < 300; ++i) {
        if (platform::ProcessExecutablePath(id).empty()) {
            return false;
        }
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

TEST_F(InstallationTest, EndsOnlyTheProgramsOfTheInstallation)
{
    testing_support::TempProgramDirectory outside(false);
    const int inSub = StartSleeper(File("sub/helper"));
    const int namedLikeUs = StartSleeper(File("uplifter"));
    // A process outside the program directory.
    const int elsewhere = StartSleeper(outside.Path() + "copy/helper");

    std::vector<updater::ListedProcess> listed;
    updater::ListProcessesInDirectory(listed, platform::Utf8ToGbk(program_.Path()), true);
    EXPECT_EQ(listed.size(), 2u);

    updater::EndProgramsOfInstallation(platform::Utf8ToGbk(program_.Path()), "UPLIFTER");

    EXPECT_FALSE(Running(inSub));
    EXPECT_TRUE(!platform::ProcessExecutablePath(namedLikeUs).empty());
    EXPECT_TRUE(!platform::ProcessExecutablePath(elsewhere).empty());
    platform::TerminateProcess(namedLikeUs);
    platform::TerminateProcess(elsewhere);
}

}  // namespace
