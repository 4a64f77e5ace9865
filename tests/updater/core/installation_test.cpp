/*
 * Runs the whole update and its single steps in a temporary program directory. RunUpdate downloads
 * the offered archive, checks its MD5, unpacks it, checks the manifest and each new file, replaces
 * files, records the version pair in inc/config.ini and puts the new desk in place last. Every
 * test starts from version pair 1/92727, an executable vellumprint holding desk-v1 and inc/a.ini
 * holding old a, and a successful update of a published archive records 1/92728. RecordingView
 * collects rows, progress reports and dialogs, so each test can check what the user saw. Other
 * tests cover the path rules for manifest entries, replacements that wait for the next start, and
 * ending the processes that run from the installation.
 */
#include "common/pending_replacements.h"
#include "common/report_registration.h"
#include "platform/class_registry.h"
#include "platform/gbk.h"
#include "platform/ini_file.h"
#include "platform/native_path.h"
#include "platform/process.h"
#include "platform/registry_store.h"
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
#include <functional>
#include <thread>

namespace {

using namespace std::chrono_literals;
using namespace updater_testing;
namespace fs = std::filesystem;

// Row texts in GBK, the form the view receives them in; rows are compared against these.
const std::string kDownloadFailed = platform::Utf8ToGbk("阿里云服务器文件下载失败，请打开网站主页下载！");
const std::string kDownloadOk = platform::Utf8ToGbk("阿里云服务器文件下载成功！");
const std::string kArchiveInvalid = platform::Utf8ToGbk("升级文件错误，请稍后再试 或者 从网站下载最新安装包！");
const std::string kReplaced = platform::Utf8ToGbk("更新成功！");
const std::string kIdentical = platform::Utf8ToGbk("文件相同，无需更新！");
const std::string kScheduled = platform::Utf8ToGbk("需要重启更新文件！");
const std::string kFailed = platform::Utf8ToGbk("更新失败！");
const std::string kNoSpace = platform::Utf8ToGbk("磁盘空间不足，升级未完成！");

class InstallationTest : public UpdaterTest {
protected:
    // The extra section in config.ini must survive every update, and the desk's 0755 mode lets
    // tests see that the mode carries over to a new desk.
    InstallationTest()
    {
        WriteConfig("1", "92727", "[bulkprint]\r\nkeep=yes\r\n");
        WriteFile(File("vellumprint"), "desk-v1");
        fs::permissions(File("vellumprint"), fs::perms(0755));
        WriteFile(File("inc/a.ini"), "old a");
    }

    RecordingView view_;
};

// ManifestRelativePath joins a manifest directory, ending in a backslash or slash, and a file name
// into a slash path below the program directory, or returns empty to refuse.
TEST(ManifestPathTest, OnlyPathsInsideTheProgramDirectory)
{
    const std::string gbkName = platform::Utf8ToGbk("淺籠.txt");  // trail bytes 0x5C
    struct Case {
        std::string mdir;
        std::string mfile;
        std::string relative;  // "" = refused
    };
    // Refused: a parent step anywhere, absolute or drive-rooted directories, a directory without a
    // trailing separator, doubled separators, a . segment, an empty or .. file name, and any
    // separator inside the file name. The GBK name stays whole, so separators are found by
    // character, not by raw byte.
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
    // The time is taken first to prove that a file whose content already matches is not rewritten.
    const auto sameBefore = fs::last_write_time(File("same.txt"));
    // The archive stores this entry with backslashes, yet it lands in sub/deep.
    Publish({{"update.json", manifest},
             {"inc/a.ini", "new a"},
             {"sub\\deep\\b.dat", "new b"},
             {"main", "desk-v2"},
             {"same.txt", "same"}});

    ASSERT_EQ(updater::RunUpdate(offer_, view_), updater::UpdateOutcome::Done);

    EXPECT_EQ(ReadFile(File("inc/a.ini")), "new a");
    EXPECT_EQ(ReadFile(File("sub/deep/b.dat")), "new b");
    EXPECT_EQ(ReadFile(File("vellumprint")), "desk-v2");
    // main never stays: it becomes vellumprint and takes on the old desk's 0755 mode.
    EXPECT_FALSE(Exists(File("main")));
    EXPECT_EQ(fs::status(File("vellumprint")).permissions() & fs::perms::all, fs::perms(0755));
    EXPECT_EQ(fs::last_write_time(File("same.txt")), sameBefore);
    EXPECT_EQ(InstalledPair(), "1/92728");
    // The fixture's extra section survives the new version pair.
    EXPECT_NE(ReadFile(File("inc/config.ini")).find("[bulkprint]\r\nkeep=yes"), std::string::npos);
    EXPECT_EQ(view_.doneBoxes, 1);
    EXPECT_EQ(view_.rebootQuestions, 0);

    // Five rows: the download row, then one for each manifest entry in manifest order.
    ASSERT_EQ(view_.rows.size(), 5u);
    EXPECT_EQ(view_.rows[0].info, kDownloadOk);
    EXPECT_EQ(view_.rows[1].info, "a.ini");
    EXPECT_EQ(view_.rows[1].progress, kReplaced);
    EXPECT_EQ(view_.rows[4].info, "same.txt");
    EXPECT_EQ(view_.rows[4].progress, kIdentical);
    ASSERT_FALSE(view_.downloads.empty());
    // The last download report has received equal to total.
    EXPECT_EQ(view_.downloads.back().first, view_.downloads.back().second);
    ASSERT_FALSE(view_.unzips.empty());
    EXPECT_EQ(view_.unzips.back(), 100);
    // One install report for each entry, counting up to the four in the manifest; installation
    // starts only once.
    EXPECT_EQ(view_.installs, (std::vector<std::pair<int, int>>{{1, 4}, {2, 4}, {3, 4}, {4, 4}}));
    EXPECT_EQ(view_.installStarts, 1);
    EXPECT_TRUE(NoUpdateWorkFiles());
}

TEST_F(InstallationTest, TheUpdateInstallsTheOfferItIsHandedWhateverALaterCheckSaw)
{
    Publish({{"update.json", "[" + ManifestEntry("inc\\\\", "a.ini", "new a") + "]"}, {"inc/a.ini", "new a"}});
    // The offer shown to the user is copied before another check changes what the server
    // describes.
    const updater::ServerOffer shown = offer_;
    // Another check sees a description naming another archive, version and checksum.
    ServeDescription("1", "92729", std::string(32, '0'), "/missing.zip");
    ASSERT_TRUE(updater::CheckServerVersion().updateDue);

    // RunUpdate uses only the offer it is handed: it fetches the first archive and records 92728,
    // not 92729.
    ASSERT_EQ(updater::RunUpdate(shown, view_), updater::UpdateOutcome::Done);
    EXPECT_EQ(ReadFile(File("inc/a.ini")), "new a");
    EXPECT_EQ(InstalledPair(), "1/92728");
}

TEST_F(InstallationTest, AFileThatCannotBeReplacedWaitsForTheNextStartAndTheRebootIsAsked)
{
    // A folder in the file's place cannot be replaced by a file.
    fs::create_directories(File("busy.dat/inside"));
    const std::string gbkName = platform::Utf8ToGbk("淺籠.txt");  // trail bytes 0x5C
    const std::string manifest =
        "[" + ManifestEntry("", "busy.dat", "new busy") + "," + ManifestEntry("", gbkName, "gbk named") + "]";
    Publish({{"update.json", manifest}, {"busy.dat", "new busy"}, {gbkName, "gbk named"}});
    // Session requests go to a recorder during the run, and the previous control is put back right
    // after it.
    platform::RecordingSessionControl session;
    platform::SessionControl* previous = platform::SetSessionControl(&session);
    // The view answers yes when asked to reboot.
    view_.rebootAnswer = true;

    const updater::UpdateOutcome outcome = updater::RunUpdate(offer_, view_);
    platform::SetSessionControl(previous);

    EXPECT_EQ(outcome, updater::UpdateOutcome::RebootRequested);
    EXPECT_EQ(view_.rebootQuestions, 1);
    EXPECT_EQ(view_.doneBoxes, 0);
    ASSERT_EQ(session.requests.size(), 1u);
    EXPECT_EQ(session.requests[0].action, platform::SessionAction::Reboot);
    // The reboot is requested as forced.
    EXPECT_TRUE(session.requests[0].force);
    // Row 1, busy.dat, waits for the next start, while the GBK-named file in row 2 is replaced at
    // once.
    EXPECT_EQ(view_.rows.at(1).progress, kScheduled);
    EXPECT_EQ(view_.rows.at(2).info, gbkName);
    // The GBK name in the manifest ends up as the file's UTF-8 name on disk.
    EXPECT_EQ(ReadFile(File("淺籠.txt")), "gbk named");
    // The version is recorded even though one file still waits.
    EXPECT_EQ(InstalledPair(), "1/92728");
    // The download goes; the unpacked file that waits stays for the next start.
    EXPECT_FALSE(Exists(File("update/tmp.zip")));
    EXPECT_EQ(ReadFile(File("update/tmp/busy.dat")), "new busy");

    // Still not replaceable at the next start: the entry stays; once it is, it applies.
    EXPECT_EQ(common::ApplyPendingReplacements(platform::Utf8ToGbk(program_.Path())), 0);
    fs::remove_all(File("busy.dat"));
    // The count of applied replacements: 0 while the folder blocks, 1 once it is gone.
    EXPECT_EQ(common::ApplyPendingReplacements(platform::Utf8ToGbk(program_.Path())), 1);
    EXPECT_EQ(ReadFile(File("busy.dat")), "new busy");
}

TEST_F(InstallationTest, AnEntryNamingTheUpdaterItselfIsSkippedWithoutARow)
{
    // The name of the running executable, which the updater takes as its own; an uppercase copy
    // checks that the match ignores case.
    const std::string own = fs::read_symlink("/proc/self/exe").filename().string();
    std::string upper = own;
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
    const std::string manifest = "[" + ManifestEntry("", own, "replaced updater") + "," +
                                 ManifestEntry("", upper, "replaced updater") + "," +
                                 ManifestEntry("inc\\\\", "a.ini", "new a") + "]";
    Publish({{"update.json", manifest}, {"inc/a.ini", "new a"}});

    ASSERT_EQ(updater::RunUpdate(offer_, view_), updater::UpdateOutcome::Done);
    EXPECT_FALSE(Exists(File(own)));
    EXPECT_FALSE(Exists(File(upper)));
    // The two self entries get no row, and a.ini is the only file written. They still count toward
    // install progress, which runs to three of three for the three entries.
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
        // Unpacked size is capped at 1 GiB unless a case sets less.
        unsigned long long maxUnpacked = 1ULL << 30;
    };
    // Only a wrong archive checksum ends with the download-failed row; every problem found inside
    // the archive ends with the archive-invalid row.
    const Case cases[] = {
        // 2 MB of zeros make a small archive; unpacked they exceed the cap.
        {"unpacked beyond the cap",
         {{"update.json", goodManifest}, {"inc/a.ini", "new a"}, {"filler", std::string(2 << 20, '\0')}},
         false,
         kArchiveInvalid,
         1 << 20},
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
        // wrongMd5 publishes an offer with a checksum of 32 zeros, which the downloaded archive
        // never matches.
        Publish(c.entries, c.wrongMd5 ? std::string(32, '0') : "");
        updater::UpdateLimits limits;
        limits.maxUnpackedBytes = c.maxUnpacked;
        // Every refusal comes before any file changes: no installation starts, the work files are
        // gone and the old version stays.
        const updater::UpdateOutcome outcome = updater::RunUpdate(offer_, view_, limits);
        EXPECT_NE(outcome, updater::UpdateOutcome::Done);
        EXPECT_TRUE(NoUpdateWorkFiles());
        EXPECT_EQ(view_.installStarts, 0);
        ASSERT_FALSE(view_.rows.empty());
        EXPECT_EQ(view_.rows.back().info, c.row);
        EXPECT_EQ(ReadFile(File("inc/a.ini")), "old a");
        EXPECT_EQ(ReadFile(File("vellumprint")), "desk-v1");
        EXPECT_EQ(InstalledPair(), "1/92727");
        EXPECT_EQ(view_.doneBoxes, 0);
        // None of the crafted names reached the parent of the program directory.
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
        // Checked before the row is added, so each value gives the registration state at the
        // moment that row appears.
        registeredAtRow.push_back(common::ReportEngineAvailable() && common::ReportDesignerAvailable());
        return RecordingView::AppendLogRow(info, progress);
    }
    void SetLogRow(int row, const std::string& info, const std::string& progress) override
    {
        // Called when a row's result is filled in later, which is where a replaced library's row
        // gets its outcome.
        registeredAtSetRow.push_back(common::ReportEngineAvailable() && common::ReportDesignerAvailable());
        RecordingView::SetLogRow(row, info, progress);
    }
    std::vector<bool> registeredAtRow;
    std::vector<bool> registeredAtSetRow;
};

TEST_F(InstallationTest, OnlyAReportLibraryBeingReplacedIsUnregisteredAndItIsRegisteredRightAfter)
{
    std::string engineBytes;
    // Both report libraries are copied from the build output; the first, the engine's, has its
    // bytes kept for building a new version.
    for (const char* stem : {report::kEngineLibraryStem, report::kDesignerLibraryStem}) {
        const std::string name = std::string(stem) + platform::kLibrarySuffix;
        fs::copy_file(testing_support::DistDirectory() + "/" + name, File(name));
        engineBytes = engineBytes.empty() ? ReadFile(File(name)) : engineBytes;
    }
    // Both libraries must be registered before anything below is meaningful.
    ASSERT_TRUE(common::RegisterReportEngine());
    ASSERT_TRUE(common::RegisterReportDesigner());

    // An update that leaves the libraries alone never unregisters them.
    Publish({{"update.json", "[" + ManifestEntry("inc\\\\", "a.ini", "new a") + "]"}, {"inc/a.ini", "new a"}});
    RegistrationWatchingView untouched;
    ASSERT_EQ(updater::RunUpdate(offer_, untouched), updater::UpdateOutcome::Done);
    // Two rows, the download and a.ini, and both appear with the libraries still registered.
    EXPECT_EQ(untouched.registeredAtRow, (std::vector<bool>{true, true}));

    // A new engine library (still loadable: bytes after an ELF file are ignored) is
    // in place and registered again by the time its row shows its result.
    const std::string engineName = std::string(report::kEngineLibraryStem) + platform::kLibrarySuffix;
    const std::string newEngine = engineBytes + "v2";
    // The version pair is reset so the second Publish is again an update.
    WriteConfig("1", "92727");
    Publish({{"update.json", "[" + ManifestEntry("", engineName, newEngine) + "]"}, {engineName, newEngine}});
    RegistrationWatchingView replacing;
    ASSERT_EQ(updater::RunUpdate(offer_, replacing), updater::UpdateOutcome::Done);
    EXPECT_EQ(ReadFile(File(engineName)), newEngine);
    // Exactly one row has its result filled in afterwards, the engine's, and by then both
    // libraries are registered again.
    EXPECT_EQ(replacing.registeredAtSetRow, (std::vector<bool>{true}));
    EXPECT_TRUE(common::ReportEngineAvailable());
    EXPECT_TRUE(common::ReportDesignerAvailable());
}

TEST_F(InstallationTest, ADownloadBeyondItsLengthOrTheCapEndsInTheDownloadFailedRow)
{
    // The archive is built once to learn its bytes and MD5, then removed, because it is served raw
    // below.
    const std::string bytes =
        BuildZip(File("built.zip"),
                 {{"update.json", "[" + ManifestEntry("inc\\\\", "a.ini", "new a") + "]"}, {"inc/a.ini", "new a"}});
    fs::remove(File("built.zip"));
    ServeDescription("1", "92728", Md5(bytes), "/a.zip");
    // The description is checked first so that the run has an offer for this archive.
    CheckUpdateDue();
    struct Case {
        const char* what;
        std::string head;
    };
    const Case cases[] = {
        // The announced part alone is the right archive; what follows is refused.
        {"more than announced", "Content-Length: " + std::to_string(bytes.size())},
        {"announced beyond the cap", "Content-Length: " + std::to_string(updater::kMaxDownloadBytes + 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        view_ = RecordingView();
        // Each answer carries the correct archive followed by trailing bytes.
        server_.ServeRaw("/a.zip", "HTTP/1.1 200 OK\r\n" + c.head + "\r\n\r\n" + bytes + "trailing bytes");
        EXPECT_EQ(updater::RunUpdate(offer_, view_), updater::UpdateOutcome::DownloadFailed);
        // A single row: the run ends at the download.
        ASSERT_EQ(view_.rows.size(), 1u);
        EXPECT_EQ(view_.rows[0].info, kDownloadFailed);
        EXPECT_TRUE(NoUpdateWorkFiles());
        EXPECT_EQ(ReadFile(File("inc/a.ini")), "old a");
        EXPECT_EQ(InstalledPair(), "1/92727");
    }
}

TEST_F(InstallationTest, TemporaryFilesThatAnInterruptedRunLeftAreRemovedByTheNextUpdate)
{
    const std::string deadWriter = "999999999";  // above any process id the system hands out
    const std::string self = std::to_string(getpid());
    // Names of the exact form .ordwell-tmp-<process id>-<number> whose process is the dead one or
    // this process are expected to be removed.
    const std::vector<std::string> leftovers = {".ordwell-tmp-" + deadWriter + "-1",
                                                "inc/.ordwell-tmp-" + deadWriter + "-0",
                                                "sub/deep/.ordwell-tmp-" + self + "-7"};
    // Another process still writing (process 1 always runs), and files of users, among
    // them names that look like temporary files.
    const std::vector<std::string> kept = {".ordwell-tmp-1-1",
                                           "data/orders.tmp2024-01",
                                           "templet/备份.wmb.tmp999999-1",
                                           "main.tmp" + deadWriter + "-1",
                                           "notes.tmp",
                                           ".ordwell-tmp-" + deadWriter,
                                           ".ordwell-tmp-" + deadWriter + "-1x",
                                           "a.ordwell-tmp-" + deadWriter + "-1"};
    for (const std::string& name : leftovers) {
        WriteFile(File(name), std::string(33, 'x'));
    }
    for (const std::string& name : kept) {
        WriteFile(File(name), "keep");
    }
    Publish({{"update.json", "[" + ManifestEntry("inc\\\\", "a.ini", "new a") + "]"}, {"inc/a.ini", "new a"}});

    ASSERT_EQ(updater::RunUpdate(offer_, view_), updater::UpdateOutcome::Done);
    for (const std::string& name : leftovers) {
        EXPECT_FALSE(Exists(File(name))) << name;
    }
    for (const std::string& name : kept) {
        EXPECT_EQ(ReadFile(File(name)), "keep") << name;
    }
    EXPECT_EQ(ReadFile(File("inc/a.ini")), "new a");
}

TEST_F(InstallationTest, EndedRunsSayWhyChangeNothingAndLeaveNoUpdateFiles)
{
    const std::string manifest =
        "[" + ManifestEntry("", "main", "desk-v2") + "," + ManifestEntry("inc\\\\", "a.ini", "new a") + "]";
    const std::vector<ZipEntry> archive = {{"update.json", manifest}, {"main", "desk-v2"}, {"inc/a.ini", "new a"}};
    // The unpacked bytes: the manifest plus 7 for desk-v2 and 5 for new a.
    const auto unpackedSize = static_cast<unsigned long long>(manifest.size() + 7 + 5);
    struct Case {
        const char* what;
        std::function<void(updater::UpdateLimits&)> prepare;
        updater::UpdateOutcome outcome;
        std::string row;
        bool filesInstalled;
    };
    const Case cases[] = {
        {"no room for the files and their installation",
         [&](updater::UpdateLimits& limits) {
             // The run needs twice the unpacked size plus 1 MiB free; with unpacked size U, 2U +
             // 1048576 - 1 bytes ends it as NoSpace before any file changes.
             limits.freeSpace = [&](const std::string&) { return 2 * unpackedSize + 1024 * 1024 - 1; };
         },
         updater::UpdateOutcome::NoSpace, kNoSpace, false},
        {"just room enough",
         [&](updater::UpdateLimits& limits) {
             // Exactly 2U + 1048576 bytes is enough, so the check is inclusive.
             limits.freeSpace = [&](const std::string&) { return 2 * unpackedSize + 1024 * 1024; };
         },
         updater::UpdateOutcome::Done, "", true},
        // A folder in the place of config.ini: the version pair cannot be written, so
        // the update failed, and the new desk is not put in place.
        {"version pair not writable",
         [&](updater::UpdateLimits&) {
             std::filesystem::remove(File("inc/config.ini"));
             std::filesystem::create_directories(File("inc/config.ini/x"));
         },
         updater::UpdateOutcome::FilesFailed, kFailed, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the same files, rebuilding inc because the last case leaves a
        // folder where config.ini was.
        std::filesystem::remove_all(File("inc"));
        WriteConfig("1", "92727");
        WriteFile(File("inc/a.ini"), "old a");
        WriteFile(File("vellumprint"), "desk-v1");
        view_ = RecordingView();
        Publish(archive);
        updater::UpdateLimits limits;
        c.prepare(limits);

        EXPECT_EQ(updater::RunUpdate(offer_, view_, limits), c.outcome);
        // The done dialog appears only on success, the case without a row text.
        EXPECT_EQ(view_.doneBoxes, c.row.empty() ? 1 : 0);
        if (!c.row.empty()) {
            ASSERT_FALSE(view_.rows.empty());
            EXPECT_EQ(view_.rows.back().info, c.row);
        }
        EXPECT_EQ(ReadFile(File("inc/a.ini")), c.filesInstalled ? "new a" : "old a");
        EXPECT_EQ(ReadFile(File("vellumprint")), c.row.empty() ? "desk-v2" : "desk-v1");
        if (c.row.empty()) {
            EXPECT_EQ(InstalledPair(), "1/92728");
        } else if (std::filesystem::is_regular_file(File("inc/config.ini"))) {
            EXPECT_EQ(InstalledPair(), "1/92727");
        }
        EXPECT_TRUE(NoUpdateWorkFiles());
    }
}

TEST_F(InstallationTest, TheRunEndsWhenTheUserAsksUntilTheFirstFileChanges)
{
    const std::string manifest = "[" + ManifestEntry("", "main", "desk-v2") + "," +
                                 ManifestEntry("inc\\\\", "a.ini", "new a") + "," +
                                 ManifestEntry("sub\\\\", "b.dat", "new b") + "]";
    // Enough bytes for several blocks of the download and steps of the unpacking.
    std::string noise(400 * 1024, '\0');
    for (std::size_t i = 0; i < noise.size(); ++i) {
        noise[i] = static_cast<char>((i * 2654435761u) >> 13);
    }
    const std::vector<ZipEntry> archive = {{"update.json", manifest},
                                           {"main", "desk-v2"},
                                           {"inc/a.ini", "new a"},
                                           {"sub/b.dat", "new b"},
                                           {"noise", noise}};
    struct Case {
        const char* report;  // asked at the first report of this kind
        updater::UpdateOutcome outcome;
    };
    // Cancelling at the first download report, at the download's success row or at the first unzip
    // report ends the run with nothing changed. At the first install report files are already
    // changing, so the run completes.
    const Case cases[] = {
        {"download", updater::UpdateOutcome::Cancelled},
        {"row", updater::UpdateOutcome::Cancelled},  // the download's success row
        {"unzip", updater::UpdateOutcome::Cancelled},
        {"install", updater::UpdateOutcome::Done},  // too late: files are changing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.report);
        WriteConfig("1", "92727");
        WriteFile(File("vellumprint"), "desk-v1");
        WriteFile(File("inc/a.ini"), "old a");
        // sub is removed so that whether b.dat exists shows whether the files were installed.
        std::filesystem::remove_all(File("sub"));
        view_ = RecordingView();
        // onReport receives the kind of each report, and setting *view_.cancel asks the run to
        // stop.
        view_.onReport = [this, &c](const std::string& report) {
            if (report == c.report) {
                *view_.cancel = true;
            }
        };
        Publish(archive);

        const updater::UpdateOutcome outcome = updater::RunUpdate(offer_, view_);
        EXPECT_EQ(outcome, c.outcome);
        const bool done = outcome == updater::UpdateOutcome::Done;
        EXPECT_EQ(ReadFile(File("vellumprint")), done ? "desk-v2" : "desk-v1");
        EXPECT_EQ(ReadFile(File("inc/a.ini")), done ? "new a" : "old a");
        EXPECT_EQ(Exists(File("sub/b.dat")), done);
        EXPECT_EQ(InstalledPair(), done ? "1/92728" : "1/92727");
        EXPECT_EQ(view_.installStarts, done ? 1 : 0);
        EXPECT_EQ(view_.doneBoxes, done ? 1 : 0);
        EXPECT_TRUE(NoUpdateWorkFiles());
    }
}

TEST_F(InstallationTest, ADownloadTooSlowOverAWholeWindowFails)
{
    Publish({{"update.json", "[" + ManifestEntry("inc\\\\", "a.ini", "new a") + "]"}, {"inc/a.ini", "new a"}});
    // 64 bytes every 100 ms: 640 bytes/s, under 1 KiB/s.
    testing_support::CannedResponse trickle{200, std::string(1 << 20, 'z'), {}, {}};
    trickle.trickleBytes = 64;
    trickle.trickleInterval = 100ms;
    server_.Serve("/a.zip", trickle);
    updater::UpdateLimits limits;
    // A 2 s window at 640 bytes/s brings about 1280 bytes, under the 1 KiB per second the run
    // needs, so the download fails long before the 1 MiB body arrives.
    limits.stallWindow = 2s;

    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(updater::RunUpdate(offer_, view_, limits), updater::UpdateOutcome::DownloadFailed);
    // At 640 bytes/s the whole body would take far longer than 20 s, so ending within 20 s shows
    // the stall check ended the run.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 20s);
    ASSERT_FALSE(view_.downloads.empty());
    ASSERT_EQ(view_.rows.size(), 1u);
    EXPECT_EQ(view_.rows[0].info, kDownloadFailed);
    EXPECT_EQ(ReadFile(File("inc/a.ini")), "old a");
    EXPECT_EQ(InstalledPair(), "1/92727");
    EXPECT_TRUE(NoUpdateWorkFiles());
}

// Every other entry first, then the version pair, and the new desk last: an update
// that fails anywhere leaves the old desk, which offers the update again.
TEST_F(InstallationTest, TheNewDeskComesLastAndOnlyWhenEverythingElseIsInPlace)
{
    // A folder in the file's place cannot be replaced, and with the registry store
    // unwritable it cannot wait for the next start either.
    std::filesystem::create_directories(File("busy.dat/inside"));
    const std::string manifest = "[" + ManifestEntry("", "vellumprint", "desk-v2") + "," +
                                 ManifestEntry("", "busy.dat", "new busy") + "," +
                                 ManifestEntry("inc\\\\", "a.ini", "new a") + "]";
    Publish({{"update.json", manifest}, {"vellumprint", "desk-v2"}, {"busy.dat", "new busy"}, {"inc/a.ini", "new a"}});
    std::filesystem::create_directories(File("store-folder"));
    platform::SetRegistryFileOverride(platform::Utf8ToGbk(File("store-folder")));

    const updater::UpdateOutcome outcome = updater::RunUpdate(offer_, view_);
    // The override is cleared right after the run, so the rerun below uses the normal store.
    platform::ClearRegistryFileOverride();

    EXPECT_EQ(outcome, updater::UpdateOutcome::FilesFailed);
    EXPECT_EQ(ReadFile(File("vellumprint")), "desk-v1");
    // a.ini is replaced despite busy.dat failing, while the version pair and the desk stay old.
    EXPECT_EQ(ReadFile(File("inc/a.ini")), "new a");
    EXPECT_EQ(InstalledPair(), "1/92727");
    ASSERT_EQ(view_.rows.size(), 4u);
    EXPECT_EQ(view_.rows[1].info, "busy.dat");
    EXPECT_EQ(view_.rows[1].progress, kFailed);
    EXPECT_EQ(view_.rows[2].info, "a.ini");
    // The archive-invalid row closes the run after the failed entry.
    EXPECT_EQ(view_.rows[3].info, kArchiveInvalid);

    // Once the cause is gone, the run installs the desk, after the others.
    std::filesystem::remove_all(File("busy.dat"));
    view_ = RecordingView();
    // The same offer again: with busy.dat free the run installs it, then a.ini, then the desk in
    // the last row.
    ASSERT_EQ(updater::RunUpdate(offer_, view_), updater::UpdateOutcome::Done);
    EXPECT_EQ(ReadFile(File("vellumprint")), "desk-v2");
    ASSERT_EQ(view_.rows.size(), 4u);
    EXPECT_EQ(view_.rows[3].info, "vellumprint");
    EXPECT_EQ(view_.rows[3].progress, kReplaced);
    EXPECT_EQ(InstalledPair(), "1/92728");
}

TEST_F(InstallationTest, AnHttpsServerMayNotHandOutAPlainHttpArchive)
{
    const std::string manifest = "[" + ManifestEntry("inc\\\\", "a.ini", "new a") + "]";
    Publish({{"update.json", manifest}, {"inc/a.ini", "new a"}});
    // The description came from the loopback server; the setting now names https.
    WriteFile(File("inc/config.ini"), "[update]\r\nver1=1\r\nver2=92727\r\nserver=https://updates.invalid\r\n");

    // With an https server setting, the offer's plain http archive is refused without being
    // requested.
    EXPECT_EQ(updater::RunUpdate(offer_, view_), updater::UpdateOutcome::DownloadFailed);
    EXPECT_EQ(view_.rows.back().info, kDownloadFailed);
    for (const auto& request : server_.Requests()) {
        EXPECT_NE(request.target, "/a.zip");
    }
}

TEST_F(InstallationTest, ServerCountersAreRecordedAsIntegers)
{
    // An empty manifest installs nothing, so the desk stays desk-v1.
    const std::string manifest = "[]";
    const std::string bytes = BuildZip(File("built.zip"), {{"update.json", manifest}});
    server_.Serve("/a.zip", {200, bytes, {}, {}});
    // The first counter carries line breaks and an ini section; only its integer, 2, is recorded,
    // and the section never reaches config.ini.
    ServeDescription("2\r\n[evil]\r\nx=1", "5", Md5(bytes), "/a.zip");
    CheckUpdateDue();

    ASSERT_EQ(updater::RunUpdate(offer_, view_), updater::UpdateOutcome::Done);
    EXPECT_EQ(InstalledPair(), "2/5");
    EXPECT_EQ(ReadFile(File("inc/config.ini")).find("[evil]"), std::string::npos);
    EXPECT_EQ(ReadFile(File("vellumprint")), "desk-v1");
}

TEST_F(InstallationTest, InstallUpdateFileOutcomes)
{
    // InstallUpdateFile takes the unpacked file from update/tmp under the same relative path.
    WriteFile(File("update/tmp/inc/a.ini"), "new a");
    WriteFile(File("update/tmp/inc/fresh.txt"), "");
    fs::permissions(File("inc/a.ini"), fs::perms(0640));

    // A wrong expected MD5 or a missing unpacked file leaves the target alone, with or without a
    // checksum.
    EXPECT_EQ(updater::InstallUpdateFile("inc\\", "a.ini", Md5("other")), updater::kFileNotReplaced);
    EXPECT_EQ(ReadFile(File("inc/a.ini")), "old a");
    EXPECT_EQ(updater::InstallUpdateFile("inc\\", "missing", Md5("x")), updater::kFileNotReplaced);
    EXPECT_EQ(updater::InstallUpdateFile("inc\\", "missing", ""), updater::kFileNotReplaced);
    EXPECT_FALSE(Exists(File("inc/missing")));

    EXPECT_EQ(updater::InstallUpdateFile("inc\\", "a.ini", Md5("new a")), updater::kFileReplaced);
    EXPECT_EQ(ReadFile(File("inc/a.ini")), "new a");
    // The replaced file keeps the old file's 0640 mode.
    EXPECT_EQ(fs::status(File("inc/a.ini")).permissions() & fs::perms::all, fs::perms(0640));
    // A directory with a parent step is refused although it would name the same file.
    EXPECT_EQ(updater::InstallUpdateFile("INC\\..\\", "a.ini", Md5("new a")), updater::kFileNotReplaced);
    // Installing the same content again reports identical instead of replacing.
    EXPECT_EQ(updater::InstallUpdateFile("inc\\", "a.ini", Md5("new a")), updater::kFileIdentical);

    // A missing file is never "the same", even for the MD5 of no bytes.
    EXPECT_EQ(updater::InstallUpdateFile("inc\\", "fresh.txt", Md5("")), updater::kFileReplaced);
    EXPECT_TRUE(Exists(File("inc/fresh.txt")));
}

TEST_F(InstallationTest, RenameMainProgramNeverLeavesTheDeskMissing)
{
    // With no main file the rename still succeeds, and the desk stays as it was.
    EXPECT_TRUE(updater::RenameMainProgram());
    EXPECT_EQ(ReadFile(File("vellumprint")), "desk-v1");

    WriteFile(File("main"), "desk-v2");
    fs::permissions(File("main"), fs::perms(0644));
    EXPECT_TRUE(updater::RenameMainProgram());
    EXPECT_EQ(ReadFile(File("vellumprint")), "desk-v2");
    // The new desk takes the desk's 0755 mode although main was 0644.
    EXPECT_EQ(fs::status(File("vellumprint")).permissions() & fs::perms::all, fs::perms(0755));
    EXPECT_FALSE(Exists(File("main")));
}

TEST_F(InstallationTest, ReplacementsWaitingForTheNextStartAreAppliedOnlyWhenTheirSourceIsIntact)
{
    WriteFile(File("update/tmp/inc/a.ini"), "new a");
    WriteFile(File("update/tmp/b.txt"), "new b");
    WriteFile(File("b.txt"), "old b");
    // Scheduling checks the unpacked file against the MD5 and the directory against the path
    // rules, so a mismatch, a parent step or a missing file is refused.
    ASSERT_TRUE(updater::ScheduleReplaceAtReboot("inc\\", "a.ini", Md5("new a")));
    ASSERT_TRUE(updater::ScheduleReplaceAtReboot("", "b.txt", Md5("new b")));
    EXPECT_FALSE(updater::ScheduleReplaceAtReboot("", "b.txt", Md5("something else")));
    EXPECT_FALSE(updater::ScheduleReplaceAtReboot("..\\", "b.txt", Md5("new b")));
    EXPECT_FALSE(updater::ScheduleReplaceAtReboot("", "missing.txt", ""));
    // A later run emptied or changed the unpacked files: b.txt keeps its old content.
    WriteFile(File("update/tmp/b.txt"), "changed");
    // Scheduling alone changes nothing yet.
    EXPECT_EQ(ReadFile(File("inc/a.ini")), "old a");

    // Another installation's entries stay untouched.
    testing_support::TempProgramDirectory other(false);
    WriteFile(other.Path() + "x", "old x");
    WriteFile(other.Path() + "new-x", "new x");
    ASSERT_TRUE(common::SchedulePendingReplacement(platform::Utf8ToGbk(other.Path() + "new-x"),
                                                   platform::Utf8ToGbk(other.Path() + "x"), Md5("new x")));

    // Only a.ini applies: b.txt's source no longer matches its recorded MD5, and the other
    // directory's entry is not this installation's. The second call finds nothing left.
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
    // The copy runs from path, so the process list shows that path as its executable.
    fs::copy_file("/bin/sleep", path, fs::copy_options::overwrite_existing);
    const std::string gbk = platform::Utf8ToGbk(path);
    EXPECT_TRUE(platform::StartProgram({gbk, "30"}).started);
    // Waits up to 200 × 10 ms, about 2 s, for the process to appear.
    for (int i = 0; i < 200; ++i) {
        for (const auto& process : platform::ListProcesses()) {
            if (process.executablePath == gbk) {
                return process.id;
            }
        }
        std::this_thread::sleep_for(10ms);
    }
    ADD_FAILURE() << "not started: " << path;
    // 0 marks a start that never showed; the test has already failed by then.
    return 0;
}

// Polls up to 300 × 10 ms for the process to go; it returns true if the process still has an
// executable path after that.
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
    // The listing finds the two sleepers below the program directory but not the one outside it.
    EXPECT_EQ(listed.size(), 2u);

    // The own name is given in upper case, and uplifter survives, so names match ignoring case;
    // only sub/helper is ended.
    updater::EndProgramsOfInstallation(platform::Utf8ToGbk(program_.Path()), "UPLIFTER");

    EXPECT_FALSE(Running(inSub));
    EXPECT_TRUE(!platform::ProcessExecutablePath(namedLikeUs).empty());
    EXPECT_TRUE(!platform::ProcessExecutablePath(elsewhere).empty());
    // The surviving sleepers are ended here so that they do not outlive the test.
    platform::TerminateProcess(namedLikeUs);
    platform::TerminateProcess(elsewhere);
}

}  // namespace
