// vellumprint, the waybill desk.
#include "common/winsock_startup.h"
#include "desk/app/main_window.h"
#include "desk/app/pending_update_files.h"
#include "platform/dialog_look.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    common::StartWinsockModule();
    QApplication app(argc, argv);
    // Chinese standard texts and the dialog font also for a box shown before the window.
    platform::UseDialogLook();
    // Files left in use by the last update take their new contents first.
    desk::app::ApplyPendingUpdateFiles();
    desk::app::MainWindow window;
    window.State().CreateReportObjects();
    window.OnCreated();
    if (window.State().QuitAfterLauncher == 1) {
        return 0;
    }
    window.show();
    return QApplication::exec();
}
