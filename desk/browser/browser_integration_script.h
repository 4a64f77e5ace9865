#pragma once
// The page script that the IE context-menu entry runs: it puts the page's order text
// on the clipboard and starts the extractor with the extraction switch.

#include <string>

namespace desk::browser {

// The script as the program carries it (GBK, CR LF), with the placeholder
// "{orderpick.exe}" in its run line and its alert text.
std::string PageScriptTemplate();

// The template with every placeholder replaced by extractorPath (GBK).
std::string PageScriptFor(const std::string& extractorPath);

}  // namespace desk::browser
