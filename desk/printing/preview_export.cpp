#include "desk/printing/preview_export.h"

#include "common/paths.h"
#include "common/system_routines.h"
#include "desk/forms/desk_window.h"
#include "desk/printing/print_batch.h"
#include "desk/printing/waybill_filling.h"
#include "desk/printing/waybill_page.h"
#include "desk/state/desk_state.h"
#include "platform/gbk.h"
#include "platform/message_box.h"
#include "report/report.h"

#include <QDateTime>

namespace desk::printing {

namespace {

// The show mode of a normal window.
constexpr int kShowNormal = 1;

}  // namespace

std::string ExportFilePath(const QDateTime& localTime)
{
    const std::string stamp = localTime.toString(QStringLiteral("MMddHHmm")).toStdString();
    return common::ProgramFile(platform::Utf8ToGbk("output\\批量自由打印_") + stamp + ".xls");
}

void OnPreviewClicked(forms::DeskWindow& window, LoadedTemplate& loaded)
{
    state::DeskState& state = window.State();
    const std::string path = ChosenTemplatePath(window);
    report::Report* report = state.WaybillReport();
    if (path.empty() || report == nullptr) {
        platform::ShowMessage(platform::Utf8ToGbk("需要指定输出的快递单模板！"));
        return;
    }
    // A template that does not load still opens the preview, after saying so: it shows
    // what the report holds, and nothing is printed or stored.
    LoadChosenTemplate(loaded, report, path);
    TakeTemplatePaper(loaded, *report);
    SetPrinterPage(*report, TemplatePage(loaded, 0.0, 0.0));
    FillWaybillFields(report, loaded.WaybillFieldNames, loaded.WaybillBarcodeNames, PreviewWaybillValues(window));
    report->PrintPreview(false);
}

void OnExportClicked(forms::DeskWindow& window)
{
    const std::string path = ExportFilePath(QDateTime::currentDateTime());
    report::Report* list = window.State().OrderListReport();
    // The success question follows only a written file.
    if (list == nullptr || !list->ExportDirect(1, path, true, false)) {
        platform::ShowMessage(platform::Utf8ToGbk("表单导出失败！"));
        return;
    }
    const platform::Answer answer = platform::ShowMessage(platform::Utf8ToGbk("表单已成功导出，是否立即打开？"),
                                                          platform::Utf8ToGbk("是否打开？"), platform::Buttons::YesNo);
    if (answer == platform::Answer::Yes) {
        common::ShellOpen(path, "", kShowNormal);
    }
}

}  // namespace desk::printing
