#pragma once
// The template catalogue: the valid "templet\*.wmb" files of the program directory as
// the picker lists them, the row last picked and the template last chosen. The main
// window owns one and hands it to the template handlers.

#include <string>
#include <vector>

namespace desk::templates {

// One valid template file of "templet".
struct TemplateRecord {
    std::string FileName;     // GBK file name with extension, without folder
    std::string Title;        // the report's Title (GBK)
    float PaperWidth = 0.0f;  // the report printer's paper, centimetres
    float PaperLength = 0.0f;
    int Favourite = 0;  // 1 when the control "initialize" has BorderStyles 1
};

struct TemplateCatalogue {
    // The valid templates in listing order (names sorted as the system lists a folder:
    // by UTF-16 code units after upper-casing); rebuilt by ScanTemplates.
    std::vector<TemplateRecord> TemplateList;
    // The record of the row last selected in the picker's template list.
    TemplateRecord PickedTemplate;
    // File name of the template last chosen in the picker; "" until a first choice.
    std::string ChosenTemplateName;
};

// Empty texts, zero sizes.
void ResetTemplateRecord(TemplateRecord& record);

// Rebuilds the catalogue's TemplateList from "templet\*.wmb" (extension without letter
// case) and writes the preview picture "cache\img" + file name of each listed template
// whose preview is missing. A template without a background picture gets no preview
// file.
void ScanTemplates(TemplateCatalogue& catalogue);

// The catalogue's ChosenTemplateName = its PickedTemplate.FileName.
void TakePickedTemplate(TemplateCatalogue& catalogue);

}  // namespace desk::templates
