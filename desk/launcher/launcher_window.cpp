#include "desk/launcher/launcher_window.h"

#include "common/http_client.h"
#include "common/paths.h"
#include "common/report_registration.h"
#include "common/version_pair.h"
#include "desk/state/desk_state.h"
#include "desk/state/launcher_components.h"
#include "platform/atomic_file.h"
#include "platform/class_registry.h"
#include "platform/gbk.h"
#include "platform/message_box.h"
#include "platform/native_path.h"
#include "platform/process.h"
#include "report/class_ids.h"

#include <QTimer>
#include <algorithm>
#include <chrono>
#include <string>

namespace desk::launcher {

namespace {

// The texts below are written in UTF-8 here and shown as the system's GBK texts.
std::string Gbk(const char* utf8)
{
    return platform::Utf8ToGbk(utf8);
}

// Three lines joined by CR LF, without a line break after the last: one registration
// line per report library (with option, e.g. " /u", after the command), then pause.
std::string BatchFileText(const std::string& option)
{
    const std::string folder = common::ShortPathName(common::ProgramDirectory());
    const auto line = [&](const char* stem) {
        return "regsvr32" + option + " \"" + folder + stem + platform::kLibrarySuffix + "\"";
    };
    return line(report::kEngineLibraryStem) + "\r\n" + line(report::kDesignerLibraryStem) + "\r\npause";
}

void WriteBatchFile(const char* name, const std::string& text)
{
    platform::ReplaceFileAtomically(platform::FsPath(common::ProgramDirectory() + name), text);
}

constexpr int kRebootMode = 2;
constexpr std::chrono::seconds kUpdateCheckLimit{10};

}  // namespace

LauncherWindow::LauncherWindow(state::DeskState& state, state::LauncherComponents& components)
    : state_(state), components_(components)
{
    setWindowTitle(platform::GbkToQString(Gbk("窗口_启动器")));
    setGeometry(50, 50, 380, 250);
}

void LauncherWindow::RunModal()
{
    QTimer::singleShot(0, this, &LauncherWindow::OnCreated);
    exec();
}

void LauncherWindow::OnCreated()
{
    CheckReportComponents();
    CheckForUpdate();
}

void LauncherWindow::CheckReportComponents()
{
    state_.ComponentsRegistered = 0;
    WriteBatchFile("install.bat", BatchFileText(""));
    WriteBatchFile("uninstall.bat", BatchFileText(" /u"));
    if (components_.EngineAvailable() && components_.DesignerAvailable()) {
        return;
    }
    if (components_.RegisterEngine() && components_.RegisterDesigner()) {
        state_.ComponentsRegistered = 1;
        return;
    }
    const std::string question =
        Gbk("由于非正常删除或组件冲突需要您重启电脑用以修复组件问题！是否重启？取消重启可能不能正常使用Vellum打印。\r\n"
            "请先保存正在操作的任务，然后点击\"是\"，立即重启！");
    if (platform::ShowMessage(question, Gbk("组件冲突"), platform::Buttons::YesNo) == platform::Answer::Yes) {
        // The reboot is only requested; the update check still runs meanwhile.
        common::EndWindowsSession(kRebootMode, true);
    } else {
        // Not registered: the user is asked to restart the desk, which ends.
        state_.ComponentsRegistered = 1;
    }
}

void LauncherWindow::CheckForUpdate()
{
    if (state_.ComponentsRegistered == 1) {
        platform::ShowMessage(Gbk("已完成组件注册，请重新启动打印软件。"), Gbk("提示："), platform::Buttons::Ok);
        state_.QuitAfterLauncher = 1;
        accept();
        return;
    }
    common::WriteInstalledVersionPair(state_.ProgramVersion());
    // The desk waits for the server no longer than this in all, then opens.
    common::HttpRequest request;
    request.url = common::UpdateDescriptionUrl();
    request.totalTimeout = kUpdateCheckLimit;
    request.connectTimeout = std::min(request.connectTimeout, kUpdateCheckLimit);
    const std::string description = request.url.empty() ? "" : common::HttpGetText(request);
    if (common::UpdateDue(common::ReadInstalledVersionPair(), common::ServerVersionPair(description))) {
        state_.QuitAfterLauncher = 1;
        const platform::Answer answer =
            platform::ShowMessage(Gbk("检测到服务器存在更新版本，\r\n点击 确定 立即升级\r\n点击 取消 忽略升级直接进入"),
                                  Gbk("升级确认："), platform::Buttons::OkCancel);
        if (answer != platform::Answer::Ok) {
            state_.QuitAfterLauncher = 0;
        }
        if (state_.QuitAfterLauncher == 1) {
            // Not waited for; when it cannot be started the desk still ends.
            platform::StartProgram({common::ProgramDirectory() + "uplifter"}, false);
        }
    }
    accept();
}

void RunLauncher(state::DeskState& state)
{
    LauncherWindow window(state, state.Components());
    window.RunModal();
}

}  // namespace desk::launcher
