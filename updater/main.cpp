// uplifter, the updater: one skinned window that checks for an update and installs it.
#include "common/paths.h"
#include "common/pending_replacements.h"
#include "common/winsock_startup.h"
#include "updater/updater_window.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    // Files left in use by the last update take their new contents first.
    common::ApplyPendingReplacements(common::ProgramDirectory());
    common::StartWinsockModule();
    QApplication app(argc, argv);
    updater::UpdaterWindow window;
    // Without the skin engine the window is never shown: the program ends after the
    // message instead of running on invisibly.
    if (!window.OnCreated()) {
        return 0;
    }
    return QApplication::exec();
}
