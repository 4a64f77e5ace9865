// The report's lookups: missing things give inert objects whose reads are 0, false or
// "" and whose writes do nothing; the control walk; removing a control; Clear.

#include "platform/gbk.h"
#include "platform/native_path.h"
#include "report/engine/factory.h"
#include "report/engine/model.h"
#include "report/report.h"

#include <QImage>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace report::engine {
namespace {

// Converts a UTF-8 literal to GBK, so the Chinese names in these tests are in the same encoding as
// the report names they are compared with.
std::string Gbk(const char* utf8)
{
    return platform::Utf8ToGbk(utf8);
}

// Roots the list layout at ORDWELL_SOURCE_DIR, or at the current directory when the variable is
// unset; the tests that load it assert that loading succeeded.
std::string LayoutPath()
{
    const char* source = std::getenv("ORDWELL_SOURCE_DIR");
    return std::string(source != nullptr ? source : ".") + "/install/grs/bp1f.grf";
}

// Uses the same root as LayoutPath, but the file name is Chinese, so it is joined as a
// std::filesystem::path and passed to platform::GbkPathOf to get the GBK string the loader takes.
std::string SampleTemplatePath()
{
    const char* source = std::getenv("ORDWELL_SOURCE_DIR");
    return platform::GbkPathOf(std::filesystem::path(source != nullptr ? source : ".") /
                               "install/templet/示例快递单.wmb");
}

// A template: header "templet_" with three controls, a footer with one.
std::unique_ptr<ReportImpl> TemplateReport()
{
    auto report = std::make_unique<ReportImpl>();
    // Appends a control of the given type and name to a section's list; the call order below is
    // the order the walk test expects.
    auto add = [](SectionImpl& section, int type, const std::string& name) {
        auto control = std::make_unique<ControlImpl>();
        control->type = type;
        control->name = name;
        section.controls.items.push_back(std::move(control));
    };
    // The header's type is left unset, yet ReportHeader("templet_") finds it, while the footer,
    // set to kReportFooter, shares the name but is not matched.
    auto header = std::make_unique<SectionImpl>();
    header->name = "templet_";
    add(*header, kStaticBox, "initialize");
    add(*header, kMemoBox, Gbk("收件人姓名"));
    add(*header, kBarcode, Gbk("打印编号条码"));
    auto footer = std::make_unique<SectionImpl>();
    footer->type = kReportFooter;
    footer->name = "templet_";
    add(*footer, kMemoBox, "footer");
    // Header before footer, so the walk visits "footer" last and the footer is sections[1].
    report->Content().sections.push_back(std::move(header));
    report->Content().sections.push_back(std::move(footer));
    return report;
}

// Writes come before reads, so a write that took effect would show in the reads; the picture-box
// and barcode views of a null control must be inert as well.
void ExpectInertControl(Control& control)
{
    EXPECT_TRUE(control.IsNull());
    control.SetText("x");
    control.SetVisible(true);
    control.AsPictureBox().SetImageIndex(2);
    control.AsBarcode().SetText("123");
    EXPECT_EQ(control.ControlType(), 0);
    EXPECT_EQ(control.Name(), "");
    EXPECT_EQ(control.Left(), 0);
    EXPECT_EQ(control.Text(), "");
    EXPECT_FALSE(control.Visible());
    EXPECT_EQ(control.BorderStyles(), 0);
    EXPECT_EQ(control.AsPictureBox().ImageIndex(), 0);
    EXPECT_EQ(control.AsBarcode().Text(), "");
}

// Sets both an integer and a string, then expects both reads still to give 0 and "".
void ExpectInertField(Field& field)
{
    EXPECT_TRUE(field.IsNull());
    field.SetAsInteger(7);
    field.SetAsString("x");
    EXPECT_EQ(field.AsInteger(), 0);
    EXPECT_EQ(field.AsString(), "");
}

TEST(ReportObjects, MissingThingsAreInertOnEmptyAndLoadedReports)
{
    // Every lookup is tried on an empty report and on a loaded one, so a miss is inert whether or
    // not there is content to search.
    auto empty = NewReport();
    auto loaded = NewReport();
    ASSERT_TRUE(loaded->LoadFromFile(LayoutPath())) << loaded->LastError();
    for (Report* report : {empty.get(), loaded.get()}) {
        SCOPED_TRACE(report == empty.get() ? "empty report" : "loaded layout");
        ExpectInertControl(report->ControlByName("nothing"));
        ExpectInertField(report->FieldByName("nothing"));
        ExpectInertField(report->DetailGrid().Recordset().Fields().Item("nothing"));
        // Index 999 is past any column count, covering lookup by number as well as by name.
        ExpectInertField(report->DetailGrid().Recordset().Fields().Item(999));

        Parameter& parameter = report->ParameterByName("nothing");
        parameter.SetAsString("x");
        EXPECT_TRUE(parameter.IsNull());
        EXPECT_EQ(parameter.AsString(), "");

        Section& section = report->ReportHeader("nothing");
        EXPECT_TRUE(section.IsNull());
        EXPECT_EQ(section.SectionType(), 0);
        // Removing from the controls of a missing section must do nothing, and a lookup there must
        // still give an inert control.
        section.Controls().Remove("x");
        ExpectInertControl(section.Controls().Item("x"));

        Column& column = report->DetailGrid().Columns().Item("nothing");
        column.SetWidth(3);
        EXPECT_TRUE(column.IsNull());
        EXPECT_EQ(column.Width(), 0);
        EXPECT_EQ(column.TitleCell().Name(), "");
        // Item(0) is null even on the loaded layout; column indexes start at 1, as the loop over
        // columns further down shows.
        EXPECT_TRUE(report->DetailGrid().Columns().Item(0).IsNull());
        // A chain of navigations that starts at a null column stays null at every step.
        EXPECT_TRUE(column.ContentCell().Column().TitleCell().IsNull());
    }

    // Objects of the wrong kind: a picture box has no barcode view, and the other way.
    EXPECT_TRUE(loaded->ControlByName("PictureBox1").AsBarcode().IsNull());
    // Unlike the barcode view above, the picture-box view of a real picture box is not null.
    EXPECT_FALSE(loaded->ControlByName("PictureBox1").AsPictureBox().IsNull());
    auto templ = TemplateReport();
    EXPECT_TRUE(templ->ControlByName(Gbk("收件人姓名")).AsPictureBox().IsNull());
    EXPECT_FALSE(templ->ControlByName(Gbk("打印编号条码")).AsBarcode().IsNull());
    // The in-memory template has no grid, so DetailGrid() gives a null object rather than failing.
    EXPECT_TRUE(templ->DetailGrid().IsNull());
}

TEST(ReportObjects, WalkVisitsEveryControlOnceInFileOrder)
{
    auto report = TemplateReport();
    std::vector<std::string> names;
    // The walk is stateful: FindFirstControl restarts it, each FindNextControl returns the next
    // control, and a null control marks the end. Addresses are taken because both calls return
    // references.
    for (Control* c = &report->FindFirstControl(); !c->IsNull(); c = &report->FindNextControl()) {
        names.push_back(c->Name());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"initialize", Gbk("收件人姓名"), Gbk("打印编号条码"), "footer"}));
    // Once the end is reached, further calls keep returning null rather than wrapping round to the
    // first control.
    EXPECT_TRUE(report->FindNextControl().IsNull());

    // The list layout's pictures are found too: title cells first, then content cells.
    auto list = NewReport();
    ASSERT_TRUE(list->LoadFromFile(LayoutPath()));
    // The loaded layout walks exactly two controls, PictureBox1 and then the row's picture box,
    // before the walk ends.
    EXPECT_EQ(list->FindFirstControl().Name(), "PictureBox1");
    EXPECT_EQ(list->FindNextControl().Name(), Gbk("选择图像框"));
    EXPECT_TRUE(list->FindNextControl().IsNull());
}

TEST(ReportObjects, RemovingFromTheReportHeaderTakesTheControlAway)
{
    auto report = TemplateReport();
    // The footer shares the name but is no report header.
    EXPECT_EQ(report->ReportHeader("templet_").Controls().Count(), 3);
    report->ReportHeader("templet_").Controls().Remove("initialize");
    // Removal also takes the control out of the report-wide ControlByName lookup.
    EXPECT_TRUE(report->ControlByName("initialize").IsNull());
    EXPECT_EQ(report->ReportHeader("templet_").Controls().Count(), 2);
    report->ReportHeader("templet_").Controls().Remove("initialize");  // again: nothing happens
    // The footer still has its one control, so Remove touched only the header section.
    EXPECT_EQ(report->Content().sections[1]->controls.Count(), 1);
}

TEST(ReportObjects, ClearEmptiesEverything)
{
    // The list layout (grid, pictures) and the sample template (title, background,
    // parameters, sections, custom paper).
    for (const std::string& path : {LayoutPath(), SampleTemplatePath()}) {
        SCOPED_TRACE(path);
        // A ReportImpl is used so that its Content() can be inspected directly after Clear.
        ReportImpl report;
        ASSERT_TRUE(report.LoadFromFile(path)) << report.LastError();
        // The file must yield at least one control, so the empty walk after Clear shows that Clear
        // removed them.
        EXPECT_FALSE(report.FindFirstControl().IsNull());
        // The paper width is changed before Clear, so the later check for 21 shows that Clear
        // resets printer settings instead of keeping a set value.
        report.Printer().SetPaperWidth(10);
        report.Clear();
        EXPECT_EQ(report.Title(), "");
        EXPECT_EQ(report.BackImage(), "");
        EXPECT_TRUE(report.DetailGrid().IsNull());
        EXPECT_TRUE(report.ControlByName("PictureBox1").IsNull());
        EXPECT_TRUE(report.ControlByName("initialize").IsNull());
        EXPECT_TRUE(report.FindFirstControl().IsNull());
        EXPECT_TRUE(report.Content().sections.empty());
        EXPECT_TRUE(report.Content().parameters.empty());
        EXPECT_EQ(report.Printer().PaperSize(), 9);
        EXPECT_EQ(report.Printer().PaperWidth(), 21);
        EXPECT_EQ(report.DesignPaperSize(), 9);
    }
}

TEST(ReportObjects, ShippedListLayoutHasWhatTheListNeeds)
{
    auto report = NewReport();
    ASSERT_TRUE(report->LoadFromFile(LayoutPath())) << report->LastError();
    const std::string tick = Gbk("选择列");
    // The tick field exists before any query and is an integer 0 in every row.
    EXPECT_FALSE(report->DetailGrid().Recordset().Fields().Item(tick).IsNull());
    EXPECT_EQ(report->DetailGrid().Columns().Item(tick).TitleCell().Name(), tick);
    PictureBox& row = report->ControlByName(Gbk("选择图像框")).AsPictureBox();
    PictureBox& header = report->ControlByName("PictureBox1").AsPictureBox();
    // Both picture boxes hold two images, and the header shows image 1. Images 1 and 2 of the row
    // must differ, with images counted from 1.
    EXPECT_EQ(row.ImageCount(), 2);
    EXPECT_EQ(header.ImageCount(), 2);
    EXPECT_EQ(header.ImageIndex(), 1);
    EXPECT_NE(row.Image(1), row.Image(2));

    // Every column has a key in the shipped inc/portlayout.ini.
    const char* source = std::getenv("ORDWELL_SOURCE_DIR");
    // The file is read in binary mode so that CR LF line ends stay as they are on disk.
    std::ifstream ini(std::string(source != nullptr ? source : ".") + "/install/inc/portlayout.ini", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(ini)), std::istreambuf_iterator<char>());
    // "[bulkprint]" is 11 bytes plus CR LF, making 13, so the section header must be the file's
    // exact first line.
    ASSERT_EQ(text.substr(0, 13), "[bulkprint]\r\n");
    Columns& columns = report->DetailGrid().Columns();
    EXPECT_GE(columns.Count(), 12);
    // Each column name is searched as a whole line "\r\nName=-1\r\n". This rejects keys that
    // merely begin with the name, and a key on a last line that has no trailing CR LF is not
    // found.
    for (int i = 1; i <= columns.Count(); ++i) {
        EXPECT_NE(text.find("\r\n" + columns.Item(i).Name() + "=-1\r\n"), std::string::npos) << columns.Item(i).Name();
    }
}

}  // namespace
}  // namespace report::engine

namespace report::engine {
namespace {

TEST(ReportObjects, ShippedSampleTemplateIsComplete)
{
    auto report = NewReport();
    ASSERT_TRUE(report->LoadFromFile(SampleTemplatePath())) << report->LastError();
    EXPECT_EQ(report->Title(), Gbk("示例快递单"));
    // The paper length is compared with EXPECT_EQ on a double, so 12.7 must parse to exactly that
    // value.
    EXPECT_EQ(report->Printer().PaperSize(), kCustomPaperSize);
    EXPECT_EQ(report->Printer().PaperWidth(), 23);
    EXPECT_EQ(report->Printer().PaperLength(), 12.7);
    QImage background;
    // BackImage() returns the picture's bytes themselves, which QImage must be able to decode;
    // loadFromData takes an int length, hence the cast.
    const std::string bytes = report->BackImage();
    EXPECT_TRUE(background.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size())));
    EXPECT_FALSE(report->ReportHeader("templet_").Controls().Item("initialize").IsNull());
    int memoBoxes = 0;
    // Every memo box found by the walk must have a parameter with the same name, and more than
    // five such boxes must exist.
    for (Control* c = &report->FindFirstControl(); !c->IsNull(); c = &report->FindNextControl()) {
        if (c->ControlType() == kMemoBox) {
            ++memoBoxes;
            EXPECT_FALSE(report->ParameterByName(c->Name()).IsNull()) << c->Name();
        }
    }
    EXPECT_GT(memoBoxes, 5);
    EXPECT_EQ(report->ControlByName(Gbk("打印编号条码")).AsBarcode().BarcodeType(), "Code128");
}

}  // namespace
}  // namespace report::engine
