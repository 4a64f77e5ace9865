#include "report/engine/null_objects.h"

namespace report::engine {
namespace {

// IsNull is true so a caller can tell this from a real field; both setters drop their value, so
// the one shared instance reads the same for every report.
class InertField final : public Field {
public:
    bool IsNull() const override { return true; }
    std::string Name() const override { return {}; }
    int AsInteger() const override { return 0; }
    void SetAsInteger(int) override {}
    std::string AsString() const override { return {}; }
    void SetAsString(const std::string&) override {}
};

// Count is 0, so a loop from 0 to Count runs no times; any index or name, even one out of range,
// yields the inert field rather than failing.
class InertFields final : public report::Fields {
public:
    int Count() const override { return 0; }
    Field& Item(int) override { return NullField(); }
    Field& Item(const std::string&) override { return NullField(); }
};

// ImageCount is 0 and Image gives an empty string for every index, so nothing is there to show.
class InertPictureBox final : public PictureBox {
public:
    bool IsNull() const override { return true; }
    int16_t ImageIndex() const override { return 0; }
    void SetImageIndex(int16_t) override {}
    int ImageCount() const override { return 0; }
    std::string Image(int) const override { return {}; }
};

class InertBarcode final : public Barcode {
public:
    bool IsNull() const override { return true; }
    std::string Text() const override { return {}; }
    void SetText(const std::string&) override {}
    std::string BarcodeType() const override { return {}; }
    bool ShowText() const override { return false; }
};

// Reports an invisible control with a zero box at the origin. AsPictureBox and AsBarcode return
// the inert kinds, so control.AsBarcode().SetText(...) on a missing control still reaches an
// object and changes nothing.
class InertControl final : public Control {
public:
    bool IsNull() const override { return true; }
    int ControlType() const override { return 0; }
    std::string Name() const override { return {}; }
    double Left() const override { return 0; }
    double Top() const override { return 0; }
    double Width() const override { return 0; }
    double Height() const override { return 0; }
    bool Visible() const override { return false; }
    void SetVisible(bool) override {}
    int BorderStyles() const override { return 0; }
    std::string Text() const override { return {}; }
    void SetText(const std::string&) override {}
    std::string DataField() const override { return {}; }
    report::Font Font() const override { return {}; }
    int TextAlign() const override { return 0; }
    bool WordWrap() const override { return false; }
    uint32_t ForeColor() const override { return 0; }
    uint32_t BackColor() const override { return 0; }
    bool Transparent() const override { return false; }
    int Rotation() const override { return 0; }
    int ShapeType() const override { return 0; }
    double LineWidth() const override { return 0; }
    PictureBox& AsPictureBox() override { return NullPictureBox(); }
    Barcode& AsBarcode() override { return NullBarcode(); }
};

class InertControls final : public report::Controls {
public:
    int Count() const override { return 0; }
    Control& Item(int) override { return NullControl(); }
    Control& Item(const std::string&) override { return NullControl(); }
    // Removing any name, present or not, does nothing.
    void Remove(const std::string&) override {}
};

// The title row and the content row share the inert section reads; the content row
// also serves as the inert section.
template <typename Row>
class InertRowOf : public Row {
public:
    // The section reads shared by both row kinds; Controls leads to the inert control list, so a
    // walk over a missing row's controls finds none.
    bool IsNull() const override { return true; }
    int SectionType() const override { return 0; }
    std::string Name() const override { return {}; }
    double Height() const override { return 0; }
    bool Visible() const override { return false; }
    void SetVisible(bool) override {}
    report::Controls& Controls() override { return NullControls(); }
    uint32_t BackColor() const override { return 0; }
};

class InertTitleRow final : public InertRowOf<ColumnTitle> {};

// Adds the cell colour members that the content row has beyond the title row; the colour setter
// drops its value like every other setter here.
class InertRow final : public InertRowOf<ColumnContent> {
public:
    uint32_t CellsBackColor() const override { return 0; }
    void SetCellsBackColor(uint32_t) override {}
};

// Column leads to the inert column, whose cells lead back to this cell: the loop runs through
// references to shared objects and allocates nothing.
class InertCell final : public Cell {
public:
    bool IsNull() const override { return true; }
    std::string Name() const override { return {}; }
    std::string Text() const override { return {}; }
    std::string DataField() const override { return {}; }
    int TextAlign() const override { return 0; }
    report::Font Font() const override { return {}; }
    report::Column& Column() override { return NullColumn(); }
    report::Controls& Controls() override { return NullControls(); }
};

class InertColumn final : public Column {
public:
    bool IsNull() const override { return true; }
    std::string Name() const override { return {}; }
    double Width() const override { return 0; }
    void SetWidth(double) override {}
    Cell& TitleCell() override { return NullCell(); }
    Cell& ContentCell() override { return NullCell(); }
};

class InertColumns final : public report::Columns {
public:
    int Count() const override { return 0; }
    Column& Item(int) override { return NullColumn(); }
    Column& Item(const std::string&) override { return NullColumn(); }
};

// IsNull lets callers fall back to their own text when no parameter of that name exists, as the
// page painter does for memo boxes.
class InertParameter final : public Parameter {
public:
    bool IsNull() const override { return true; }
    std::string Name() const override { return {}; }
    std::string AsString() const override { return {}; }
    void SetAsString(const std::string&) override {}
};

// Open fails with an empty LastError, and Eof is true from the start, so a loop of First then Next
// while not Eof reads no records; MoveTo and Edit/Post are ignored.
class InertRecordset final : public report::Recordset {
public:
    bool IsNull() const override { return true; }
    std::string ConnectionString() const override { return {}; }
    void SetConnectionString(const std::string&) override {}
    std::string QuerySQL() const override { return {}; }
    void SetQuerySQL(const std::string&) override {}
    void SetQueryParameters(std::vector<std::string>) override {}
    bool Open() override { return false; }
    std::string LastError() const override { return {}; }
    int RecordCount() const override { return 0; }
    int RecordNo() const override { return 0; }
    void MoveTo(int) override {}
    void First() override {}
    void Next() override {}
    bool Eof() const override { return true; }
    void Edit() override {}
    void Post() override {}
    report::Fields& Fields() override { return NullFields(); }
};

// Unlike the others, holds its own inert parts as members instead of fetching the shared ones;
// because the grid itself is shared, there is still one of each for the program.
class InertDetailGrid final : public report::DetailGrid {
public:
    bool IsNull() const override { return true; }
    report::Recordset& Recordset() override { return recordset_; }
    report::Columns& Columns() override { return columns_; }
    report::ColumnTitle& ColumnTitle() override { return title_; }
    report::ColumnContent& ColumnContent() override { return content_; }

private:
    InertRecordset recordset_;
    InertColumns columns_;
    InertTitleRow title_;
    InertRow content_;
};

// One inert object of each kind, shared by every report.
template <typename Inert>
Inert& The()
{
    // A function-local static is built on the first call, once even with several threads, and
    // lives until the program ends, so every reference handed out stays valid.
    static Inert object;
    return object;
}

}  // namespace

Field& NullField()
{
    return The<InertField>();
}
report::Fields& NullFields()
{
    return The<InertFields>();
}
Control& NullControl()
{
    return The<InertControl>();
}
PictureBox& NullPictureBox()
{
    return The<InertPictureBox>();
}
Barcode& NullBarcode()
{
    return The<InertBarcode>();
}
report::Controls& NullControls()
{
    return The<InertControls>();
}
// The section is the inert content row, whose type serves both as a ColumnContent and as a
// Section.
Section& NullSection()
{
    return The<InertRow>();
}
Cell& NullCell()
{
    return The<InertCell>();
}
Column& NullColumn()
{
    return The<InertColumn>();
}
Parameter& NullParameter()
{
    return The<InertParameter>();
}
report::DetailGrid& NullDetailGrid()
{
    return The<InertDetailGrid>();
}

}  // namespace report::engine
