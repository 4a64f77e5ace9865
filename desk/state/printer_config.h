#pragma once
// One installed printer's print offsets and paper orientation.

#include <string>

namespace desk::state {

struct PrinterConfig {
    std::string PrinterName;  // GBK, as the printer list reports it
    double OffsetH = 0.0;     // added to the template's left origin
    double OffsetV = 0.0;     // added to the template's top origin
    int Portrait = 1;         // 1 portrait, 0 landscape
};

}  // namespace desk::state
