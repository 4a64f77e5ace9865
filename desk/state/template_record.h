#pragma once
// One valid template file of "templet".

#include <string>

namespace desk::state {

struct TemplateRecord {
    std::string FileName;     // GBK file name with extension, without folder
    std::string Title;        // the report's Title (GBK)
    float PaperWidth = 0.0f;  // the report printer's paper, centimetres
    float PaperLength = 0.0f;
    int Favourite = 0;  // 1 when the control "initialize" has BorderStyles 1
};

}  // namespace desk::state
