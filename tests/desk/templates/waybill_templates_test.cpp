// The template scan: which files count as templates, what is recorded of them, their
// preview pictures, and the way from a template's name to its file.
#include "desk/templates/waybill_templates.h"
#include "common/paths.h"
#include "common/report_registration.h"
#include "desk/templates/template_catalogue.h"
#include "platform/gbk.h"
#include "platform/picture_codec.h"
#include "report/create.h"
#include "tests/desk/templates/template_files.h"
#include "tests/support/temp_program_directory.h"

#include <gtest/gtest.h>
#include <QFile>
#include <filesystem>
#include <fstream>

namespace {

// Each test starts with an empty templet folder and a cache folder in a temporary program
// directory; the catalogue begins empty.
class WaybillTemplatesTest : public testing::Test {
protected:
    WaybillTemplatesTest()
    {
        // Loading a template needs the report engine.
        EXPECT_TRUE(common::RegisterReportEngine());
        std::filesystem::remove_all(dir_.File("templet"));
        std::filesystem::create_directories(dir_.File("templet"));
        std::filesystem::create_directories(dir_.File("cache"));
    }

    void Template(const std::string& name, const std::string& bytes) const
    {
        WriteFile(dir_.Path(), "templet/" + name, bytes);
    }
    // Reads a preview file whole, as raw bytes; a missing file gives an empty string.
    std::string Preview(const std::string& name) const
    {
        std::ifstream in(dir_.File("cache/img" + name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    bool HasPreview(const std::string& name) const { return std::filesystem::exists(dir_.File("cache/img" + name)); }
    std::vector<std::string> ListedNames() const
    {
        std::vector<std::string> names;
        for (const desk::templates::TemplateRecord& record : catalogue_.TemplateList) {
            // Names are held as GBK and converted here, so expectations can use UTF-8 literals.
            names.push_back(platform::GbkToUtf8(record.FileName));
        }
        return names;
    }

    testing_support::TempProgramDirectory dir_;
    desk::templates::TemplateCatalogue catalogue_;
};

TEST_F(WaybillTemplatesTest, OnlyFilesThatBeginWithTheHeaderAndLoadAreListed)
{
    const std::string good = TemplateText("好");
    std::string lfOnly = good;
    // "Object Report" is 13 characters long, so index 13 is the CR of the header's line ending.
    lfOnly.erase(13, 1);  // "Object Report\n"
    std::string otherCase = good;
    otherCase[0] = 'o';
    Template("a_good.wmb", good);
    Template("b_upper.WMB", good);
    Template("c_lf_only.wmb", lfOnly);
    Template("d_short.wmb", "Object Report\r");
    Template("e_case.wmb", otherCase);
    Template("f_unparsable.wmb", "Object Report\r\nObject Nonsense\r\nEnd\r\n");
    Template("g_other_extension.wmbx", good);
    Template("h_no_extension", good);
    std::filesystem::create_directories(dir_.File("templet/i_folder.wmb"));
    Template("示例.wmb", good);

    // Of the ten entries only three count. The extension check ignores case, but the header must
    // match exactly with CR LF, the file must load, the extension must be exactly .wmb, and
    // folders are skipped.
    desk::templates::ScanTemplates(catalogue_);
    EXPECT_EQ(ListedNames(), (std::vector<std::string>{"a_good.wmb", "b_upper.WMB", "示例.wmb"}));
}

TEST_F(WaybillTemplatesTest, ListedInNameOrderWithoutLetterCase)
{
    // Upper-cased names compare: "_" (after "Z") follows the letters; Chinese names go
    // by code point (圆 U+5706 before 顺 U+987A, though GBK orders them the other way).
    for (const char* name : {"c.wmb", "B.wmb", "a_b.wmb", "ab.wmb", "D.wmb", "顺丰.wmb", "圆通.wmb"}) {
        // Each file's title is its own name; only the names matter here.
        Template(name, TemplateText(name));
    }
    desk::templates::ScanTemplates(catalogue_);
    EXPECT_EQ(ListedNames(),
              (std::vector<std::string>{"ab.wmb", "a_b.wmb", "B.wmb", "c.wmb", "D.wmb", "圆通.wmb", "顺丰.wmb"}));
}

TEST_F(WaybillTemplatesTest, RecordHoldsTitlePaperAndFavourite)
{
    Template("a.wmb", TemplateText("收藏 顺丰", 23.1, 12.7, true));
    Template("b.wmb", TemplateText("电子面单", 10, 18, false));
    // A record left over from an earlier scan; the scan replaces the list rather than appending to
    // it.
    catalogue_.TemplateList.push_back(desk::templates::TemplateRecord{"old.wmb", "old", 1, 1, 0});
    desk::templates::ScanTemplates(catalogue_);
    ASSERT_EQ(catalogue_.TemplateList.size(), 2u);
    const desk::templates::TemplateRecord& a = catalogue_.TemplateList[0];
    EXPECT_EQ(platform::GbkToUtf8(a.Title), "收藏 顺丰");
    // The paper fields are float, so 23.1 is compared as a float.
    EXPECT_FLOAT_EQ(a.PaperWidth, 23.1f);
    EXPECT_FLOAT_EQ(a.PaperLength, 12.7f);
    EXPECT_EQ(a.Favourite, 1);
    EXPECT_EQ(catalogue_.TemplateList[1].Favourite, 0);

    // Without a "templet" folder the list is empty.
    std::filesystem::remove_all(dir_.File("templet"));
    desk::templates::ScanTemplates(catalogue_);
    EXPECT_TRUE(catalogue_.TemplateList.empty());
}

TEST_F(WaybillTemplatesTest, PreviewMadeOnceFromTheBackgroundPicture)
{
    Template("wide.wmb", TemplateText("w", 20, 10, false, PngPicture(200, 100)));
    Template("plain.wmb", TemplateText("p"));
    // A preview already in the cache for kept.wmb, a template that also has a background.
    WriteFile(dir_.Path(), "cache/imgkept.wmb", "kept bytes");
    Template("kept.wmb", TemplateText("k", 20, 10, false, PngPicture(200, 100)));
    desk::templates::ScanTemplates(catalogue_);

    // Previews are stored as JPEG. The 200 by 100 PNG background keeps its size, and the lossy
    // colours are checked with a margin: red on the left, blue on the right.
    const QImage preview = platform::DecodeJpeg(Preview("wide.wmb"));
    ASSERT_EQ(preview.size(), QSize(200, 100));
    EXPECT_GT(qRed(preview.pixel(20, 50)), 200);
    EXPECT_GT(qBlue(preview.pixel(180, 50)), 200);
    EXPECT_EQ(Preview("kept.wmb"), "kept bytes");
    // No picture, no preview file: a later scan may still make one.
    EXPECT_FALSE(HasPreview("plain.wmb"));
    EXPECT_EQ(catalogue_.TemplateList.size(), 3u);

    // An existing preview is never remade, even when the background changed.
    Template("wide.wmb", TemplateText("w", 20, 10, false, PngPicture(50, 100)));
    const std::string before = Preview("wide.wmb");
    desk::templates::ScanTemplates(catalogue_);
    EXPECT_EQ(Preview("wide.wmb"), before);

    // Without a "cache" folder the scan still lists everything and writes nothing.
    std::filesystem::remove_all(dir_.File("cache"));
    desk::templates::ScanTemplates(catalogue_);
    EXPECT_EQ(catalogue_.TemplateList.size(), 3u);
    // The scan does not create the missing cache folder.
    EXPECT_FALSE(std::filesystem::exists(dir_.File("cache")));
}

TEST_F(WaybillTemplatesTest, NamesNeverLeaveTheTemplateFolder)
{
    const std::string folder = common::ProgramFile("templet");
    // A valid name is appended after "/" unchanged, so a trailing space or a backslash stays part
    // of the name.
    EXPECT_EQ(desk::templates::TemplateFilePath("a.wmb"), folder + "/a.wmb");
    EXPECT_EQ(desk::templates::TemplateFilePath("a.wmb "), folder + "/a.wmb ");
    EXPECT_EQ(desk::templates::TemplateFilePath("..\\x.wmb"), folder + "/..\\x.wmb");
    EXPECT_EQ(desk::templates::TemplatePreviewPath("a.wmb"), common::ProgramFile("cache") + "/imga.wmb");
    for (const char* name : {"", ".", "..", "../x.wmb", "a/b.wmb", "/etc/passwd"}) {
        SCOPED_TRACE(name);
        // The empty name, dot names, names containing "/" and absolute paths are refused by all
        // three functions.
        EXPECT_FALSE(desk::templates::TemplateFilePath(name));
        EXPECT_FALSE(desk::templates::TemplatePreviewPath(name));
        EXPECT_FALSE(desk::templates::TemplateFileExists(name));
    }

    // Only a regular file counts as found.
    Template("a.wmb", TemplateText("a"));
    std::filesystem::create_directories(dir_.File("templet/dir.wmb"));
    EXPECT_TRUE(desk::templates::TemplateFileExists("a.wmb"));
    // Names are not trimmed, so "a.wmb " does not find a.wmb.
    EXPECT_FALSE(desk::templates::TemplateFileExists("a.wmb "));
    EXPECT_FALSE(desk::templates::TemplateFileExists("dir.wmb"));
    EXPECT_FALSE(desk::templates::TemplateFileExists(""));
}

TEST_F(WaybillTemplatesTest, LoadingChecksTheHeaderAndLeavesNothingBehindOnFailure)
{
    // One report object is reused, to show that a failed load clears what an earlier load put into
    // it.
    std::unique_ptr<report::Report> report = report::CreateReport();
    ASSERT_NE(report, nullptr);
    Template("good.wmb", TemplateText("好", 20, 10, true));
    // The header line ends in LF only, so loading this file must fail.
    Template("bad.wmb", "Object Report\nTitle = x\r\nEnd\r\n");
    ASSERT_TRUE(desk::templates::LoadTemplateFile(*report, *desk::templates::TemplateFilePath("good.wmb")));
    EXPECT_EQ(platform::GbkToUtf8(report->Title()), "好");
    // The favourite mark is stored as the BorderStyles of the initialize control.
    EXPECT_EQ(report->ControlByName("initialize").BorderStyles(), 1);

    for (const char* name : {"bad.wmb", "missing.wmb"}) {
        SCOPED_TRACE(name);
        // A path is produced for both names; only the load fails.
        EXPECT_FALSE(desk::templates::LoadTemplateFile(*report, *desk::templates::TemplateFilePath(name)));
        // An empty title and no initialize control show that the good template's content is gone.
        EXPECT_EQ(report->Title(), "");
        EXPECT_TRUE(report->ControlByName("initialize").IsNull());
    }
}

}  // namespace
