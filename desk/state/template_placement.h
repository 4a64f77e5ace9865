#pragma once
// Where the loaded template prints: its origin and its paper.

namespace desk::state {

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

}  // namespace desk::state
