// The report's print, preview and export members.

#include "platform/atomic_file.h"
#include "platform/gbk.h"
#include "platform/native_path.h"
#include "report/engine/model.h"
#include "report/engine/print_job.h"
#include "report/engine/print_preview.h"
#include "report/engine/xls_writer.h"

#include <filesystem>
#include <system_error>

namespace report::engine {

namespace {

// The only print mode BeginLoopPrint accepts, and only when no dialog is asked for; any other mode
// or a dialog request is refused with an error.
constexpr int kGatheredJob = 2;
// The only export format ExportDirect accepts, again only without a dialog.
constexpr int kXlsFormat = 1;

// The field's column in the record set's held values, or -1.
int ColumnOf(RecordsetImpl& recordset, const std::string& name)
{
    // The field is looked up by name, and its position is then found by comparing object addresses
    // over FieldAt(0..FieldCount()-1), so the result is an index into the same order that
    // CellValue reads.
    Field& field = recordset.FieldNamed(name);
    for (int i = 0; i < recordset.FieldCount(); ++i) {
        if (&recordset.FieldAt(i) == &field) {
            return i;
        }
    }
    // Reached when the named field is not one of the indexed fields.
    return -1;
}

// Null and empty values give a default-constructed cell. A number that converts to double gives a
// Number cell. Anything else becomes a Text cell from its GBK text, and text that comes out empty
// also leaves the default cell.
XlsCell CellOf(const platform::ado::Value& value)
{
    XlsCell cell;
    if (value.IsNull() || value.IsEmpty()) {
        return cell;
    }
    if (value.IsNumber()) {
        if (std::optional<double> number = value.ToDouble()) {
            cell.kind = XlsCell::Kind::Number;
            cell.number = *number;
            return cell;
        }
    }
    const std::string text = value.ToText().value_or(std::string());
    if (!text.empty()) {
        cell.kind = XlsCell::Kind::Text;
        cell.text = platform::GbkToQString(text);
    }
    return cell;
}

}  // namespace

void PrintJobDeleter::operator()(PrintJob* job) const
{
    delete job;
}

bool ReportImpl::BeginLoopPrint(int mode, bool showDialog)
{
    lastError_.clear();
    // Preset to refused so that every early return below reports a refusal; only PrintJob::Open or
    // a later call changes it.
    printFault_ = PrintFault::kRefused;
    // Only one job may be open at a time: EndLoopPrint or AbandonLoopPrint must close it first.
    if (printJob_) {
        lastError_ = "a print job is already open";
        return false;
    }
    if (mode != kGatheredJob || showDialog) {
        lastError_ = "unsupported print mode";
        return false;
    }
    // The job carries the template's title, the name a shop knows it by in the queue,
    // or else the template's file name, so that no job is nameless.
    const std::string& title = content_->title.empty() ? content_->fileName : content_->title;
    // Open fills lastError_ and printFault_ itself on failure. Its owning result is released into
    // printJob_, which deletes through PrintJobDeleter.
    printJob_.reset(PrintJob::Open(platform::GbkToQString(content_->printer.printerName),
                                   platform::GbkToQString(printToFile_), platform::GbkToQString(title), lastError_,
                                   printFault_)
                        .release());
    return printJob_ != nullptr;
}

bool ReportImpl::LoopPrint()
{
    lastError_.clear();
    printFault_ = PrintFault::kRefused;
    if (!printJob_) {
        lastError_ = "no print job is open";
        return false;
    }
    // Each call adds one page drawn from the report's current state, so the caller sets up the
    // data for each page between calls.
    const bool added = printJob_->AddPage(*this, lastError_);
    printFault_ = added ? PrintFault::kNone : PrintFault::kRefused;
    return added;
}

bool ReportImpl::EndLoopPrint()
{
    lastError_.clear();
    printFault_ = PrintFault::kRefused;
    if (!printJob_) {
        lastError_ = "no print job is open";
        return false;
    }
    // The job is dropped whether or not Finish succeeds, so a failed job cannot be resumed and a
    // new one may be begun at once.
    const bool finished = printJob_->Finish(lastError_, printFault_);
    printJob_.reset();
    return finished;
}

void ReportImpl::AbandonLoopPrint()
{
    // Drops the job without finishing it and without touching lastError_ or printFault_.
    printJob_.reset();
}

void ReportImpl::PrintPreview(bool)
{
    ShowPrintPreview(*this);
}

// Collects the shown columns, builds every row in memory, encodes the workbook, and only then
// writes the file, so a failure before the write leaves any existing file at path untouched.
bool ReportImpl::ExportDirect(int format, const std::string& path, bool withTitles, bool showDialog)
{
    lastError_.clear();
    if (format != kXlsFormat || showDialog) {
        lastError_ = "unsupported export format";
        return false;
    }
    GridImpl* grid = Grid();
    if (grid == nullptr) {
        lastError_ = "the report has no list to export";
        return false;
    }
    RecordsetImpl& recordset = grid->recordset;

    struct Shown {
        QString title;
        int column;
    };
    std::vector<Shown> shown;
    // Columns with no width or no data field are left out. The title text and record-set index are
    // resolved once here, not per row.
    for (const auto& column : grid->columns.items) {
        if (column->width > 0 && !column->content.dataField.empty()) {
            shown.push_back(
                {platform::GbkToQString(column->title.text), ColumnOf(recordset, column->content.dataField)});
        }
    }
    std::vector<std::vector<XlsCell>> rows;
    if (withTitles) {
        std::vector<XlsCell>& titles = rows.emplace_back();
        for (const Shown& s : shown) {
            // An empty title gives a default cell, so header cells stay aligned with the data
            // columns.
            titles.push_back(s.title.isEmpty() ? XlsCell{} : XlsCell{XlsCell::Kind::Text, 0, s.title});
        }
    }
    // The walk from First to Eof moves the record set, so its position is saved here and restored
    // after the loop.
    const int current = recordset.RecordNo();
    for (recordset.First(); !recordset.Eof(); recordset.Next()) {
        std::vector<XlsCell>& row = rows.emplace_back();
        for (const Shown& s : shown) {
            row.push_back(CellOf(recordset.CellValue(s.column)));
        }
    }
    recordset.MoveTo(current);

    std::optional<std::string> bytes = BuildXlsWorkbook(QStringLiteral("Sheet1"), rows, lastError_);
    if (!bytes) {
        return false;
    }
    const std::filesystem::path target = platform::FsPath(path);
    std::error_code error;
    if (target.has_parent_path()) {
        // A failure to create the folders is deliberately not checked here; the write below
        // reports it as a failure to write the path.
        std::filesystem::create_directories(target.parent_path(), error);
    }
    // The old file is replaced only by a complete new one, so readers never see a half-written
    // workbook.
    if (!platform::ReplaceFileAtomically(target, *bytes)) {
        lastError_ = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace report::engine
