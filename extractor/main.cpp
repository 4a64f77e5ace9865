// orderpick: started by the browser (page script or URL handler) with the extraction
// switch; stores the order page on the clipboard as one order row and exits. It shows
// nothing.
#include "common/paths.h"
#include "common/pending_replacements.h"
#include "common/winsock_startup.h"
#include "extractor/extractor_window.h"

#include <QGuiApplication>
#include <cstdlib>

namespace {

// Chooses the window system before Qt starts: the X11 clipboard when there is an X
// display (also under XWayland), with the offscreen platform as a quiet fallback when
// the display cannot be reached. Without any display there is no clipboard to read.
bool ChooseWindowSystem()
{
    if (std::getenv("QT_QPA_PLATFORM") != nullptr) {
        return true;
    }
    if (std::getenv("DISPLAY") != nullptr) {
        setenv("QT_QPA_PLATFORM", "xcb;offscreen", 1);
        return true;
    }
    if (std::getenv("WAYLAND_DISPLAY") != nullptr) {
        setenv("QT_QPA_PLATFORM", "wayland;offscreen", 1);
        return true;
    }
    return false;
}

}  // namespace

int main(int argc, char* argv[])
{
    // Files left in use by the last update take their new contents first.
    common::ApplyPendingReplacements(common::ProgramDirectory());
    if (!ChooseWindowSystem()) {
        return 0;
    }
    const std::string commandLine = extractor::CommandLineText(argc, argv);
    QGuiApplication app(argc, argv);
    common::StartWinsockModule();
    extractor::ExtractorWindow window(commandLine);
    window.OnCreated();
    return 0;
}
