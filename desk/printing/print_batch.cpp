#include "desk/printing/print_batch.h"

#include "common/db/ado_connection.h"
#include "common/db/ado_recordset.h"
#include "common/orders/order_statements.h"
#include "common/orders/transaction.h"
#include "common/paths.h"
#include "common/text.h"
#include "desk/forms/control_text.h"
#include "desk/forms/desk_window.h"
#include "desk/printing/preview_export.h"
#include "desk/printing/waybill_page.h"
#include "desk/state/database_action.h"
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

constexpr const char* kHistorySection = "expprint";
// BeginLoopPrint's mode: one job gathers every page of the batch.
constexpr int kGatheredPages = 2;
constexpr int kHistorySize = 10;

constexpr const char* kNoTemplate = "需要指定输出的快递单模板！";
constexpr const char* kUnreadableTemplate = "快递单模板无法读取，请检查模板文件！";
constexpr const char* kJobRefused = "打印任务无法开始，请检查选中的打印机！";
constexpr const char* kPrinterStopped = "打印机已暂停，请先在系统的打印机设置中恢复该打印机！";
constexpr const char* kNoResponse = "打印系统无响应，本批订单未打印，请检查打印服务！";
constexpr const char* kSpoolIncomplete =
    "打印文件未能写完整，本批快递单均未送往打印机，订单未标记为已打印。请检查磁盘空间后重试！";
constexpr const char* kBatchStopped = "打印中途停止，本批快递单均未送往打印机，订单未标记为已打印！";
constexpr const char* kNotMarked = "打印中途停止，本批订单均未标记为已打印，请核对已打出的快递单！";
constexpr const char* kDatabaseBusy = "数据库正忙，本批订单未打印，请稍后再试！";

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
    // The id is bound, so every order of the batch runs the one prepared statement.
    bool ok = order.Open("Select Top 1 * from [bpt] where hID=?", {common::db::AdoValue(hid)});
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

// Reads, marks, fills and prints each order in turn; false after the first order
// whose read, write or pages failed (that order is still filled and printed).
bool PrintOrders(common::db::AdoConnection& orders, const std::vector<int>& hids, const BatchPrintJob& job)
{
    common::db::AdoRecordset order;
    order.SetConnection(orders);
    bool batchOk = true;
    for (auto hid = hids.begin(); batchOk && hid != hids.end(); ++hid) {
        common::orders::OrderRecord texts;
        const bool marked = ReadAndMarkOrder(order, *hid, texts);
        job.fill(texts);
        bool pagesOk = true;
        for (int page = 0; page < texts.hpnum && pagesOk; ++page) {
            pagesOk = job.printPage();
        }
        batchOk = marked && pagesOk;
    }
    order.Close();
    return batchOk;
}

// What the user is told about a batch that did not commit (GBK).
std::string BatchMessage(BatchOutcome outcome, const report::Report& report)
{
    switch (outcome) {
        case BatchOutcome::Committed:
            break;
        case BatchOutcome::Stopped:
            return platform::Utf8ToGbk(kBatchStopped);
        case BatchOutcome::NotMarked:
            // The pages of the batch are out while no order is marked: the user must know.
            return platform::Utf8ToGbk(kNotMarked);
        case BatchOutcome::DatabaseBusy:
            return platform::Utf8ToGbk(kDatabaseBusy);
        case BatchOutcome::JobRefused:
            switch (report.LastPrintFault()) {
                case report::PrintFault::kPrinterStopped:
                    // The queue's own words say why it stopped, when it has any.
                    return platform::Utf8ToGbk(kPrinterStopped) +
                           (report.LastError().empty() ? "" : "\r\n" + platform::Utf8ToGbk(report.LastError()));
                case report::PrintFault::kNoResponse:
                    return platform::Utf8ToGbk(kNoResponse);
                case report::PrintFault::kSpoolIncomplete:
                    return platform::Utf8ToGbk(kSpoolIncomplete);
                case report::PrintFault::kNone:
                case report::PrintFault::kRefused:
                    break;
            }
            return platform::Utf8ToGbk(kJobRefused);
    }
    return "";
}

}  // namespace

BatchOutcome RunPrintBatch(common::db::AdoConnection& orders, const std::vector<int>& hids, const BatchPrintJob& job)
{
    // A database held by another program stops the batch within the desk's bounded wait,
    // before anything is printed.
    bool began = false;
    {
        const state::DatabaseAction action;
        began = orders.BeginTrans() > 0;
    }
    if (!began) {
        return BatchOutcome::DatabaseBusy;
    }
    if (!job.begin()) {
        // Nothing can be printed: marking the orders would report pages never made.
        orders.RollbackTrans();
        return BatchOutcome::JobRefused;
    }
    if (!PrintOrders(orders, hids, job)) {
        // The pages of a stopped batch never reach the printer, so what is printed is
        // exactly what is marked: nothing.
        job.abandon();
        orders.RollbackTrans();
        return BatchOutcome::Stopped;
    }
    if (!job.end()) {
        orders.RollbackTrans();
        return BatchOutcome::JobRefused;
    }
    // The commit waits for readers within a bounded wait of its own: the drawing before
    // it may have taken longer than a whole action's wait. A commit that fails rolls its
    // transaction back itself; the pages are out then.
    const state::DatabaseAction action;
    return orders.CommitTrans() ? BatchOutcome::Committed : BatchOutcome::NotMarked;
}

BatchPrintJob WaybillPrintJob(const LoadedTemplate& loaded, report::Report& report, const WaybillValues& sender)
{
    return BatchPrintJob{
        [&report] { return report.BeginLoopPrint(kGatheredPages, false); },
        [&loaded, &report, sender](const common::orders::OrderRecord& texts) {
            FillWaybillFields(&report, loaded.WaybillFieldNames, loaded.WaybillBarcodeNames,
                              PrintWaybillValues(sender, texts));
        },
        [&report] { return report.LoopPrint(); },
        [&report] { return report.EndLoopPrint(); },
        [&report] { report.AbandonLoopPrint(); },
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
    const std::string name = forms::ControlText(*window.Controls().templateName);
    if (!templates::TemplateFileExists(name)) {
        return "";
    }
    return templates::TemplateFilePath(name).value_or("");
}

bool LoadChosenTemplate(LoadedTemplate& loaded, report::Report* report, const std::string& path)
{
    if (LoadWaybillTemplate(loaded, report, path)) {
        return true;
    }
    platform::ShowMessage(platform::Utf8ToGbk(kUnreadableTemplate));
    return false;
}

void OnPrintClicked(forms::DeskWindow& window, LoadedTemplate& loaded)
{
    state::DeskState& state = window.State();
    const forms::MainControls& controls = window.Controls();
    const std::string path = ChosenTemplatePath(window);
    if (path.empty()) {
        platform::ShowMessage(platform::Utf8ToGbk(kNoTemplate));
        return;
    }
    const QTreeWidgetItem* printer = controls.printerList->currentItem();
    if (printer == nullptr) {
        platform::ShowMessage(platform::Utf8ToGbk("您需要选中一台参与任务的打印机！"));
        return;
    }
    if (state.TickedOrders.empty()) {
        platform::ShowMessage(platform::Utf8ToGbk("没有需要输出的快递单！"));
        return;
    }
    PushTemplateMru(forms::ControlText(*controls.templateName));
    FillTemplateComboFromMru(*controls.templateName);

    templates::LoadPrinterConfigs(state);
    // A template that does not load would print empty pages and mark every order.
    report::Report* report = state.WaybillReport();
    if (!LoadChosenTemplate(loaded, report, path)) {
        return;
    }
    RemoveOriginMarker(*report);
    TakeTemplatePaper(loaded, *report);
    const std::string printerName = platform::QStringToGbk(printer->text(0));
    report->Printer().SetPrinterName(printerName);
    const state::PrinterConfig config = templates::FindPrinterConfig(printerName, state.PrinterConfigs);
    const WaybillPage page = TemplatePage(loaded, config.OffsetH, config.OffsetV);
    SetPrinterPage(*report, page);
    SetDesignPage(*report, page);
    report->Printer().SetPaperOrientation(config.Portrait == 1 ? report::kPortrait : report::kLandscape);

    // The window does not change while the batch runs: its sender boxes are read once.
    const WaybillValues sender = SenderWaybillValues(window);
    const BatchOutcome outcome =
        RunPrintBatch(state.OrdersConnection(), state.TickedOrders, WaybillPrintJob(loaded, *report, sender));
    if (outcome != BatchOutcome::Committed) {
        platform::ShowMessage(BatchMessage(outcome, *report));
    }
}

void ConnectPrintingHandlers(forms::DeskWindow& window, LoadedTemplate& loaded)
{
    const forms::MainControls& controls = window.Controls();
    QObject::connect(controls.print, &QPushButton::clicked, &window.Widget(),
                     [&window, &loaded] { OnPrintClicked(window, loaded); });
    QObject::connect(controls.preview, &QPushButton::clicked, &window.Widget(),
                     [&window, &loaded] { OnPreviewClicked(window, loaded); });
    QObject::connect(controls.exportList, &QPushButton::clicked, &window.Widget(),
                     [&window] { OnExportClicked(window); });
}

}  // namespace desk::printing
