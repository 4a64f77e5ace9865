#pragma once
// The template that a print or a preview loaded into the waybill report: the names of
// its parameter boxes and barcodes, where it prints and its paper. The main window
// owns one and hands it to the printing handlers.

#include <string>
#include <vector>

namespace desk::printing {

// Position of the template's control "initialize": the print origin (centimetres).
struct TemplateOriginRecord {
    double Left = 0.0;
    double Top = 0.0;
};

// Paper size of the loaded template's printer settings (centimetres); the print and
// preview handlers fill it.
struct TemplatePaperRecord {
    double Width = 0.0;
    double Length = 0.0;
};

struct LoadedTemplate {
    // Names of the template's parameter boxes and barcodes, in the engine's control
    // order; rebuilt by every LoadWaybillTemplate.
    std::vector<std::string> WaybillFieldNames;
    std::vector<std::string> WaybillBarcodeNames;
    TemplateOriginRecord TemplateOrigin;
    TemplatePaperRecord TemplatePaper;
};

}  // namespace desk::printing
