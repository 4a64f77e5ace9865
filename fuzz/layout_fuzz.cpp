// Layout and template files. Any bytes are parsed, and a layout the loader accepts is
// written and read back. A layout drawn from the bytes (every stored property of every
// object, texts and pictures of any bytes) is written and read back too. Read back,
// either must equal what was written, property by property.
#include "fuzz/fuzz_input.h"
#include "fuzz/fuzz_targets.h"
#include "report/engine/layout_format.h"

#include <memory>
#include <string>

namespace fuzz {
namespace {

using namespace report::engine;

// --- a layout drawn from the input --------------------------------------------------

report::Font DrawFont(Draw& draw)
{
    // Each field takes the next bytes of the input in the order written here, so reordering these
    // draws changes which layout a stored seed or regression input produces.
    report::Font font;
    font.name = draw.Bytes(8);
    font.size = draw.Number();
    font.bold = draw.Bool();
    font.italic = draw.Bool();
    return font;
}

int DrawOf(Draw& draw, std::initializer_list<int> values)
{
    // Indexes the list with a draw below its size, so the list must not be empty; with
    // {kAlignLeft, kAlignCenter, kAlignRight} a draw of 2 gives kAlignRight, and exhausted input
    // gives 0 and so the first value.
    return values.begin()[draw.Below(values.size())];
}

void DrawControls(Draw& draw, ControlList& controls)
{
    // Between zero and two controls; once the bytes run out Below gives 0, so the list stays
    // empty.
    for (std::size_t n = draw.Below(3); n > 0; --n) {
        auto c = std::make_unique<ControlImpl>();
        c->type = DrawOf(draw, {report::kStaticBox, report::kShapeBox, report::kPictureBox, report::kFieldBox,
                                report::kMemoBox, report::kBarcode});
        c->name = draw.Bytes(8);
        c->left = draw.Number();
        c->top = draw.Number();
        c->width = draw.Number();
        c->height = draw.Number();
        c->visible = draw.Bool();
        c->borderStyles = draw.Int();
        c->text = draw.Bytes(16);
        c->dataField = draw.Bytes(8);
        c->font = DrawFont(draw);
        c->textAlign = DrawOf(draw, {report::kAlignLeft, report::kAlignCenter, report::kAlignRight});
        c->wordWrap = draw.Bool();
        // Keeps only the low 24 bits of the drawn int, so -1 becomes 0xFFFFFF and 0x12345678
        // becomes 0x345678.
        c->foreColor = static_cast<std::uint32_t>(draw.Int()) & 0xFFFFFF;
        c->backColor = static_cast<std::uint32_t>(draw.Int()) & 0xFFFFFF;
        c->transparent = draw.Bool();
        c->rotation = draw.Int();
        c->shapeType =
            DrawOf(draw, {report::kShapeRectangle, report::kShapeHorizontalLine, report::kShapeVerticalLine});
        c->lineWidth = draw.Number();
        // Zero to two pictures, each up to 12 bytes of any value, so the format must carry binary
        // picture data unchanged.
        for (std::size_t images = draw.Below(3); images > 0; --images) {
            c->images.push_back(draw.Bytes(12));
        }
        // The narrowing keeps the low 16 bits as a signed value, so 70000 becomes 4464 and 40000
        // becomes -25536.
        c->imageIndex = static_cast<std::int16_t>(draw.Int());
        c->barcodeType = draw.Bytes(8);
        c->showText = draw.Bool();
        controls.items.push_back(std::move(c));
    }
}

// A cell draws its own controls, so controls nested in grid column cells go through the same round
// trip as section controls.
void DrawCell(Draw& draw, CellImpl& cell)
{
    cell.name = draw.Bytes(8);
    cell.text = draw.Bytes(8);
    cell.dataField = draw.Bytes(8);
    cell.textAlign = DrawOf(draw, {report::kAlignLeft, report::kAlignCenter, report::kAlignRight});
    cell.font = DrawFont(draw);
    DrawControls(draw, cell.controls);
}

// The grid's recordset, its title and content bands, and zero to two columns, each with a title
// cell and a content cell.
std::unique_ptr<GridImpl> DrawGrid(Draw& draw)
{
    auto grid = std::make_unique<GridImpl>();
    grid->recordset.connectionString = draw.Bytes(16);
    grid->recordset.querySql = draw.Bytes(16);
    for (std::size_t n = draw.Below(3); n > 0; --n) {
        // In a braced list the elements are evaluated left to right, so the name is always drawn
        // before the flag; as plain function arguments the order would be unspecified.
        grid->recordset.declared.push_back({draw.Bytes(8), draw.Bool()});
    }
    grid->title.height = draw.Number();
    grid->title.visible = draw.Bool();
    grid->title.backColor = static_cast<std::uint32_t>(draw.Int()) & 0xFFFFFF;
    grid->content.height = draw.Number();
    grid->content.visible = draw.Bool();
    grid->content.backColor = static_cast<std::uint32_t>(draw.Int()) & 0xFFFFFF;
    for (std::size_t n = draw.Below(3); n > 0; --n) {
        auto column = std::make_unique<ColumnImpl>();
        column->name = draw.Bytes(8);
        column->width = draw.Number();
        DrawCell(draw, column->title);
        DrawCell(draw, column->content);
        grid->columns.items.push_back(std::move(column));
    }
    return grid;
}

// Fills every part of the content from one Draw, in a fixed order: title and back image, printer,
// design paper, parameters, sections, then the optional grid.
void DrawLayout(Draw& draw, ReportContent& content)
{
    content.title = draw.Bytes(16);
    content.backImage = draw.Bytes(16);
    PrinterImpl& p = content.printer;
    p.printerName = draw.Bytes(8);
    // Narrowed to 16 bits like the control's image index.
    p.paperSize = static_cast<std::int16_t>(draw.Int());
    p.paperWidth = draw.Number();
    p.paperLength = draw.Number();
    p.orientation = DrawOf(draw, {report::kPortrait, report::kLandscape});
    p.leftMargin = draw.Number();
    p.topMargin = draw.Number();
    p.rightMargin = draw.Number();
    p.bottomMargin = draw.Number();
    DesignPaper& d = content.design;
    d.printAsDesignPaper = draw.Bool();
    d.size = static_cast<std::int16_t>(draw.Int());
    d.width = draw.Number();
    d.length = draw.Number();
    d.leftMargin = draw.Number();
    d.topMargin = draw.Number();
    d.rightMargin = draw.Number();
    d.bottomMargin = draw.Number();
    for (std::size_t n = draw.Below(3); n > 0; --n) {
        auto parameter = std::make_unique<ParameterImpl>();
        parameter->name = draw.Bytes(8);
        parameter->value = draw.Bytes(16);
        content.parameters.push_back(std::move(parameter));
    }
    for (std::size_t n = draw.Below(3); n > 0; --n) {
        auto section = std::make_unique<SectionImpl>();
        section->type =
            DrawOf(draw, {report::kReportHeader, report::kPageHeader, report::kPageFooter, report::kReportFooter});
        section->name = draw.Bytes(8);
        section->height = draw.Number();
        section->visible = draw.Bool();
        DrawControls(draw, section->controls);
        content.sections.push_back(std::move(section));
    }
    // The grid is drawn only on a true draw, so inputs cover layouts both with and without one;
    // exhausted input gives none.
    if (draw.Bool()) {
        content.grid = DrawGrid(draw);
    }
}

// --- comparing two layouts, property by property ------------------------------------

// Keeps the first property whose values differ, by its path.
class Comparison {
public:
    // Needs only operator== on T. Later calls still compare but never replace the first recorded
    // path. Number draws only finite values, so a drawn double always equals itself.
    template <typename T>
    void Same(const std::string& path, const T& a, const T& b)
    {
        if (!(a == b) && difference_.empty()) {
            difference_ = path;
        }
    }

    // Empty when every compared pair was equal.
    const std::string& Difference() const { return difference_; }

private:
    std::string difference_;
};

void CompareFonts(Comparison& c, const std::string& at, const report::Font& a, const report::Font& b)
{
    c.Same(at + "FontName", a.name, b.name);
    c.Same(at + "FontSize", a.size, b.size);
    c.Same(at + "FontBold", a.bold, b.bold);
    c.Same(at + "FontItalic", a.italic, b.italic);
}

void CompareControls(Comparison& c, const std::string& at, const ControlList& as, const ControlList& bs)
{
    // The counts are compared before the items, so with two controls against three the recorded
    // path is the prefix plus "controls", not a property of an item.
    c.Same(at + "controls", as.items.size(), bs.items.size());
    // Pairs items only up to the shorter list; the extra items are already reported through the
    // count.
    for (std::size_t i = 0; i < std::min(as.items.size(), bs.items.size()); ++i) {
        const ControlImpl& a = *as.items[i];
        const ControlImpl& b = *bs.items[i];
        // Paths nest by prefix, e.g. "Section 1.Control 0.Name", or "Column 0.TitleCell.Control
        // 2.Text" inside a grid.
        const std::string p = at + "Control " + std::to_string(i) + ".";
        c.Same(p + "Type", a.type, b.type);
        c.Same(p + "Name", a.name, b.name);
        c.Same(p + "Left", a.left, b.left);
        c.Same(p + "Top", a.top, b.top);
        c.Same(p + "Width", a.width, b.width);
        c.Same(p + "Height", a.height, b.height);
        c.Same(p + "Visible", a.visible, b.visible);
        c.Same(p + "BorderStyles", a.borderStyles, b.borderStyles);
        c.Same(p + "Text", a.text, b.text);
        c.Same(p + "DataField", a.dataField, b.dataField);
        CompareFonts(c, p, a.font, b.font);
        c.Same(p + "TextAlign", a.textAlign, b.textAlign);
        c.Same(p + "WordWrap", a.wordWrap, b.wordWrap);
        c.Same(p + "ForeColor", a.foreColor, b.foreColor);
        c.Same(p + "BackColor", a.backColor, b.backColor);
        c.Same(p + "Transparent", a.transparent, b.transparent);
        c.Same(p + "Rotation", a.rotation, b.rotation);
        c.Same(p + "ShapeType", a.shapeType, b.shapeType);
        c.Same(p + "LineWidth", a.lineWidth, b.lineWidth);
        // The picture lists are compared whole, so both their count and every byte must match.
        c.Same(p + "Image", a.images, b.images);
        c.Same(p + "ImageIndex", a.imageIndex, b.imageIndex);
        c.Same(p + "BarcodeType", a.barcodeType, b.barcodeType);
        c.Same(p + "ShowText", a.showText, b.showText);
    }
}

// The cell's prefix is passed on to its font and controls, giving paths such as "Column
// 0.ContentCell.FontSize".
void CompareCells(Comparison& c, const std::string& at, const CellImpl& a, const CellImpl& b)
{
    c.Same(at + "Name", a.name, b.name);
    c.Same(at + "Text", a.text, b.text);
    c.Same(at + "DataField", a.dataField, b.dataField);
    c.Same(at + "TextAlign", a.textAlign, b.textAlign);
    CompareFonts(c, at, a.font, b.font);
    CompareControls(c, at, a.controls, b.controls);
}

// Grid paths carry no prefix, as a layout holds at most one grid.
void CompareGrids(Comparison& c, const GridImpl& a, const GridImpl& b)
{
    c.Same("Recordset.ConnectionString", a.recordset.connectionString, b.recordset.connectionString);
    c.Same("Recordset.QuerySQL", a.recordset.querySql, b.recordset.querySql);
    // The declared fields are compared as a whole list of name and flag pairs, so their order
    // matters.
    c.Same("Recordset.Field", a.recordset.declared, b.recordset.declared);
    c.Same("ColumnTitle.Height", a.title.height, b.title.height);
    c.Same("ColumnTitle.Visible", a.title.visible, b.title.visible);
    c.Same("ColumnTitle.BackColor", a.title.backColor, b.title.backColor);
    c.Same("ColumnContent.Height", a.content.height, b.content.height);
    c.Same("ColumnContent.Visible", a.content.visible, b.content.visible);
    c.Same("ColumnContent.BackColor", a.content.backColor, b.content.backColor);
    c.Same("columns", a.columns.items.size(), b.columns.items.size());
    for (std::size_t i = 0; i < std::min(a.columns.items.size(), b.columns.items.size()); ++i) {
        const ColumnImpl& ca = *a.columns.items[i];
        const ColumnImpl& cb = *b.columns.items[i];
        const std::string p = "Column " + std::to_string(i) + ".";
        c.Same(p + "Name", ca.name, cb.name);
        c.Same(p + "Width", ca.width, cb.width);
        CompareCells(c, p + "TitleCell.", ca.title, cb.title);
        CompareCells(c, p + "ContentCell.", ca.content, cb.content);
    }
}

// What the printer settings and the design paper both hold.
struct Paper {
    // Lets the printer settings and the design paper share one comparison, told apart by the
    // "Printer." or "DesignPaper." prefix.
    std::int16_t size;
    double width, length, left, top, right, bottom;
};

Paper PaperOf(const PrinterImpl& p)
{
    // Field order must match the declaration of Paper: size, width, length, then left, top, right
    // and bottom margins.
    return {p.paperSize, p.paperWidth, p.paperLength, p.leftMargin, p.topMargin, p.rightMargin, p.bottomMargin};
}

Paper PaperOf(const DesignPaper& d)
{
    return {d.size, d.width, d.length, d.leftMargin, d.topMargin, d.rightMargin, d.bottomMargin};
}

void ComparePapers(Comparison& c, const std::string& at, const Paper& a, const Paper& b)
{
    c.Same(at + "PaperSize", a.size, b.size);
    c.Same(at + "PaperWidth", a.width, b.width);
    c.Same(at + "PaperLength", a.length, b.length);
    c.Same(at + "LeftMargin", a.left, b.left);
    c.Same(at + "TopMargin", a.top, b.top);
    c.Same(at + "RightMargin", a.right, b.right);
    c.Same(at + "BottomMargin", a.bottom, b.bottom);
}

// The path of the first property that differs; "" when none does.
std::string FirstDifference(const ReportContent& a, const ReportContent& b)
{
    Comparison c;
    c.Same("Title", a.title, b.title);
    c.Same("BackImage", a.backImage, b.backImage);
    c.Same("Printer.PrinterName", a.printer.printerName, b.printer.printerName);
    // Orientation and the print-as-design flag are not in Paper, so they are compared on their
    // own.
    c.Same("Printer.PaperOrientation", a.printer.orientation, b.printer.orientation);
    ComparePapers(c, "Printer.", PaperOf(a.printer), PaperOf(b.printer));
    c.Same("DesignPaper.PrintAsDesignPaper", a.design.printAsDesignPaper, b.design.printAsDesignPaper);
    ComparePapers(c, "DesignPaper.", PaperOf(a.design), PaperOf(b.design));
    c.Same("parameters", a.parameters.size(), b.parameters.size());
    for (std::size_t i = 0; i < std::min(a.parameters.size(), b.parameters.size()); ++i) {
        const std::string p = "Parameter " + std::to_string(i) + ".";
        c.Same(p + "Name", a.parameters[i]->name, b.parameters[i]->name);
        c.Same(p + "Value", a.parameters[i]->value, b.parameters[i]->value);
    }
    c.Same("sections", a.sections.size(), b.sections.size());
    for (std::size_t i = 0; i < std::min(a.sections.size(), b.sections.size()); ++i) {
        const SectionImpl& sa = *a.sections[i];
        const SectionImpl& sb = *b.sections[i];
        const std::string p = "Section " + std::to_string(i) + ".";
        c.Same(p + "Type", sa.type, sb.type);
        c.Same(p + "Name", sa.name, sb.name);
        c.Same(p + "Height", sa.height, sb.height);
        c.Same(p + "Visible", sa.visible, sb.visible);
        CompareControls(c, p, sa.controls, sb.controls);
    }
    // Presence is compared first; the grids' properties are compared only when both have one, so a
    // missing grid reports "DetailGrid".
    c.Same("DetailGrid", a.grid != nullptr, b.grid != nullptr);
    if (a.grid && b.grid) {
        CompareGrids(c, *a.grid, *b.grid);
    }
    return c.Difference();
}

// The layout written and read back equals it.
bool ReadsBackAsWritten(const ReportContent& content, const char* which)
{
    // Writes the layout, parses what was written into a fresh content, then compares property by
    // property.
    const std::string written = WriteLayout(content);
    ReportContent reread;
    std::string error;
    if (!ParseLayout(written, reread, error)) {
        // The message string lives until the end of the full expression, so its c_str stays valid
        // while Holds prints it.
        return Holds(false, (std::string(which) + ": a written layout loads: " + error).c_str());
    }
    const std::string difference = FirstDifference(content, reread);
    return Holds(difference.empty(), (std::string(which) + ": read back the same: " + difference).c_str());
}

}  // namespace

int FuzzLayout(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input = InputText(data, size);
    ReportContent parsed;
    std::string error;
    // Input the loader rejects holds trivially; input it accepts must read back as it was loaded.
    const bool parsedOk = !ParseLayout(input, parsed, error) || ReadsBackAsWritten(parsed, "a loaded layout");
    // The same bytes are read again as draws, so every input, even an empty one, also gives a
    // drawn layout; empty input gives empty texts, zero numbers and no items or grid.
    Draw draw(input);
    ReportContent drawn;
    DrawLayout(draw, drawn);
    // Because of the short-circuit, the drawn layout's round trip runs only when the loaded
    // layout's check held.
    return parsedOk && ReadsBackAsWritten(drawn, "a drawn layout") ? 0 : 1;
}

}  // namespace fuzz
