// orderpick: started by the browser (page script or URL handler) with the extraction
// switch; stores the order page on the clipboard as one order row and exits. It shows
// nothing.
#include "common/paths.h"
#include "common/pending_replacements.h"
#include "common/winsock_startup.h"
#include "extractor/extractor_window.h"
#include "platform/desktop.h"

#include <QGuiApplication>

int main(int argc, char* argv[])
{
    // Files left in use by the last update take their new contents first.
    common::ApplyPendingReplacements(common::ProgramDirectory());
    // Without any display there is no clipboard to read.
    if (!platform::ChooseWindowSystem()) {
        return 0;
    }
    const std::string commandLine = extractor::CommandLineText(argc, argv);
    QGuiApplication app(argc, argv);
    common::StartWinsockModule();
    extractor::ExtractorWindow window(commandLine);
    window.OnCreated();
    return 0;
}
