#pragma once
// A report: a layout or waybill template loaded from its file, with its sections,
// controls, parameters, printer and paper settings and, for the order list, the
// detail grid with its record set.
//
// Every lookup gives an object; a missing one is inert (IsNull() true, reads 0, false
// or "", writes do nothing), so callers can chain calls without tests.

#include "report/control.h"
#include "report/detail_grid.h"
#include "report/field.h"
#include "report/object.h"
#include "report/parameter.h"
#include "report/printer_settings.h"
#include "report/recordset.h"
#include "report/section.h"

#include <cstdint>
#include <functional>
#include <string>

namespace report {

// DisplayMode values.
enum DisplayMode : int { kNotDisplayed = 0, kShownInViewer = 1 };

// Why the last print call failed, as far as the user can act on it.
enum class PrintFault {
    kNone,
    kRefused,          // no such printer, a queue not accepting jobs, a job not taken
    kPrinterStopped,   // the queue is stopped (paused, or stopped after a device error)
    kNoResponse,       // the printing system did not answer in time
    kSpoolIncomplete,  // the job's file could not be written whole
};

class Report : public Object {
public:
    Report* AsReport() override { return this; }

    // Empties everything: title, background, settings, parameters, sections, grid.
    virtual void Clear() = 0;
    // Replaces the report with the file's content (GBK path). True only when the file
    // was read and parsed whole; otherwise the report is left as it was.
    virtual bool LoadFromFile(const std::string& path) = 0;
    virtual bool SaveToFile(const std::string& path) const = 0;
    // Why the last load, save, print call or export failed ("" after a success).
    virtual std::string LastError() const = 0;

    virtual std::string Title() const = 0;
    // Encoded background picture (JPEG, PNG or BMP bytes), "" when there is none.
    virtual std::string BackImage() const = 0;

    virtual PrinterSettings& Printer() = 0;
    virtual bool PrintAsDesignPaper() const = 0;
    virtual void SetPrintAsDesignPaper(bool value) = 0;
    virtual int16_t DesignPaperSize() const = 0;
    virtual void SetDesignPaperSize(int16_t size) = 0;
    virtual double DesignPaperWidth() const = 0;
    virtual void SetDesignPaperWidth(double width) = 0;
    virtual double DesignPaperLength() const = 0;
    virtual void SetDesignPaperLength(double length) = 0;
    virtual double DesignLeftMargin() const = 0;
    virtual void SetDesignLeftMargin(double margin) = 0;
    virtual double DesignTopMargin() const = 0;
    virtual void SetDesignTopMargin(double margin) = 0;
    virtual double DesignRightMargin() const = 0;
    virtual void SetDesignRightMargin(double margin) = 0;
    virtual double DesignBottomMargin() const = 0;
    virtual void SetDesignBottomMargin(double margin) = 0;

    virtual report::DetailGrid& DetailGrid() = 0;
    // Field of the detail grid's current record (ASCII letter case ignored).
    virtual Field& FieldByName(const std::string& name) = 0;

    // First control of that name: sections in file order, then the grid's title cells,
    // then its content cells.
    virtual Control& ControlByName(const std::string& name) = 0;
    // Walk over every control in the order above; an inert control after the last.
    virtual Control& FindFirstControl() = 0;
    virtual Control& FindNextControl() = 0;

    virtual Parameter& ParameterByName(const std::string& name) = 0;

    // The report-header section of that name.
    virtual Section& ReportHeader(const std::string& name) = 0;

    // Printing: one job collects every page from BeginLoopPrint to EndLoopPrint.
    // The page is Printer()'s paper (PaperWidth x PaperLength, turned for
    // kLandscape, the design turned with it); the design is drawn at its own size,
    // never scaled, moved by the printer's LeftMargin and TopMargin (negative right and
    // bottom margins leave it as it is). The background picture is not printed: the
    // forms are pre-printed.
    //
    // BeginLoopPrint opens the job, titled with the report's Title (the loaded file's
    // name when the title is empty), on the printer named by Printer().PrinterName()
    // ("queue" or "queue/instance"), or on the PDF file set by SetPrintToFile. mode 2
    // (pages gathered into one job) is the only mode and showDialog true is not
    // offered: both fail, as does a printer that is not installed, does not accept
    // jobs or is stopped (the job never falls back to another printer).
    virtual bool BeginLoopPrint(int mode, bool showDialog) = 0;
    // Adds one page drawn with the report's current values; false without an open job
    // or when the page could not be started.
    virtual bool LoopPrint() = 0;
    // Closes the job and hands it over: the job's file must be complete, and the
    // printer's queue must still accept jobs, not be stopped, and take the job with the
    // destination's own options (an instance's copies, media, ...). False without an
    // open job or when any of that failed: then nothing was handed over. A job without
    // pages hands nothing over. A file job's file appears only here, whole.
    virtual bool EndLoopPrint() = 0;
    // Closes the job without handing anything over: no page of it is printed or
    // written. Nothing happens without an open job.
    virtual void AbandonLoopPrint() = 0;
    // Why the last BeginLoopPrint, LoopPrint or EndLoopPrint failed (kNone after a
    // success). After kPrinterStopped, LastError() is the queue's own state message
    // (UTF-8; "" when it has none).
    virtual PrintFault LastPrintFault() const = 0;
    // GBK path of a PDF file that takes the pages of the following jobs in place of
    // the printer; "" prints to the printer. Kept across Clear and loads.
    virtual void SetPrintToFile(const std::string& pdfPath) = 0;
    virtual std::string PrintToFile() const = 0;

    // Shows one page of the report as it is now, with its background picture, in a
    // modal preview window; returns when the user closes it. The window never prints
    // (showPrintButton true offers no printing either): pages reach a printer only
    // through the print loop.
    virtual void PrintPreview(bool showPrintButton) = 0;

    // Writes the detail grid's rows as the report holds them (the last query's rows,
    // in list order) to path (GBK) as an Excel 97 workbook of one sheet:
    // one column per shown column (width above 0) bound to a field, a title row of
    // the column titles when withTitles, numbers as numbers, texts as texts. format 1
    // (.xls) is the only format and showDialog true is not offered. The file is
    // replaced whole or left as it was; a missing folder is created. True when the
    // file was written; LastError says why not.
    virtual bool ExportDirect(int format, const std::string& path, bool withTitles, bool showDialog) = 0;

    // kShownInViewer while a viewer lays the report out, kNotDisplayed otherwise.
    virtual int DisplayMode() const = 0;

    // Before layout (the engine's event 1): raised before the report is laid out (after
    // its query ran).
    virtual void BindBeforeLayout(std::function<void(Report&)> handler) = 0;
    // Section formatted (the engine's event 23): raised for each section formatted;
    // during a content row the detail grid's current record is the row being formatted.
    virtual void BindSectionFormatted(std::function<void(Section&)> handler) = 0;
};

// The designer class's object. Layouts and templates are edited as text (FORMAT.md);
// the class exists so that the designer library can be registered and created.
class Designer : public Object {
public:
    Designer* AsDesigner() override { return this; }
};

}  // namespace report
