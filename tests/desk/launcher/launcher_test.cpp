/*
 * Drives `RunLauncher` through a table of flows. Each flow sets which report classes exist and
 * whether their registration works, what the update server does, and the scripted answers to
 * message boxes. The test then checks the registrations tried, the boxes shown in GBK, any forced
 * reboot request, `QuitAfterLauncher`, any uplifter start, the final config.ini bytes and the
 * description fetches. Further tests cover the rewritten batch files, the launcher window closing
 * itself, the ten-second limit on the update check, and registration from the real program
 * directory.
 */
#include "common/report_registration.h"
#include "desk/launcher/launcher_window.h"
#include "desk/state/desk_state.h"
#include "platform/atomic_file.h"
#include "platform/class_registry.h"
#include "platform/gbk.h"
#include "platform/ini_file.h"
#include "report/class_ids.h"
#include "report/create.h"
#include "tests/desk/launcher/launcher_fixture.h"
#include "tests/support/case_names.h"

#include <gtest/gtest.h>
#include <QTimer>
#include <chrono>
#include <string>
#include <vector>

namespace {

using platform::Answer;
using platform::Buttons;
using namespace std::chrono_literals;

// Title and text are converted with `Utf8ToGbk` before being compared with the recorded box.
struct ExpectedBox {
    const char* title;  // UTF-8
    const char* text;   // UTF-8
    Buttons buttons;
};

const ExpectedBox kRestart{"提示：", "已完成组件注册，请重新启动打印软件。", Buttons::Ok};
const ExpectedBox kReboot{"组件冲突",
                          "由于非正常删除或组件冲突需要您重启电脑用以修复组件问题！是否重启？取消重启可能不能正常使用"
                          "Vellum打印。\r\n请先保存正在操作的任务，然后点击\"是\"，立即重启！",
                          Buttons::YesNo};
const ExpectedBox kUpdate{
    "升级确认：", "检测到服务器存在更新版本，\r\n点击 确定 立即升级\r\n点击 取消 忽略升级直接进入", Buttons::OkCancel};

// Builds an update description; the flows vary only ver1 and ver2, and the md5 element is the same
// in all of them.
std::string Description(const std::string& ver1, const std::string& ver2)
{
    return "<?xml version=\"1.0\" encoding=\"gb2312\"?>\r\n<update>\r\n<ver1>" + ver1 + "</ver1>\r\n<ver2>" + ver2 +
           "</ver2>\r\n<filemd5>0123456789ABCDEF0123456789ABCDEF</filemd5>\r\n</update>";
}

// None leaves `server=` empty, Serving points at the local server, and Unreachable uses
// `UnreachableBaseUrl`, which records no request.
enum class Server { None, Serving, Unreachable };

// The defaults describe a plain start with both classes, no server and no boxes, in which ver1=1
// and ver2=92727 end up written to config.ini.
struct Flow {
    const char* name;
    // The machine: report classes and their registration.
    bool engine = true;
    bool designer = true;
    bool engineWorks = true;
    bool designerWorks = true;
    // The update server and what it answers.
    Server server = Server::None;
    int status = 200;
    std::string body{};
    std::vector<Answer> answers{};
    // What must happen.
    std::vector<std::string> registrations{};
    std::vector<ExpectedBox> boxes{};
    bool reboot = false;
    bool quits = false;
    bool uplifter = false;
    bool versionWritten = true;
    int descriptionRequests = 0;
};

// Lets gtest print a failing flow by its name.
void PrintTo(const Flow& flow, std::ostream* out)
{
    *out << flow.name;
}

std::vector<Flow> Flows()
{
    std::vector<Flow> flows;
    const auto add = [&flows](Flow flow) { flows.push_back(std::move(flow)); };
    // Report classes; the update server would offer an update if it were asked.
    const std::string newer = Description("1", "92728");
    add({.name = "ClassesPresent",
         .server = Server::Serving,
         .body = Description("1", "92727"),
         .descriptionRequests = 1});
    // A successful registration ends the start with the restart box before any update check, so
    // the newer description is never fetched and config.ini stays as written.
    add({.name = "EngineMissing",
         .engine = false,
         .server = Server::Serving,
         .body = newer,
         .registrations = {"engine"},
         .boxes = {kRestart},
         .quits = true,
         .versionWritten = false});
    add({.name = "DesignerMissing",
         .designer = false,
         .server = Server::Serving,
         .body = newer,
         .registrations = {"designer"},
         .boxes = {kRestart},
         .quits = true,
         .versionWritten = false});
    // Both registrations run before the single restart box is shown.
    add({.name = "BothMissing",
         .engine = false,
         .designer = false,
         .registrations = {"engine", "designer"},
         .boxes = {kRestart},
         .quits = true,
         .versionWritten = false});
    // After the failed engine registration the designer is not tried. Yes to the reboot box
    // requests a forced reboot, yet the launcher still checks for updates; Cancel then lets the
    // desk go on, which is why `quits` stays false.
    add({.name = "EngineRegistrationFailsRebootYes",
         .engine = false,
         .designer = false,
         .engineWorks = false,
         .server = Server::Serving,
         .body = newer,
         .answers = {Answer::Yes, Answer::Cancel},
         .registrations = {"engine"},
         .boxes = {kReboot, kUpdate},
         .reboot = true,
         .descriptionRequests = 1});
    // No to the reboot box leads to the restart box and a quit, without an update check.
    add({.name = "DesignerRegistrationFailsRebootNo",
         .designer = false,
         .designerWorks = false,
         .server = Server::Serving,
         .body = newer,
         .answers = {Answer::No},
         .registrations = {"designer"},
         .boxes = {kReboot, kRestart},
         .quits = true,
         .versionWritten = false});
    // Update offers, with both classes present.
    add({.name = "NewerVer2Ok",
         .server = Server::Serving,
         .body = newer,
         .answers = {Answer::Ok},
         .boxes = {kUpdate},
         .quits = true,
         .uplifter = true,
         .descriptionRequests = 1});
    // The server's ver1 of 2 is higher than the installed 1, so the update is offered even though
    // its ver2 is lower; Cancel lets the desk go on with no uplifter.
    add({.name = "NewerVer1Cancel",
         .server = Server::Serving,
         .body = Description("2", "1"),
         .answers = {Answer::Cancel},
         .boxes = {kUpdate},
         .descriptionRequests = 1});
    // Tags are matched without regard to case.
    add({.name = "UpperCaseTagsOk",
         .server = Server::Serving,
         .body = "<VER1>1</VER1><Ver2>92800</Ver2>",
         .answers = {Answer::Ok},
         .boxes = {kUpdate},
         .quits = true,
         .uplifter = true,
         .descriptionRequests = 1});
    add({.name = "Equal", .server = Server::Serving, .body = Description("1", "92727"), .descriptionRequests = 1});
    add({.name = "OlderVer2", .server = Server::Serving, .body = Description("1", "92000"), .descriptionRequests = 1});
    // ver2 decides whenever the installed ver1 is not lower.
    add({.name = "LowerVer1HigherVer2Ok",
         .server = Server::Serving,
         .body = Description("0", "99999"),
         .answers = {Answer::Ok},
         .boxes = {kUpdate},
         .quits = true,
         .uplifter = true,
         .descriptionRequests = 1});
    // A body without the version tags, like the error status below it, gives no box, and the desk
    // goes on.
    add({.name = "WithoutTags",
         .server = Server::Serving,
         .body = "<html><body>moved</body></html>",
         .descriptionRequests = 1});
    add({.name = "ErrorStatus",
         .server = Server::Serving,
         .status = 404,
         .body = Description("9", "9"),
         .descriptionRequests = 1});
    // An unreachable server records no request, so `descriptionRequests` stays 0.
    add({.name = "Unreachable", .server = Server::Unreachable});
    add({.name = "NoServerSet", .server = Server::None});
    return flows;
}

class LauncherFlow : public LauncherTest, public testing::WithParamInterface<Flow> {};

TEST_P(LauncherFlow, ShowsItsBoxesAndDecides)
{
    const Flow& flow = GetParam();
    components_.engine = flow.engine;
    components_.designer = flow.designer;
    components_.engineRegistrationWorks = flow.engineWorks;
    components_.designerRegistrationWorks = flow.designerWorks;
    // Answers are handed to the boxes in order: for example, Yes to the reboot box, then Cancel to
    // the update box.
    boxes_.script.assign(flow.answers.begin(), flow.answers.end());

    std::string serverSetting;
    if (flow.server == Server::Serving) {
        serverSetting = server_.BaseUrl();
        server_.Serve("/update_ordwell.xml", {flow.status, flow.body, {}, {}});
    } else if (flow.server == Server::Unreachable) {
        serverSetting = testing_support::UnreachableBaseUrl();
    }
    const std::string config = Config(serverSetting);
    WriteConfig(config);
    // The installed pair must be in place when the description is asked for.
    const std::string configFile = dir_.File("inc\\config.ini");
    std::vector<std::string> pairAtRequest;
    // Reads ver1/ver2 from the file at the moment of each request, proving the installed pair is
    // written before the fetch.
    server_.OnRequest([&](const testing_support::RecordedRequest&) {
        pairAtRequest.push_back(platform::ReadIniText(configFile, "update", "ver1") + "/" +
                                platform::ReadIniText(configFile, "update", "ver2"));
    });

    desk::launcher::RunLauncher(state_);

    EXPECT_EQ(components_.registrations, flow.registrations);
    ASSERT_EQ(boxes_.boxes.size(), flow.boxes.size());
    for (size_t i = 0; i < flow.boxes.size(); ++i) {
        EXPECT_EQ(boxes_.boxes[i].title, platform::Utf8ToGbk(flow.boxes[i].title)) << "box " << i;
        EXPECT_EQ(boxes_.boxes[i].text, platform::Utf8ToGbk(flow.boxes[i].text)) << "box " << i;
        EXPECT_EQ(boxes_.boxes[i].buttons, flow.boxes[i].buttons) << "box " << i;
    }
    ASSERT_EQ(session_.requests.size(), flow.reboot ? 1u : 0u);
    if (flow.reboot) {
        EXPECT_EQ(session_.requests[0].action, platform::SessionAction::Reboot);
        EXPECT_TRUE(session_.requests[0].force);
    }
    EXPECT_EQ(state_.QuitAfterLauncher, flow.quits ? 1 : 0);
    ASSERT_EQ(starter_.starts.size(), flow.uplifter ? 1u : 0u);
    if (flow.uplifter) {
        EXPECT_EQ(starter_.starts[0].arguments, std::vector<std::string>{dir_.Path() + "uplifter"});
        EXPECT_FALSE(starter_.starts[0].wait);
    }
    // When written, `ver1=1` and `ver2=92727` follow the `server=` line and the beacon section is
    // kept unchanged. For an empty server this gives
    // "[update]\r\nserver=\r\nver1=1\r\nver2=92727\r\n[beacon]…".
    const std::string expectedConfig = flow.versionWritten
                                           ? "[update]\r\nserver=" + serverSetting + "\r\nver1=1\r\nver2=92727" +
                                                 config.substr(config.find("\r\n[beacon]"))
                                           : config;
    EXPECT_EQ(ReadProgramFile("inc\\config.ini"), expectedConfig);
    EXPECT_EQ(server_.Requests().size(), static_cast<size_t>(flow.descriptionRequests));
    // One "1/92727" entry is expected for each description fetch.
    EXPECT_EQ(pairAtRequest, std::vector<std::string>(flow.descriptionRequests, "1/92727"));
}

INSTANTIATE_TEST_SUITE_P(Flows, LauncherFlow, testing::ValuesIn(Flows()), testing_support::CaseName());

// install.bat starts as "old" so the check shows it is overwritten; uninstall.bat starts absent.
TEST_F(LauncherTest, BatchFilesAreRewrittenAtEveryStart)
{
    WriteConfig(Config(""));
    ASSERT_TRUE(platform::ReplaceFileAtomically(dir_.File("install.bat"), "old\r\n"));
    const std::string folder = dir_.Path();
    const std::string install =
        "regsvr32 \"" + folder + "vrpteng.so\"\r\nregsvr32 \"" + folder + "vrptdes.so\"\r\npause";
    const std::string uninstall =
        "regsvr32 /u \"" + folder + "vrpteng.so\"\r\nregsvr32 /u \"" + folder + "vrptdes.so\"\r\npause";

    // With both classes present, and again when a registration runs.
    for (const bool present : {true, false}) {
        components_.engine = present;
        desk::launcher::RunLauncher(state_);
        EXPECT_EQ(ReadProgramFile("install.bat"), install);
        EXPECT_EQ(ReadProgramFile("uninstall.bat"), uninstall);
    }
}

TEST_F(LauncherTest, TheLauncherWindowClosesAfterItsChecks)
{
    WriteConfig(Config(""));
    // The window gets the state and components directly rather than through `RunLauncher`.
    desk::launcher::LauncherWindow window(state_, components_);
    EXPECT_EQ(window.windowTitle(), QString::fromUtf8("窗口_启动器"));
    EXPECT_EQ(window.geometry(), QRect(50, 50, 380, 250));
    QTimer::singleShot(5000, &window, [&window] { window.reject(); });  // a hang fails below, not forever
    window.RunModal();
    // Accepted shows the window closed itself; the timer's `reject` would give Rejected.
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_FALSE(window.isVisible());
}

// A server that keeps sending a byte a second holds the desk's start no longer than
// 10 s in all; the desk then opens without an offer.
TEST_F(LauncherTest, TheUpdateCheckEndsWithinTenSeconds)
{
    // One byte a second of a description that would offer an update, so only the time limit can
    // end the fetch.
    testing_support::CannedResponse trickle{200, Description("1", "92728"), {}, {}};
    trickle.trickleBytes = 1;
    trickle.trickleInterval = 1s;
    server_.Serve("/update_ordwell.xml", trickle);
    WriteConfig(Config(server_.BaseUrl()));

    const auto started = std::chrono::steady_clock::now();
    desk::launcher::RunLauncher(state_);
    const auto waited = std::chrono::steady_clock::now() - started;

    // The lower bound shows the check waited out its limit rather than failing early.
    EXPECT_GE(waited, 9s);
    EXPECT_LT(waited, 15s);
    EXPECT_TRUE(boxes_.boxes.empty());
    EXPECT_EQ(state_.QuitAfterLauncher, 0);
}

// The real registration: the report libraries of the program directory register
// their classes on the first start, which then asks for a restart; the next start
// finds them and goes on. So it goes when only one class of a library is missing.
TEST_F(LauncherTest, MissingClassesAreRegisteredFromTheProgramDirectory)
{
    WriteConfig(Config(""));
    // With no fake components, the launcher's registration is checked below through the `common::`
    // registry routines.
    state_.SetComponents(nullptr);
    const struct {
        const char* what;
        std::vector<platform::ClassEntry> missing;
    } cases[] = {
        {"both libraries",
         {{report::kReportProgId, report::kReportClsid}, {report::kDesignerProgId, report::kDesignerClsid}}},
        {"the list viewer", {{"", report::kViewerClsid}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        boxes_.boxes.clear();
        // Registering both first gives each case the same starting point before its classes are
        // removed.
        ASSERT_TRUE(common::RegisterReportEngine());
        ASSERT_TRUE(common::RegisterReportDesigner());
        ASSERT_TRUE(platform::UnregisterClasses(c.missing));
        // Confirms the removal made at least one library count as missing.
        ASSERT_FALSE(common::ReportEngineAvailable() && common::ReportDesignerAvailable());

        state_.QuitAfterLauncher = 0;
        desk::launcher::RunLauncher(state_);
        EXPECT_TRUE(common::ReportEngineAvailable());
        EXPECT_TRUE(common::ReportDesignerAvailable());
        EXPECT_NE(report::CreateViewer(), nullptr);
        ASSERT_EQ(boxes_.boxes.size(), 1u);
        EXPECT_EQ(boxes_.boxes[0].text, platform::Utf8ToGbk(kRestart.text));
        EXPECT_EQ(state_.QuitAfterLauncher, 1);

        // The second start finds the classes: no new box, no quit, and no reboot request.
        state_.QuitAfterLauncher = 0;
        desk::launcher::RunLauncher(state_);
        EXPECT_EQ(boxes_.boxes.size(), 1u);
        EXPECT_EQ(state_.QuitAfterLauncher, 0);
        EXPECT_TRUE(session_.requests.empty());
    }
}

}  // namespace
