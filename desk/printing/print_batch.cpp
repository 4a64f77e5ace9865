#include "desk/printing/print_batch.h"

#include "common/db/ado_connection.h"
#include "common/db/ado_recordset.h"
#include "common/orders/order_statements.h"
#include "common/orders/transaction.h"
#include "common/paths.h"
#include "common/text.h"
#include "desk/forms/desk_window.h"
#include "desk/printing/preview_export.h"
#include "desk/printing/waybill_page.h"
#include "desk/state/desk_state.h"
#include "desk/templates/printer_configs.h"
#include "desk/templates/waybill_templates.h"
#include "platform/gbk.h"
#include "platform/ini_file.h"
#include "platform/message_box.h"
#include "report/report.h"

#include <QComboBox>
#include <QPushButton>
#include <QTreeWidget>

#include <utility>

namespace desk::printing {

namespace {

constexpr const char* kTemplateCombo = "组合框_模板名称";
constexpr const char* kPrinterList = "超级列表框_快递配置_批量自由打印";
constexpr const char* kHistorySection = "expprint";
// BeginLoopPrint's mode: one job gathers every page of the batch.
constexpr int kGatheredPages = 2;
constexpr int kHistorySize = 10;

constexpr const char* kNoTemplate = "需要指定输出的快递单模板！";
constexpr const char* kUnreadableTemplate = "快递单模板无法读取，请检查模板文件！";
constexpr const char* kJobRefused = "打印任务无法开始，请检查选中的打印机！";
constexpr const char* kBatchStopped = "打印中途停止，本批订单均未标记为已打印，请核对已打出的快递单！";

std::string HistoryFile()
{
    return common::ProgramFile("inc\\cfgtmprec.ini");
}
std::string HistoryKey(int slot)
{
    return "tmprec" + std::to_string(slot);
}

// Reads one order's texts and marks it printed through the open record set. Every
// step runs even after one failed; false when any of them failed.
bool ReadAndMarkOrder(common::db::AdoRecordset& order, int hid, common::orders::OrderRecord& texts)
{
    bool ok = order.Open("Select Top 1 * from [bpt] where hID=" + std::to_string(hid), 1, 1, 3);
    common::orders::ReadOrder(order, common::orders::PrintedOrderColumns(), texts);
    if (texts.hpno.empty() && !order.SetFieldText("hpno", "")) {
        ok = false;
    }
    if (!order.SetFieldInt("hprinted", 1)) {
        ok = false;
    }
    if (!order.Update()) {
        ok = false;
    }
    order.Close();
    return ok;
}

}  // namespace

BatchOutcome RunPrintBatch(common::db::AdoConnection& orders, const std::vector<int>& hids, const BatchPrintJob& job)
{
    bool refused = false;
    const bool committed = common::orders::RunInTransaction(orders, [&] {
        bool batchOk = true;
        common::db::AdoRecordset order;
        order.SetConnection(orders);
        if (!job.begin()) {
            // Nothing can be printed: marking the orders would report pages never made.
            refused = true;
            return false;
        }
        for (const int hid : hids) {
            common::orders::OrderRecord texts;
            if (!ReadAndMarkOrder(order, hid, texts)) {
                batchOk = false;
            }
            job.fill(texts);
            for (int page = 0; page < texts.hpnum; ++page) {
                if (!job.printPage()) {
                    batchOk = false;
                    break;
                }
            }
            if (!batchOk) {
                break;
            }
        }
        const bool taken = job.end();
        order.Close();
        // Nothing that did not reach the printer may look printed.
        refused = !taken;
        return taken && batchOk;
    });
    if (refused) {
        return BatchOutcome::JobRefused;
    }
    return committed ? BatchOutcome::Committed : BatchOutcome::RolledBack;
}

BatchPrintJob WaybillPrintJob(const state::DeskState& state, report::Report& report, const WaybillValues& sender)
{
    return BatchPrintJob{
        [&report] { return report.BeginLoopPrint(kGatheredPages, false); },
        [&state, &report, sender](const common::orders::OrderRecord& texts) {
            FillWaybillFields(&report, state.WaybillFieldNames, state.WaybillBarcodeNames,
                              PrintWaybillValues(sender, texts));
        },
        [&report] { return report.LoopPrint(); },
        [&report] { return report.EndLoopPrint(); },
    };
}

void PushTemplateMru(const std::string& name)
{
    const std::string trimmed = common::TextTrim(name);
    if (trimmed.empty()) {
        return;
    }
    const std::string file = HistoryFile();
    std::string carry = trimmed;
    for (int slot = 1; slot <= kHistorySize; ++slot) {
        std::string old = platform::ReadIniText(file, kHistorySection, HistoryKey(slot));
        platform::WriteIniText(file, kHistorySection, HistoryKey(slot), carry);
        if (old == trimmed) {
            break;
        }
        carry = std::move(old);
    }
}

void FillTemplateComboFromMru(QComboBox& combo)
{
    const QString text = combo.currentText();
    combo.clear();
    const std::string file = HistoryFile();
    for (int slot = 1; slot <= kHistorySize; ++slot) {
        const std::string entry = platform::ReadIniText(file, kHistorySection, HistoryKey(slot));
        if (entry.empty()) {
            break;
        }
        combo.addItem(platform::GbkToQString(entry));
    }
    combo.setEditText(text);
}

void RemoveOriginMarker(report::Report& report)
{
    report.ReportHeader("templet_").Controls().Remove("initialize");
}

std::string ChosenTemplatePath(const forms::DeskWindow& window)
{
    const std::string name = window.ControlText(kTemplateCombo);
    if (!templates::TemplateFileExists(name)) {
        return "";
    }
    return templates::TemplateFilePath(name).value_or("");
}

bool LoadChosenTemplate(state::DeskState& state, const std::string& path)
{
    if (LoadWaybillTemplate(state, path)) {
        return true;
    }
    platform::ShowMessage(platform::Utf8ToGbk(kUnreadableTemplate));
    return false;
}

void OnPrintClicked(forms::DeskWindow& window)
{
    state::DeskState& state = window.State();
    const std::string path = ChosenTemplatePath(window);
    if (path.empty()) {
        platform::ShowMessage(platform::Utf8ToGbk(kNoTemplate));
        return;
    }
    const QTreeWidget* printers = window.Find<QTreeWidget>(kPrinterList);
    const QTreeWidgetItem* printer = printers != nullptr ? printers->currentItem() : nullptr;
    if (printer == nullptr) {
        platform::ShowMessage(platform::Utf8ToGbk("您需要选中一台参与任务的打印机！"));
        return;
    }
    if (state.TickedOrders.empty()) {
        platform::ShowMessage(platform::Utf8ToGbk("没有需要输出的快递单！"));
        return;
    }
    PushTemplateMru(window.ControlText(kTemplateCombo));
    if (QComboBox* combo = window.Find<QComboBox>(kTemplateCombo)) {
        FillTemplateComboFromMru(*combo);
    }

    templates::LoadPrinterConfigs(state);
    // A template that does not load would print empty pages and mark every order.
    if (!LoadChosenTemplate(state, path)) {
        return;
    }
    report::Report* report = state.WaybillReport();
    RemoveOriginMarker(*report);
    TakeTemplatePaper(state, *report);
    const std::string printerName = platform::QStringToGbk(printer->text(0));
    report->Printer().SetPrinterName(printerName);
    const state::PrinterConfig config = templates::FindPrinterConfig(printerName, state.PrinterConfigs);
    const WaybillPage page = TemplatePage(state, config.OffsetH, config.OffsetV);
    SetPrinterPage(*report, page);
    SetDesignPage(*report, page);
    report->Printer().SetPaperOrientation(config.Portrait == 1 ? report::kPortrait : report::kLandscape);

    // The window does not change while the batch runs: its sender boxes are read once.
    const WaybillValues sender = SenderWaybillValues(window);
    switch (RunPrintBatch(state.OrdersConnection(), state.TickedOrders, WaybillPrintJob(state, *report, sender))) {
        case BatchOutcome::Committed:
            break;
        case BatchOutcome::RolledBack:
            // Pages of the batch may be out while no order is marked: the user must know.
            platform::ShowMessage(platform::Utf8ToGbk(kBatchStopped));
            break;
        case BatchOutcome::JobRefused:
            platform::ShowMessage(platform::Utf8ToGbk(kJobRefused));
            break;
    }
}

void ConnectPrintingHandlers(forms::DeskWindow& window)
{
    const std::pair<const char*, void (*)(forms::DeskWindow&)> buttons[] = {
        {"按钮_打印", OnPrintClicked},
        {"按钮_预览", OnPreviewClicked},
        {"按钮_导出", OnExportClicked},
    };
    for (const auto& [name, handler] : buttons) {
        if (QPushButton* button = window.Find<QPushButton>(name)) {
            QObject::connect(button, &QPushButton::clicked, &window.Widget(),
                             [&window, run = handler] { run(window); });
        }
    }
}

}  // namespace desk::printing
