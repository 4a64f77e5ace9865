#include "desk/state/printer_list.h"

#include "platform/gbk.h"

#include <QPrinterInfo>

namespace desk::state {

std::vector<std::string> SystemPrinterList::PrinterNames()
{
    std::vector<std::string> names;
    for (const QString& name : QPrinterInfo::availablePrinterNames()) {
        names.push_back(platform::QStringToGbk(name));
    }
    return names;
}

}  // namespace desk::state
