// vellumprint, the waybill desk.
#include "common/paths.h"
#include "common/pending_replacements.h"
#include "common/winsock_startup.h"
#include "desk/desk_globals.h"
#include "desk/main_window.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    // Files left in use by the last update take their new contents first.
    ApplyPendingReplacements(ProgramDirectory());
    StartWinsockModule();
    QApplication app(argc, argv);
    desk::CreateReportObjects();
    int result = 0;
    {
        MainWindow window;
        window.OnCreated();
        if (desk::QuitAfterLauncher != 1) {
            window.show();
            result = QApplication::exec();
        }
    }
    desk::DestroyGlobalObjects();
    return result;
}
