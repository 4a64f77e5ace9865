// The updater window's rules without a window: the font choice, the bars' values and
// texts, the balloon text, the kit's colours and the painting of the window body.
#include "platform/gbk.h"
#include "platform/skin.h"
#include "updater/updater_window.h"

#include <gtest/gtest.h>
#include <QImage>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFormat>
#include <set>

namespace {

using updater::BarValues;

// Turns a UTF-8 literal into the GBK bytes the updater's functions take.
std::string Gbk(const char* utf8)
{
    return platform::Utf8ToGbk(utf8);
}

// ChooseUiFont takes the configured family and a callback that says whether a family is installed.
// An installed family is kept as written, and a missing or empty one falls back to 宋体. The balloon
// size is 14pt for YaHei under its Chinese or English name, in any letter case, with or without
// the UI suffix; every other family gets 10pt.
TEST(UpdaterFontChoice, NameAndBalloonSizeFromTheConfiguredFamily)
{
    struct Case {
        const char* configured;
        bool installed;
        const char* name;
        const char* balloonSize;
    };
    const Case cases[] = {
        {"微软雅黑", true, "微软雅黑", "14pt"},
        {"Microsoft YaHei", true, "Microsoft YaHei", "14pt"},
        {"microsoft yahei ui", true, "microsoft yahei ui", "14pt"},
        {"SimSun", true, "SimSun", "10pt"},
        {"宋体", true, "宋体", "10pt"},
        {"", false, "宋体", "10pt"},
        {"Foo", false, "宋体", "10pt"},
        {"微软雅黑", false, "宋体", "10pt"},
    };
    for (const Case& c : cases) {
        // The fake installed set holds only the configured name, or nothing at all.
        const std::set<std::string> installed =
            c.installed ? std::set<std::string>{Gbk(c.configured)} : std::set<std::string>{};
        const updater::UiFontChoice choice = updater::ChooseUiFont(
            Gbk(c.configured), [&](const std::string& family) { return installed.count(family) > 0; });
        EXPECT_EQ(platform::GbkToUtf8(choice.name), c.name) << c.configured;
        EXPECT_EQ(choice.balloonSize, c.balloonSize) << c.configured;
    }
}

TEST(UpdaterFontChoice, YaHeiInsideADoubleByteCharacterDoesNotCount)
{
    // 0xD8 0x59 is one double-byte character whose second byte is "Y": the bytes
    // "YaHei" begin inside it.
    const std::string name = "\xD8YaHei";
    // The callback reports every family as installed, so only the bytes of the name decide the
    // size.
    EXPECT_EQ(updater::ChooseUiFont(name, [](const std::string&) { return true; }).balloonSize, "10pt");
}

// Traced from the cases. Download: step is received*100/total (3,1 gives 33) and the total is half
// of that (16); a received count above the total clamps to 100/50, and an unknown total of 0 gives
// no values. The 2000000000 case still gives 99/49, so the product does not overflow. Unzip: the
// step is the percent and the total is 50 plus a quarter of it (50 gives 62). Install: the step is
// done*100/count and the total is 75 plus a quarter of the step (2 of 3 gives 66 and 91); a count
// of 0 gives nothing.
TEST(UpdaterProgress, BarValuesOfTheThreePhases)
{
    struct Case {
        const char* phase;
        int a;
        int b;
        std::optional<BarValues> expected;
    };
    const Case cases[] = {
        {"download", 0, 0, std::nullopt},       {"download", 0, 500, std::nullopt},
        {"download", 3, 0, BarValues{0, 0}},    {"download", 3, 1, BarValues{33, 16}},
        {"download", 3, 2, BarValues{66, 33}},  {"download", 3, 3, BarValues{100, 50}},
        {"download", 3, 7, BarValues{100, 50}}, {"download", 2000000000, 1999999999, BarValues{99, 49}},
        {"unzip", 0, 0, BarValues{0, 50}},      {"unzip", 50, 0, BarValues{50, 62}},
        {"unzip", 99, 0, BarValues{99, 74}},    {"unzip", 100, 0, BarValues{100, 75}},
        {"install", 0, 0, std::nullopt},        {"install", 1, 3, BarValues{33, 83}},
        {"install", 2, 3, BarValues{66, 91}},   {"install", 3, 3, BarValues{100, 100}},
    };
    for (const Case& c : cases) {
        std::optional<BarValues> values;
        if (std::string(c.phase) == "download") {
            values = updater::DownloadBarValues(c.a, c.b);
        } else if (std::string(c.phase) == "unzip") {
            values = updater::UnzipBarValues(c.a);
        } else {
            values = updater::InstallBarValues(c.a, c.b);
        }
        ASSERT_EQ(values.has_value(), c.expected.has_value()) << c.phase << " " << c.a << " " << c.b;
        if (values) {
            EXPECT_EQ(values->step, c.expected->step) << c.phase << " " << c.a << " " << c.b;
            EXPECT_EQ(values->total, c.expected->total) << c.phase << " " << c.a << " " << c.b;
        }
    }
    // ProgressText puts a space before the percent sign.
    EXPECT_EQ(updater::ProgressText(33), "33 %");
    EXPECT_EQ(updater::ProgressText(100), "100 %");
}

TEST(UpdaterBalloon, TextShowsTheEndingInTheFamilyAndSize)
{
    QTextDocument document;
    // The HTML from BalloonText is parsed back, so the checks read the family, size and colour
    // that Qt actually applies.
    document.setHtml(updater::BalloonText(Gbk("微软雅黑"), "14pt", QString::fromUtf8("开始执行升级程序。")));
    EXPECT_EQ(document.toPlainText(), QString::fromUtf8("开始执行升级程序。"));
    // The first fragment of the first block carries the balloon text's format.
    const QTextCharFormat format = document.begin().begin().fragment().charFormat();
    EXPECT_EQ(format.fontFamilies().toStringList().value(0), QString::fromUtf8("微软雅黑"));
    EXPECT_EQ(format.fontPointSize(), 14);
    EXPECT_EQ(format.foreground().color(), QColor("#2894FF"));
}

TEST(UpdaterBalloon, FamilyFromTheSettingsStaysAFamilyName)
{
    // A family with blanks keeps them; mark-up in the setting stays text.
    QTextDocument document;
    document.setHtml(updater::BalloonText("Microsoft YaHei", "10pt", "x"));
    EXPECT_EQ(document.begin().begin().fragment().charFormat().fontFamilies().toStringList().value(0),
              "Microsoft YaHei");
    // A family with quotes and tags: the plain text is still only "x" and nothing turns bold, so
    // the setting stays inside its attribute.
    document.setHtml(updater::BalloonText("A'\"><b>bold</b>", "10pt", "x"));
    EXPECT_EQ(document.toPlainText(), "x");
    EXPECT_FALSE(document.begin().begin().fragment().charFormat().font().bold());
}

TEST(SkinColours, ToArgbSwapsRedAndBlueAndPutsAlphaOnTop)
{
    // ToArgb reads a 0xBBGGRR colour with an alpha that defaults to 255 and returns 0xAARRGGBB;
    // for example 0xB58100 becomes 0xFF0081B5.
    EXPECT_EQ(platform::ToArgb(0xFFFFFF, 180), 0xB4FFFFFFu);
    EXPECT_EQ(platform::ToArgb(0x0000FF), 0xFFFF0000u);
    EXPECT_EQ(platform::ToArgb(0xB58100), 0xFF0081B5u);
    EXPECT_EQ(platform::ToArgb(0x123456, 0), 0x00563412u);
}

TEST(UpdaterPaint, BodyGradientAndBottomStripOnlyForTheBodyEvent)
{
    const int width = 460;
    const int height = 300;
    QImage untouched(width, height, QImage::Format_ARGB32);
    untouched.fill(Qt::black);
    QImage image = untouched;
    {
        QPainter painter(&image);
        // Each of these event numbers returns false and draws nothing.
        for (const int event : {0, 1, 3, 115}) {
            EXPECT_FALSE(updater::PaintUpdaterWindow(event, painter, width, height)) << event;
        }
    }
    EXPECT_EQ(image, untouched);

    {
        QPainter painter(&image);
        EXPECT_TRUE(updater::PaintUpdaterWindow(platform::kSkinPaintBody, painter, width, height));
    }
    // The top of the body is white and the gradient reaches about 0xF0 just above the strip, with
    // the middle row in between. The bottom 23 rows are the 0xFF0081B5 strip from edge to edge.
    EXPECT_EQ(image.pixel(230, 0), 0xFFFFFFFFu);
    const QColor nearBottom = image.pixelColor(230, height - 24);
    EXPECT_NEAR(nearBottom.red(), 0xF0, 1);
    EXPECT_NEAR(nearBottom.blue(), 0xF0, 1);
    const QColor middle = image.pixelColor(230, (height - 23) / 2);
    EXPECT_GT(middle.red(), 0xF0);
    EXPECT_LT(middle.red(), 0xFF);
    for (const int y : {height - 23, height - 1}) {
        EXPECT_EQ(image.pixel(0, y), 0xFF0081B5u) << y;
        EXPECT_EQ(image.pixel(width - 1, y), 0xFF0081B5u) << y;
    }
}

}  // namespace
