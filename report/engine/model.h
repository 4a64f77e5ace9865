/*
 * Declares the concrete engine objects behind the report interface: controls, sections, grid
 * columns and cells, the grid's record set and fields, parameters, and printer and design-paper
 * settings. They are gathered in one ReportContent, which ReportImpl owns. Accessors read or write
 * a public member directly. These objects answer IsNull with false, apart from a field that has
 * been detached, which separates them from the inert objects that lookups return on a miss.
 * Columns, record sets and fields hold pointers back to themselves or their owner, so they cannot
 * be copied and are reached through unique_ptr owners, which keeps their addresses fixed.
 */
#pragma once
// The engine's objects behind the report interface. Their data are plain members so
// that the file format reads and writes them directly.

#include "platform/ado/row_store.h"
#include "platform/ado/value.h"
#include "report/report.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace report::engine {

inline constexpr uint32_t kWhite = 0xFFFFFF;

// One class serves every control type: type selects the kind, and the picture-box and barcode
// members sit unused on other types; AsPictureBox and AsBarcode check type before exposing them.
class ControlImpl final : public Control, public PictureBox, public Barcode {
public:
    int type = kStaticBox;
    std::string name;
    double left = 0, top = 0, width = 0, height = 0;
    bool visible = true;
    int borderStyles = 0;
    std::string text;
    std::string dataField;
    report::Font font;
    int textAlign = kAlignLeft;
    bool wordWrap = false;
    uint32_t foreColor = 0;
    uint32_t backColor = kWhite;
    bool transparent = true;
    int rotation = 0;
    int shapeType = kShapeRectangle;
    double lineWidth = 0.02;
    // Image(i) indexes this list from 1.
    std::vector<std::string> images;  // encoded pictures
    int16_t imageIndex = 0;
    std::string barcodeType = "Code128";
    bool showText = true;

    bool IsNull() const override { return false; }
    int ControlType() const override { return type; }
    std::string Name() const override { return name; }
    double Left() const override { return left; }
    double Top() const override { return top; }
    double Width() const override { return width; }
    double Height() const override { return height; }
    bool Visible() const override { return visible; }
    void SetVisible(bool value) override { visible = value; }
    int BorderStyles() const override { return borderStyles; }
    std::string Text() const override { return text; }
    void SetText(const std::string& value) override { text = value; }
    std::string DataField() const override { return dataField; }
    report::Font Font() const override { return font; }
    int TextAlign() const override { return textAlign; }
    bool WordWrap() const override { return wordWrap; }
    uint32_t ForeColor() const override { return foreColor; }
    uint32_t BackColor() const override { return backColor; }
    bool Transparent() const override { return transparent; }
    int Rotation() const override { return rotation; }
    int ShapeType() const override { return shapeType; }
    double LineWidth() const override { return lineWidth; }
    PictureBox& AsPictureBox() override;
    Barcode& AsBarcode() override;

    int16_t ImageIndex() const override { return imageIndex; }
    void SetImageIndex(int16_t index) override { imageIndex = index; }
    int ImageCount() const override { return static_cast<int>(images.size()); }
    std::string Image(int index) const override;

    std::string BarcodeType() const override { return barcodeType; }
    bool ShowText() const override { return showText; }
};

class ControlList final : public report::Controls {
public:
    // Held through unique_ptr, so a control keeps its address when the vector grows, which the raw
    // pointers of the report's control walk need.
    std::vector<std::unique_ptr<ControlImpl>> items;

    int Count() const override { return static_cast<int>(items.size()); }
    Control& Item(int index) override;
    Control& Item(const std::string& name) override;
    void Remove(const std::string& name) override;
};

class SectionImpl final : public Section {
public:
    int type = kReportHeader;
    std::string name;
    double height = 0;
    bool visible = true;
    ControlList controls;

    bool IsNull() const override { return false; }
    int SectionType() const override { return type; }
    std::string Name() const override { return name; }
    double Height() const override { return height; }
    bool Visible() const override { return visible; }
    void SetVisible(bool value) override { visible = value; }
    report::Controls& Controls() override { return controls; }
};

class ColumnImpl;

class CellImpl final : public Cell {
public:
    std::string name;
    std::string text;
    std::string dataField;
    int textAlign = kAlignLeft;
    report::Font font;
    // Set only by the ColumnImpl that owns the cell; a null pointer makes Column() give the inert
    // column.
    ColumnImpl* column = nullptr;
    ControlList controls;

    bool IsNull() const override { return false; }
    std::string Name() const override { return name; }
    std::string Text() const override { return text; }
    std::string DataField() const override { return dataField; }
    int TextAlign() const override { return textAlign; }
    report::Font Font() const override { return font; }
    report::Column& Column() override;
    report::Controls& Controls() override { return controls; }
};

class ColumnImpl final : public Column {
public:
    // The cells point back at this column, so copying is deleted: a copy's cells would still point
    // at the original. Deleting the copy operations also suppresses the implicit moves.
    ColumnImpl()
    {
        title.column = this;
        content.column = this;
    }
    ColumnImpl(const ColumnImpl&) = delete;
    ColumnImpl& operator=(const ColumnImpl&) = delete;

    std::string name;
    double width = 2;
    CellImpl title;
    CellImpl content;

    bool IsNull() const override { return false; }
    std::string Name() const override { return name; }
    double Width() const override { return width; }
    // Negative widths are stored as 0; after SetWidth(-1.5), Width() returns 0.
    void SetWidth(double value) override { width = value < 0 ? 0 : value; }
    Cell& TitleCell() override { return title; }
    Cell& ContentCell() override { return content; }
};

class ColumnList final : public report::Columns {
public:
    std::vector<std::unique_ptr<ColumnImpl>> items;

    int Count() const override { return static_cast<int>(items.size()); }
    Column& Item(int index) override;
    Column& Item(const std::string& name) override;
};

class TitleRowImpl final : public ColumnTitle {
public:
    double height = 0.6;
    bool visible = true;
    uint32_t backColor = 0xF0F0F0;

    bool IsNull() const override { return false; }
    int SectionType() const override { return kColumnTitle; }
    // The name is fixed; title and content rows have no name member.
    std::string Name() const override { return "ColumnTitle"; }
    double Height() const override { return height; }
    bool Visible() const override { return visible; }
    void SetVisible(bool value) override { visible = value; }
    report::Controls& Controls() override;
    uint32_t BackColor() const override { return backColor; }
};

class ContentRowImpl final : public ColumnContent {
public:
    double height = 0.5;
    bool visible = true;
    uint32_t backColor = kWhite;
    uint32_t cellsBackColor = kWhite;  // of the row being formatted

    bool IsNull() const override { return false; }
    int SectionType() const override { return kColumnContent; }
    std::string Name() const override { return "ColumnContent"; }
    double Height() const override { return height; }
    bool Visible() const override { return visible; }
    void SetVisible(bool value) override { visible = value; }
    report::Controls& Controls() override;
    uint32_t BackColor() const override { return backColor; }
    uint32_t CellsBackColor() const override { return cellsBackColor; }
    // The only writable colour of the row; backColor keeps the layout's value.
    void SetCellsBackColor(uint32_t colour) override { cellsBackColor = colour; }
};

// A field the layout declares; declared fields that the query lacks exist only in
// the held rows.
struct FieldDefinition {
    std::string name;
    // When set, a declared field that the query lacks starts as integer 0 instead of an empty
    // string.
    bool integer = false;
    // Defaulted equality compares the name byte for byte, and the flag.
    bool operator==(const FieldDefinition&) const = default;
};

class RecordsetImpl;

class FieldImpl final : public Field {
public:
    // column is the field's index in its owner's field list; Hold renumbers it through MoveTo when
    // a query reorders the fields.
    FieldImpl(RecordsetImpl* owner, int column, std::string name)
        : owner_(owner), column_(column), name_(std::move(name))
    {
    }

    // Null only after Detach; the object itself stays owned by the record set's retired list.
    bool IsNull() const override { return owner_ == nullptr; }
    std::string Name() const override { return name_; }
    int AsInteger() const override;
    void SetAsInteger(int value) override;
    std::string AsString() const override;
    void SetAsString(const std::string& value) override;

    // A new query may move the field to another column, or drop it: then it reads
    // nothing.
    void MoveTo(int column) { column_ = column; }
    void Detach() { owner_ = nullptr; }

private:
    platform::ado::Value Held() const;
    void Write(platform::ado::Value value);

    RecordsetImpl* owner_;
    int column_;
    std::string name_;
};

class FieldList final : public report::Fields {
public:
    // Holds only the owner pointer, so Count and the lookups always reflect the latest query.
    explicit FieldList(RecordsetImpl* owner) : owner_(owner) {}
    int Count() const override;
    Field& Item(int index) override;
    Field& Item(const std::string& name) override;

private:
    RecordsetImpl* owner_;
};

class RecordsetImpl final : public report::Recordset {
public:
    RecordsetImpl();
    // Copying is deleted because fieldList_ and every field store this record set's address.
    RecordsetImpl(const RecordsetImpl&) = delete;
    RecordsetImpl& operator=(const RecordsetImpl&) = delete;

    std::string connectionString;
    std::string querySql;
    std::vector<std::string> queryParameters;  // set by the program, never stored
    std::vector<FieldDefinition> declared;

    bool IsNull() const override { return false; }
    std::string ConnectionString() const override { return connectionString; }
    void SetConnectionString(const std::string& value) override { connectionString = value; }
    std::string QuerySQL() const override { return querySql; }
    // New SQL drops the parameters, so SetQueryParameters must follow SetQuerySQL, not come before
    // it.
    void SetQuerySQL(const std::string& sql) override
    {
        querySql = sql;
        queryParameters.clear();
    }
    void SetQueryParameters(std::vector<std::string> gbkTexts) override { queryParameters = std::move(gbkTexts); }
    bool Open() override;
    std::string LastError() const override { return lastError_; }
    // Counts held rows; with 3 rows, RecordNo runs from 0 to 3 and Eof is true at 3.
    int RecordCount() const override { return static_cast<int>(rows_.RowCount()); }
    int RecordNo() const override { return current_; }
    void MoveTo(int recordNo) override;
    void First() override { MoveTo(0); }
    void Next() override { MoveTo(current_ + 1); }
    bool Eof() const override { return current_ >= RecordCount(); }
    // Edit and Post do nothing: field writes reach the held rows at once through SetCellValue.
    void Edit() override {}
    void Post() override {}
    report::Fields& Fields() override { return fieldList_; }

    // Fields and rows as the query gave them, plus the declared fields.
    void Hold(const std::vector<std::string>& names, platform::ado::RowStore rows);

    int FieldCount() const { return static_cast<int>(fields_.size()); }
    // 0-based and unchecked; FieldList::Item does the range check.
    FieldImpl& FieldAt(int index) { return *fields_[static_cast<size_t>(index)]; }
    Field& FieldNamed(const std::string& name);
    // The current record's value of a field; Empty past the end.
    platform::ado::Value CellValue(int field) const;
    // Changes the current record's value of a field in the held rows; nothing past the
    // end.
    void SetCellValue(int field, platform::ado::Value value);

private:
    // Queried fields come first, in query order, then the declared fields that the query lacks.
    std::vector<std::unique_ptr<FieldImpl>> fields_;
    std::vector<std::unique_ptr<FieldImpl>> retired_;  // dropped fields: callers may still hold them
    std::unordered_map<std::string, int> byName_;      // ASCII-lower name -> index
    // The rows as the query gave them; a field's values come from its column there,
    // or, for a declared field that the query lacks, start as its initial value.
    platform::ado::RowStore rows_;
    // queryColumn_[i] is the RowStore column of field i; a repeated name skips a column: names a,
    // b, A give fields a and b, with queryColumn_ {0, 1}.
    std::vector<size_t> queryColumn_;            // per queried field
    std::vector<platform::ado::Value> initial_;  // per declared field the query lacks
    // Values written since the query, per field: integers (what the tick walks write to
    // every row) in a list per row made at the field's first integer write, anything
    // else by row.
    struct Written {
        // Integer writes are 32-bit but stored as int64, so this sentinel never equals a written
        // value.
        static constexpr std::int64_t kNone = INT64_MIN;  // the row holds no integer written
        std::vector<std::int64_t> integers;
        std::unordered_map<size_t, platform::ado::Value> others;
    };
    // One entry per field, reset by each Hold.
    std::vector<Written> written_;
    int current_ = 0;
    std::string lastError_;
    FieldList fieldList_;
};

class GridImpl final : public report::DetailGrid {
public:
    // Owned directly by the grid, so the record set lives exactly as long as the layout content.
    RecordsetImpl recordset;
    ColumnList columns;
    TitleRowImpl title;
    ContentRowImpl content;

    bool IsNull() const override { return false; }
    report::Recordset& Recordset() override { return recordset; }
    report::Columns& Columns() override { return columns; }
    report::ColumnTitle& ColumnTitle() override { return title; }
    report::ColumnContent& ColumnContent() override { return content; }
};

class ParameterImpl final : public Parameter {
public:
    std::string name;
    std::string value;

    bool IsNull() const override { return false; }
    std::string Name() const override { return name; }
    std::string AsString() const override { return value; }
    void SetAsString(const std::string& text) override { value = text; }
};

class PrinterImpl final : public PrinterSettings {
public:
    std::string printerName;
    int16_t paperSize = 9;  // A4
    double paperWidth = 21, paperLength = 29.7;
    int orientation = kPortrait;
    double leftMargin = 0, topMargin = 0, rightMargin = 0, bottomMargin = 0;

    std::string PrinterName() const override { return printerName; }
    void SetPrinterName(const std::string& name) override { printerName = name; }
    int16_t PaperSize() const override { return paperSize; }
    void SetPaperSize(int16_t size) override { paperSize = size; }
    double PaperWidth() const override { return paperWidth; }
    void SetPaperWidth(double width) override { paperWidth = width; }
    double PaperLength() const override { return paperLength; }
    void SetPaperLength(double length) override { paperLength = length; }
    int PaperOrientation() const override { return orientation; }
    void SetPaperOrientation(int value) override { orientation = value; }
    double LeftMargin() const override { return leftMargin; }
    void SetLeftMargin(double margin) override { leftMargin = margin; }
    double TopMargin() const override { return topMargin; }
    void SetTopMargin(double margin) override { topMargin = margin; }
    double RightMargin() const override { return rightMargin; }
    void SetRightMargin(double margin) override { rightMargin = margin; }
    double BottomMargin() const override { return bottomMargin; }
    void SetBottomMargin(double margin) override { bottomMargin = margin; }
};

// Design paper of a template.
struct DesignPaper {
    bool printAsDesignPaper = false;
    // The defaults match PrinterImpl's paper.
    int16_t size = 9;
    double width = 21, length = 29.7;
    double leftMargin = 0, topMargin = 0, rightMargin = 0, bottomMargin = 0;
};

// Everything a layout file holds.
struct ReportContent {
    std::string fileName;  // the name of the file it was loaded from (GBK), "" before a load
    std::string title;
    std::string backImage;
    PrinterImpl printer;
    DesignPaper design;
    std::vector<std::unique_ptr<ParameterImpl>> parameters;
    std::vector<std::unique_ptr<SectionImpl>> sections;
    std::unique_ptr<GridImpl> grid;  // null for a template without a list
};

class PrintJob;
// Defined beside the print job, so that this header needs no printing types.
struct PrintJobDeleter {
    void operator()(PrintJob* job) const;
};

class ReportImpl final : public Report {
public:
    ReportImpl();

    void Clear() override;
    bool LoadFromFile(const std::string& path) override;
    bool SaveToFile(const std::string& path) const override;
    std::string LastError() const override { return lastError_; }

    std::string Title() const override { return content_->title; }
    std::string BackImage() const override { return content_->backImage; }

    PrinterSettings& Printer() override { return content_->printer; }
    bool PrintAsDesignPaper() const override { return content_->design.printAsDesignPaper; }
    // The design settings live in content_, so Clear and a successful load replace them along with
    // the rest of the layout.
    void SetPrintAsDesignPaper(bool value) override { content_->design.printAsDesignPaper = value; }
    int16_t DesignPaperSize() const override { return content_->design.size; }
    void SetDesignPaperSize(int16_t size) override { content_->design.size = size; }
    double DesignPaperWidth() const override { return content_->design.width; }
    void SetDesignPaperWidth(double width) override { content_->design.width = width; }
    double DesignPaperLength() const override { return content_->design.length; }
    void SetDesignPaperLength(double length) override { content_->design.length = length; }
    double DesignLeftMargin() const override { return content_->design.leftMargin; }
    void SetDesignLeftMargin(double margin) override { content_->design.leftMargin = margin; }
    double DesignTopMargin() const override { return content_->design.topMargin; }
    void SetDesignTopMargin(double margin) override { content_->design.topMargin = margin; }
    double DesignRightMargin() const override { return content_->design.rightMargin; }
    void SetDesignRightMargin(double margin) override { content_->design.rightMargin = margin; }
    double DesignBottomMargin() const override { return content_->design.bottomMargin; }
    void SetDesignBottomMargin(double margin) override { content_->design.bottomMargin = margin; }

    report::DetailGrid& DetailGrid() override;
    Field& FieldByName(const std::string& name) override;
    Control& ControlByName(const std::string& name) override;
    Control& FindFirstControl() override;
    Control& FindNextControl() override;
    Parameter& ParameterByName(const std::string& name) override;
    Section& ReportHeader(const std::string& name) override;
    bool BeginLoopPrint(int mode, bool showDialog) override;
    bool LoopPrint() override;
    bool EndLoopPrint() override;
    void AbandonLoopPrint() override;
    PrintFault LastPrintFault() const override { return printFault_; }
    void SetPrintToFile(const std::string& pdfPath) override { printToFile_ = pdfPath; }
    std::string PrintToFile() const override { return printToFile_; }
    void PrintPreview(bool showPrintButton) override;
    bool ExportDirect(int format, const std::string& path, bool withTitles, bool showDialog) override;
    int DisplayMode() const override { return displayMode_; }
    // Binding replaces the previous handler; an empty function turns the event off, because the
    // Raise methods test the handler before calling it.
    void BindBeforeLayout(std::function<void(Report&)> handler) override { beforeLayout_ = std::move(handler); }
    void BindSectionFormatted(std::function<void(Section&)> handler) override
    {
        sectionFormatted_ = std::move(handler);
    }

    // For the engine's viewer and renderers.
    ReportContent& Content() { return *content_; }
    // Changes whenever Clear or a load replaces the content, so that a viewer knows
    // that objects it remembered are gone.
    unsigned LayoutGeneration() const { return layoutGeneration_; }
    // Null for a template without a list, whereas DetailGrid returns the inert grid.
    GridImpl* Grid() { return content_->grid.get(); }
    void SetDisplayMode(int mode) { displayMode_ = mode; }
    void RaiseBeforeLayout();
    void RaiseSectionFormatted(Section& section);

private:
    std::vector<ControlImpl*> AllControls() const;

    // Never null: set in the constructor, and replaced rather than reset by Clear and
    // LoadFromFile.
    std::unique_ptr<ReportContent> content_;
    // Raw pointers into content_, filled by FindFirstControl; Clear and LoadFromFile empty them
    // along with the content.
    std::vector<ControlImpl*> walk_;
    size_t walkNext_ = 0;
    int displayMode_ = kNotDisplayed;
    // Unsigned, so it wraps around instead of overflowing.
    unsigned layoutGeneration_ = 0;
    std::function<void(Report&)> beforeLayout_;
    std::function<void(Section&)> sectionFormatted_;
    // Mutable because the const SaveToFile stores its error here.
    mutable std::string lastError_;
    std::unique_ptr<PrintJob, PrintJobDeleter> printJob_;
    PrintFault printFault_ = PrintFault::kNone;
    std::string printToFile_;
};

class DesignerImpl final : public Designer {};

}  // namespace report::engine
