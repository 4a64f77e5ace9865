#pragma once
// The "打印" button: one waybill per ticked order on the chosen printer. Every mark of a
// batch (hprinted = 1, an empty hpno written as "") belongs to one transaction of the
// orders database, and the batch's pages form one job: an order counts as printed
// only when the whole job reached a queue that took it, and a job goes out only for a
// batch that ran to its end. A failed read or write of an order or a failed page stops
// the batch after that order: its job is dropped and its marks rolled back, so nothing
// of it is printed or marked; the user is told. The button also keeps the history of
// the ten templates printed last ("inc\cfgtmprec.ini" [expprint] tmprec1..tmprec10),
// which fills the template combo's drop-down list.

#include "desk/printing/waybill_filling.h"

#include <functional>
#include <string>
#include <vector>

namespace common::db {
class AdoConnection;
}  // namespace common::db
class QComboBox;
namespace report {
class Report;
}

namespace desk::forms {
class DeskWindow;
}  // namespace desk::forms

namespace desk::printing {

// The print job a batch drives: opening it, filling the template for one order,
// printing one page with the current values, closing it (handing it over), dropping
// it. Each step but the fill and the drop reports whether the engine succeeded;
// closing succeeds only when the printing system took the job.
struct BatchPrintJob {
    std::function<bool()> begin;
    std::function<void(const common::orders::OrderRecord&)> fill;
    std::function<bool()> printPage;
    std::function<bool()> end;
    std::function<void()> abandon;
};

enum class BatchOutcome {
    Committed,     // every order was read, marked and printed, and the job taken
    Stopped,       // a database step or a page failed: the job dropped, nothing marked
    JobRefused,    // the job could not be opened or was not taken: nothing printed or marked
    NotMarked,     // the job was taken but the marks could not be committed
    DatabaseBusy,  // the batch's transaction could not begin: nothing printed or marked
};

// Runs the batch over hids, in their order, inside one transaction of orders: each
// order is read, marked, filled and printed as many times as its hpnum says; the loop
// stops after the first order whose read, write or pages failed, and the job is then
// dropped. A batch that ran to its end closes the job and commits once the printing
// system took it. When the transaction cannot begin within the desk's bounded wait
// (the database held by another program), nothing is opened, printed or marked: marks
// made outside a transaction could not be taken back.
BatchOutcome RunPrintBatch(common::db::AdoConnection& orders, const std::vector<int>& hids, const BatchPrintJob& job);

// The job of a batch on a report holding the loaded template: each order's waybill is
// the template filled from the order's texts and the batch's sender values.
BatchPrintJob WaybillPrintJob(const LoadedTemplate& loaded, report::Report& report, const WaybillValues& sender);

// Records the trimmed name as the newest history entry; an entry already present
// moves to the front.
void PushTemplateMru(const std::string& name);
// Replaces the combo's items by the history (up to its first empty entry), keeping
// the combo's text.
void FillTemplateComboFromMru(QComboBox& combo);

// Removes the origin marker "initialize" from the report-header section "templet_".
void RemoveOriginMarker(report::Report& report);

// The template file named by the template combo (its text untrimmed), when it is a
// readable file inside "templet"; "" otherwise (GBK path).
std::string ChosenTemplatePath(const forms::DeskWindow& window);
// Loads that file into the waybill report (LoadWaybillTemplate); when it does not
// load, says that the template could not be read and gives false.
bool LoadChosenTemplate(LoadedTemplate& loaded, report::Report* report, const std::string& path);

// The clicked handler of "打印": loads the chosen template into the state's waybill
// report, described by loaded.
void OnPrintClicked(forms::DeskWindow& window, LoadedTemplate& loaded);

// Connects "打印", "预览" and "导出"; print and preview load their template as loaded.
void ConnectPrintingHandlers(forms::DeskWindow& window, LoadedTemplate& loaded);

}  // namespace desk::printing
