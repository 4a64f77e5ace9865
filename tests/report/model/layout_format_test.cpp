// The layout file format: what is written reads back the same, the first 15 bytes
// decide whether a file is a layout, and a file that is not read whole changes nothing.

#include "report/engine/layout_format.h"
#include "platform/gbk.h"
#include "platform/native_path.h"
#include "report/engine/model.h"
#include "report/report.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

#include <fstream>

namespace report::engine {
namespace {

std::string Gbk(const char* utf8)
{
    return platform::Utf8ToGbk(utf8);
}

// Sets only type and name; every other member keeps its default.
std::unique_ptr<ControlImpl> MakeControl(int type, std::string name)
{
    auto control = std::make_unique<ControlImpl>();
    control->type = type;
    control->name = std::move(name);
    return control;
}

// A report with every kind of object and the values that are hard to write.
ReportContent RichContent()
{
    ReportContent content;
    content.title = Gbk("圆通 收藏 电子面单");
    // sizeof picture - 1 drops only the closing NUL. The length-taking string constructor keeps
    // the zero byte inside the data, where a plain char pointer would stop.
    const char picture[] = "\x89PNG\r\n\x1a\n\0\xff binary";
    content.backImage = std::string(picture, sizeof picture - 1);
    content.printer.printerName = "Office Printer";
    content.printer.paperSize = kCustomPaperSize;
    content.printer.paperWidth = 23.1;
    content.printer.paperLength = 12.7;
    content.printer.orientation = kLandscape;
    // As a double, 0.1 + 0.2 is 0.30000000000000004, and it is later compared exactly. The writer
    // must therefore keep enough digits to read back the same value.
    content.printer.leftMargin = 0.1 + 0.2;  // not a short decimal
    content.printer.rightMargin = -1.5;
    content.design.printAsDesignPaper = true;
    content.design.size = kCustomPaperSize;
    content.design.width = 23.1;

    auto parameter = std::make_unique<ParameterImpl>();
    parameter->name = Gbk("面单联号");
    parameter->value = Gbk("第①联");
    content.parameters.push_back(std::move(parameter));
    auto tricky = std::make_unique<ParameterImpl>();
    tricky->name = Gbk("收件人地址");
    // Leading blank, line break, quotes, backslashes, a GBK character whose second
    // byte is "\", four-byte characters, a tab, and lead bytes without a second byte
    // (before a line break and at the very end, next to the closing quote).
    tricky->value = std::string(" a\r\nb \"q\" C:\\x\\ ") + "\x81\x5C" + Gbk("𠀀😀") + "\tend " + "\x81\n" + "y\x81";
    content.parameters.push_back(std::move(tricky));

    auto section = std::make_unique<SectionImpl>();
    section->name = "templet_";
    section->height = 12.7;
    auto origin = MakeControl(kStaticBox, "initialize");
    origin->borderStyles = 1;
    origin->left = 0.5;
    section->controls.items.push_back(std::move(origin));
    auto memo = MakeControl(kMemoBox, Gbk("收件人姓名_mo_2"));
    memo->font = {Gbk("宋体"), 12, true, false};
    memo->textAlign = kAlignRight;
    memo->wordWrap = true;
    // Colours are held as BGR, so the low byte 0xFF is red.
    memo->foreColor = 0x0000FF;  // red
    memo->rotation = 90;
    section->controls.items.push_back(std::move(memo));
    auto barcode = MakeControl(kBarcode, Gbk("会员名条码(二维码)"));
    barcode->barcodeType = "QRCode";
    barcode->showText = false;
    section->controls.items.push_back(std::move(barcode));
    auto line = MakeControl(kShapeBox, "line");
    line->shapeType = kShapeHorizontalLine;
    section->controls.items.push_back(std::move(line));
    content.sections.push_back(std::move(section));
    auto footer = std::make_unique<SectionImpl>();
    footer->type = kPageFooter;
    footer->visible = false;
    content.sections.push_back(std::move(footer));

    content.grid = std::make_unique<GridImpl>();
    GridImpl& grid = *content.grid;
    grid.recordset.connectionString = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\data\\rebptmp.db";
    grid.recordset.querySql = "select * from [bpt] where hid>0 order by hid asc";
    grid.recordset.declared.push_back({Gbk("选择列"), true});
    grid.recordset.declared.push_back({"note", false});
    grid.title.backColor = 0x123456;
    grid.content.height = 0.55;
    auto tick = std::make_unique<ColumnImpl>();
    tick->name = Gbk("选择列");
    tick->width = 0.6;
    tick->title.name = Gbk("选择列");
    auto header = MakeControl(kPictureBox, "PictureBox1");
    // The length 3 keeps the zero byte between t and o, so an image holding a NUL must survive
    // writing.
    header->images = {"one", std::string("t\0o", 3)};
    header->imageIndex = 1;
    tick->title.controls.items.push_back(std::move(header));
    tick->content.controls.items.push_back(MakeControl(kPictureBox, Gbk("选择图像框")));
    grid.columns.items.push_back(std::move(tick));
    auto name = std::make_unique<ColumnImpl>();
    name->name = "hbname";
    // A width of 0 must be written and read as 0, not dropped.
    name->width = 0;
    name->title.text = Gbk("收件人");
    name->content.dataField = "hbname";
    name->content.textAlign = kAlignCenter;
    grid.columns.items.push_back(std::move(name));
    return content;
}

TEST(LayoutFormat, WhatIsWrittenReadsBackTheSame)
{
    const ReportContent original = RichContent();
    const std::string written = WriteLayout(original);
    // The first 15 bytes are the 13 characters of "Object Report" followed by CR LF.
    ASSERT_EQ(written.substr(0, 15), "Object Report\r\n");
    // The tricky parameter holds a lone LF after 0x81. Because every LF written must follow a CR,
    // such line breaks inside values cannot be written as raw bytes.
    for (size_t i = 0; i < written.size(); ++i) {
        if (written[i] == '\n') {
            ASSERT_TRUE(i > 0 && written[i - 1] == '\r') << "line end at byte " << i;
        }
    }

    ReportContent read;
    std::string error;
    ASSERT_TRUE(ParseLayout(written, read, error)) << error;
    // Writing the parsed content gives the same bytes, so parsing lost nothing the writer emits.
    EXPECT_EQ(WriteLayout(read), written);
    EXPECT_NE(written.find("\x81\x5C" + Gbk("𠀀😀")), std::string::npos);  // written as they are

    EXPECT_EQ(read.title, original.title);
    EXPECT_EQ(read.backImage, original.backImage);
    // Exact equality: 0.1 + 0.2 must come back bit for bit.
    EXPECT_EQ(read.printer.leftMargin, original.printer.leftMargin);
    EXPECT_EQ(read.printer.rightMargin, -1.5);
    EXPECT_EQ(read.printer.orientation, kLandscape);
    EXPECT_TRUE(read.design.printAsDesignPaper);
    ASSERT_EQ(read.parameters.size(), 2u);
    EXPECT_EQ(read.parameters[1]->value, original.parameters[1]->value);
    ASSERT_EQ(read.sections.size(), 2u);
    EXPECT_EQ(read.sections[1]->type, kPageFooter);
    EXPECT_FALSE(read.sections[1]->visible);
    const auto& controls = read.sections[0]->controls.items;
    ASSERT_EQ(controls.size(), 4u);
    EXPECT_EQ(controls[1]->font, (report::Font{Gbk("宋体"), 12, true, false}));
    EXPECT_EQ(controls[1]->foreColor, 0x0000FFu);
    EXPECT_EQ(controls[1]->rotation, 90);
    EXPECT_EQ(controls[2]->barcodeType, "QRCode");
    EXPECT_EQ(controls[3]->shapeType, kShapeHorizontalLine);
    ASSERT_TRUE(read.grid);
    EXPECT_EQ(read.grid->recordset.declared, original.grid->recordset.declared);
    EXPECT_EQ(read.grid->recordset.connectionString, original.grid->recordset.connectionString);
    EXPECT_EQ(read.grid->title.backColor, 0x123456u);
    ASSERT_EQ(read.grid->columns.items.size(), 2u);
    EXPECT_EQ(read.grid->columns.items[0]->title.controls.items[0]->images,
              original.grid->columns.items[0]->title.controls.items[0]->images);
    EXPECT_EQ(read.grid->columns.items[1]->width, 0);
    // Parsing restores the content cell's link back to the column that owns it.
    EXPECT_EQ(&read.grid->columns.items[1]->content.Column(), read.grid->columns.items[1].get());
}

TEST(LayoutFormat, ColoursAreWrittenAsRgbAndHeldAsBgr)
{
    ReportContent content;
    content.grid = std::make_unique<GridImpl>();
    content.grid->content.backColor = 0xFFDBB7;  // red 183, green 219, blue 255
    // The held 0xFFDBB7 has B7 in its low byte. That byte is red, so it is written first in
    // #RRGGBB order.
    EXPECT_NE(WriteLayout(content).find("BackColor = #B7DBFF\r\n"), std::string::npos);
}

std::string WithMagic(const std::string& body)
{
    return "Object Report\r\n" + body;
}

TEST(LayoutFormat, FilesNotReadWholeAreRefusedAndChangeNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The report works with GBK paths; ofstream receives the same strings.
    const std::string good = platform::GbkPathOf(dir.filePath("good.wmb").toStdString());
    const std::string bad = platform::GbkPathOf(dir.filePath("bad.wmb").toStdString());
    {
        // The good file sets Title to "kept". Each case loads it first, so any change left by the
        // bad load would show.
        std::ofstream(good, std::ios::binary) << WithMagic("Title = kept\r\nEnd\r\n");
    }

    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty file", ""},
        {"first line ends in LF alone", "Object Report\nTitle = x\nEnd\n"},
        {"first line with a trailing blank", "Object Report \r\nEnd\r\n"},
        {"first line in other letter case", "object report\r\nEnd\r\n"},
        {"missing End", WithMagic("Title = x\r\n")},
        {"unknown key", WithMagic("Titel = x\r\nEnd\r\n")},
        {"unknown object", WithMagic("Object Chart\r\nEnd\r\nEnd\r\n")},
        {"object in the wrong place", WithMagic("Object Control\r\nEnd\r\nEnd\r\n")},
        {"bad number", WithMagic("Object Printer\r\nPaperWidth = 2,5\r\nEnd\r\nEnd\r\n")},
        {"infinite number", WithMagic("Object Printer\r\nPaperWidth = inf\r\nEnd\r\nEnd\r\n")},
        {"not a number", WithMagic("Object DetailGrid\r\nObject Column\r\nWidth = nan\r\nEnd\r\nEnd\r\nEnd\r\n")},
        {"16-bit value out of range", WithMagic("Object Printer\r\nPaperSize = 70000\r\nEnd\r\nEnd\r\n")},
        {"bad colour",
         WithMagic("Object DetailGrid\r\nObject ColumnTitle\r\nBackColor = red\r\nEnd\r\nEnd\r\nEnd\r\n")},
        {"bad boolean", WithMagic("Object DesignPaper\r\nPrintAsDesignPaper = yes\r\nEnd\r\nEnd\r\n")},
        {"bad picture", WithMagic("BackImage = ***\r\nEnd\r\n")},
        {"unclosed quote", WithMagic("Title = \"abc\r\nEnd\r\n")},
        {"text after the last End", WithMagic("End\r\nTitle = x\r\n")},
        {"line without a key", WithMagic("just words\r\nEnd\r\n")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh report for each case, so one case's partial load cannot affect the next.
        ReportImpl report;
        ASSERT_TRUE(report.LoadFromFile(good));
        {
            // The braces close the stream, so the bytes are flushed before LoadFromFile reads
            // them.
            std::ofstream(bad, std::ios::binary | std::ios::trunc) << c.bytes;
        }
        EXPECT_FALSE(report.LoadFromFile(bad));
        EXPECT_FALSE(report.LastError().empty());
        // A failed load leaves the previous content, so the title stays "kept".
        EXPECT_EQ(report.Title(), "kept");
    }
    ReportImpl report;
    // A file that does not exist is refused as well.
    EXPECT_FALSE(report.LoadFromFile(platform::GbkPathOf(dir.filePath("missing.wmb").toStdString())));
}

TEST(LayoutFormat, HandEditedFilesAreRead)
{
    // Apart from the first line, parsing is lenient. It skips ';' comments and blank lines and
    // allows indentation and an LF alone. Keys ignore letter case, and spaces around values are
    // trimmed. By contrast, the cases above show the first line must match byte for byte.
    const std::string bytes = WithMagic(
        "; comment\r\n\r\n  title=  spaced out  \n"
        "\tObject Parameter\r\nname = p\r\nVALUE =\r\nEnd\r\nEnd\r\n");
    ReportContent content;
    std::string error;
    ASSERT_TRUE(ParseLayout(bytes, content, error)) << error;
    EXPECT_EQ(content.title, "spaced out");
    ASSERT_EQ(content.parameters.size(), 1u);
    // A key with nothing after "=" reads as an empty value, not an error.
    EXPECT_EQ(content.parameters[0]->value, "");
}

TEST(LayoutFormat, SaveAndLoadThroughTheReport)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A folder with a Chinese name: report paths are GBK.
    const std::string folder = platform::GbkPathOf(dir.path().toStdString()) + "/" + Gbk("模板");
    std::filesystem::create_directory(platform::FsPath(folder));
    const std::string path = folder + "/" + Gbk("圆通.wmb");

    ReportImpl source;
    source.Content() = RichContent();
    ASSERT_TRUE(source.SaveToFile(path)) << source.LastError();
    ReportImpl copy;
    ASSERT_TRUE(copy.LoadFromFile(path)) << copy.LastError();
    // Comparing the written forms checks every field that is written, not only the few inspected
    // below.
    EXPECT_EQ(WriteLayout(copy.Content()), WriteLayout(source.Content()));
    // 23.1 must come back as the exact same double.
    EXPECT_EQ(copy.Printer().PaperWidth(), 23.1);
    EXPECT_EQ(copy.ControlByName(Gbk("收件人姓名_mo_2")).ControlType(), kMemoBox);
}

}  // namespace
}  // namespace report::engine
