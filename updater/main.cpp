// uplifter, the updater: one skinned window that checks for an update and installs it.
#include "common/paths.h"
#include "common/pending_replacements.h"
#include "common/winsock_startup.h"
#include "platform/dialog_look.h"
#include "updater/updater_lock.h"
#include "updater/updater_window.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    common::StartWinsockModule();
    QApplication app(argc, argv);
    // Chinese standard texts and the dialog font also for a box shown before the window.
    platform::UseDialogLook();
    const std::unique_ptr<common::UpdaterLock> lock = updater::TakeUpdaterLock();
    if (!lock) {
        return 0;
    }
    // Files left in use by the last update take their new contents first.
    common::ApplyPendingReplacements(common::ProgramDirectory());
    updater::UpdaterWindow window;
    // Without the skin engine the window is never shown: the program ends after the
    // message instead of running on invisibly; so it does when the user closed the
    // window during the version check.
    if (!window.OnCreated()) {
        return 0;
    }
    return QApplication::exec();
}
