/*
 * Decides from the command line whether to extract, and moves the clipboard's order page into the
 * database. OnCreated checks the switch; without it, the clipboard is emptied at once. With it,
 * the clipboard text is checked for the receiver label, the Access file is opened, and the page is
 * parsed and inserted as one row. The clipboard is emptied afterwards whatever the outcome.
 */
#include "extractor/extractor_window.h"

#include "common/db/ado_connection.h"
#include "common/paths.h"
#include "common/text.h"
#include "extractor/order_page.h"
#include "platform/dialog_font.h"
#include "platform/gbk.h"

#include <QClipboard>
#include <QGuiApplication>

namespace extractor {

std::string CommandLineText(int argc, const char* const* argv)
{
    std::string text;
    // Starting at 1 leaves out argv[0]. Example: the arguments a and b give "a b", and no
    // arguments give "".
    for (int i = 1; i < argc; ++i) {
        if (i > 1) {
            text += ' ';
        }
        text += argv[i];
    }
    return text;
}

bool HasExtractionSwitch(const std::string& commandLine)
{
    return common::TextFind(commandLine, "/exportfileorder/", 1, true) > 0;
}

std::string ClipboardText()
{
    return platform::QStringToGbk(QGuiApplication::clipboard()->text(QClipboard::Clipboard));
}

void CloseExtractor()
{
    QGuiApplication::clipboard()->clear(QClipboard::Clipboard);
}

bool ExtractOrder(const std::string& clipboardText, const std::string& databasePath, const InsertPatience& patience)
{
    // The label check runs before the database is opened, so unrelated clipboard text never
    // touches the file.
    if (!HasReceiverLabel(clipboardText)) {
        return false;
    }
    common::db::AdoConnection connection;
    if (!connection.OpenAccess(databasePath, std::string(), 0)) {
        return false;
    }
    // The connection is closed whether or not the row was stored.
    const bool stored = InsertOrderRecord(connection, ParseOrderPage(clipboardText), patience);
    connection.Close();
    return stored;
}

bool ExtractOrderFromClipboard(const std::string& databasePath)
{
    const bool stored = ExtractOrder(ClipboardText(), databasePath);
    // The clipboard is emptied even when nothing was stored.
    CloseExtractor();
    return stored;
}

void ExtractorWindow::OnCreated()
{
    // Like every program's, the extractor's texts are Chinese, though it shows nothing.
    platform::UseDialogFontAndTexts();
    const std::string databasePath = common::ProgramFile("data\\rebptmp.db");
    if (!HasExtractionSwitch(commandLine_)) {
        CloseExtractor();
        return;
    }
    ExtractOrderFromClipboard(databasePath);
}

}  // namespace extractor
