/*
 * Gives the print system's printer names converted from UTF-8 to GBK, in the system's order, so
 * they compare with the desk's GBK names.
 */
#include "desk/state/printer_list.h"

#include "platform/gbk.h"
#include "platform/print_system.h"

namespace desk::state {

std::vector<std::string> SystemPrinterList::PrinterNames()
{
    std::vector<std::string> names;
    for (const std::string& name : platform::InstalledPrinterNames()) {
        names.push_back(platform::Utf8ToGbk(name));
    }
    return names;
}

}  // namespace desk::state
