#pragma once
// The extractor's one pass, run when the program starts: it never shows anything.
// With the extraction switch it reads the order page from the clipboard and stores
// the order; on every way out it empties the clipboard.

#include "extractor/order_insert.h"

#include <string>

namespace extractor {

// The arguments after the program's own path, joined by blanks (GBK). The program's
// path is left out, so a folder named like the switch does not start an extraction.
std::string CommandLineText(int argc, const char* const* argv);

// True when the command line holds "/exportfileorder/", ASCII case ignored.
bool HasExtractionSwitch(const std::string& commandLine);

// The clipboard's text (GBK), or "" when it holds none.
std::string ClipboardText();

// Empties the clipboard.
void CloseExtractor();

// Stores the order of the clipboard text (double quotes as the page writes them) in
// the database file: nothing when the text has no receiver label or the database
// cannot be opened (it is never created). True when a row was stored.
bool ExtractOrder(const std::string& clipboardText, const std::string& databasePath,
                  const InsertPatience& patience = {});

// ExtractOrder on the clipboard's text, then CloseExtractor.
bool ExtractOrderFromClipboard(const std::string& databasePath);

class ExtractorWindow {
public:
    explicit ExtractorWindow(std::string commandLine) : commandLine_(std::move(commandLine)) {}

    // The whole pass: the switch check, the extraction into the program directory's
    // "data\rebptmp.db", and the emptied clipboard.
    void OnCreated();

private:
    std::string commandLine_;
};

}  // namespace extractor
