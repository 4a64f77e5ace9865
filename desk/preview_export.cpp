/*
 * Handles the preview and export buttons against globals for the waybill report, the order list
 * report and the loaded template. Preview needs a chosen template and the waybill report; it loads
 * the template, sets the printer to the template's own paper with margins from its origin, fills
 * the waybill fields from the window and opens the preview. Export writes the order list report to
 * a time-stamped path and asks whether to open it only when the write succeeded.
 */
#include "desk/preview_export.h"

#include "common/paths.h"
#include "common/system_routines.h"
#include "desk/desk_globals.h"
#include "desk/print_batch.h"
#include "desk/waybill_filling.h"
#include "platform/gbk.h"
#include "platform/message_box.h"
#include "report/report.h"

#include <QDateTime>

namespace {

// The show mode of a normal window.
constexpr int kShowNormal = 1;

}  // namespace

std::string ExportFilePath(const QDateTime& localTime)
{
    // The stamp is month, day, hour and minute, two digits each, so exports within the same minute
    // get the same path.
    const std::string stamp = localTime.toString(QStringLiteral("MMddHHmm")).toStdString();
    return ProgramFile(platform::Utf8ToGbk("output\\批量自由打印_") + stamp + ".xls");
}

void OnPreviewClicked(MainWindow& window)
{
    const std::string path = ChosenTemplatePath(window);
    report::Report* report = desk::WaybillReport();
    if (path.empty() || report == nullptr) {
        platform::ShowMessage(platform::Utf8ToGbk("需要指定输出的快递单模板！"));
        return;
    }
    // A template that does not load still opens the preview, after saying so: it shows
    // what the report holds, and nothing is printed or stored.
    LoadChosenTemplate(path);
    report::PrinterSettings& printer = report->Printer();
    // The template's paper is kept before the size is switched to custom, then written back as the
    // custom width and length.
    desk::TemplatePaper.Width = printer.PaperWidth();
    desk::TemplatePaper.Length = printer.PaperLength();
    printer.SetPaperSize(report::kCustomPaperSize);
    printer.SetPaperWidth(desk::TemplatePaper.Width);
    printer.SetPaperLength(desk::TemplatePaper.Length);
    // Left and top margins take the origin; right and bottom take its negation, so Left 1.5 gives
    // margins of 1.5 and -1.5.
    printer.SetLeftMargin(desk::TemplateOrigin.Left);
    printer.SetTopMargin(desk::TemplateOrigin.Top);
    printer.SetRightMargin(-desk::TemplateOrigin.Left);
    printer.SetBottomMargin(-desk::TemplateOrigin.Top);
    desk::FillWaybillFields(report, desk::WaybillFieldNames, desk::WaybillBarcodeNames,
                            desk::PreviewWaybillValues(window));
    report->PrintPreview(false);
}

void OnExportClicked(MainWindow&)
{
    const std::string path = ExportFilePath(QDateTime::currentDateTime());
    report::Report* list = desk::OrderListReport();
    // The success question follows only a written file.
    if (list == nullptr || !list->ExportDirect(1, path, true, false)) {
        platform::ShowMessage(platform::Utf8ToGbk("表单导出失败！"));
        return;
    }
    const platform::Answer answer = platform::ShowMessage(platform::Utf8ToGbk("表单已成功导出，是否立即打开？"),
                                                          platform::Utf8ToGbk("是否打开？"), platform::Buttons::YesNo);
    if (answer == platform::Answer::Yes) {
        ShellOpen(path, "", kShowNormal);
    }
}
