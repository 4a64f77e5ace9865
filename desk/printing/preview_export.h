#pragma once
// The "预览" button shows one waybill filled from the main window's boxes; the "导出"
// button writes the order list, as its report holds it, to an .xls file in "output"
// and offers to open it.

#include <string>

class QDateTime;

namespace desk::forms {
class DeskWindow;
}  // namespace desk::forms

namespace desk::printing {

struct LoadedTemplate;

// ProgramDirectory + "output\批量自由打印_" + MMDDhhmm + ".xls" for that local time
// (native GBK path).
std::string ExportFilePath(const QDateTime& localTime);

// The clicked handlers of "预览" (which loads its template as loaded) and "导出".
void OnPreviewClicked(forms::DeskWindow& window, LoadedTemplate& loaded);
void OnExportClicked(forms::DeskWindow& window);

}  // namespace desk::printing
