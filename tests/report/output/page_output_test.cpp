// Pages drawn by the engine: where controls land with the margins, what print and
// preview show, and the print loop writing one job of pages into a PDF file.

#include "output_fixture.h"

#include "platform/gbk.h"
#include "report/engine/page_renderer.h"
#include "tests/support/case_names.h"
#include "tests/support/oversized_pictures.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QRegularExpression>
#include <QTimer>

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>

namespace report_output_testing {
namespace {

using report::engine::PageOptions;
using report::engine::RenderPage;
using report::engine::ReportImpl;

constexpr int kDotsPerCm = 100;

// The page at 100 dots per centimetre, on white; turned for kLandscape.
QImage Render(ReportImpl& report, bool background)
{
    QSize size(static_cast<int>(report.Printer().PaperWidth() * kDotsPerCm),
               static_cast<int>(report.Printer().PaperLength() * kDotsPerCm));
    if (report.Printer().PaperOrientation() == report::kLandscape) {
        size.transpose();
    }
    QImage page(size, QImage::Format_RGB32);
    page.setDotsPerMeterX(kDotsPerCm * 100);
    page.setDotsPerMeterY(kDotsPerCm * 100);
    page.fill(Qt::white);
    QPainter painter(&page);
    RenderPage(report, painter, PageOptions{.background = background});
    painter.end();
    return page;
}

int CountIn(const QImage& image, QRect area, bool (*test)(QRgb))
{
    int count = 0;
    area = area.intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            count += test(image.pixel(x, y)) ? 1 : 0;
        }
    }
    return count;
}

// Dark/light changes along one pixel row: bars of a barcode give many.
int Transitions(const QImage& image, int y, int fromX, int toX)
{
    int changes = 0;
    for (int x = fromX + 1; x <= toX; ++x) {
        changes += IsDark(image.pixel(x, y)) != IsDark(image.pixel(x - 1, y)) ? 1 : 0;
    }
    return changes;
}

TEST(PageOutputTest, ControlsLandAtTheirPlaceMovedByTheLeftAndTopMargins)
{
    QTemporaryDir dir;
    auto report = WaybillReport(dir);
    report->ControlByName(platform::Utf8ToGbk("打印编号条码")).AsBarcode().SetText("20260912001");
    report->Printer().SetLeftMargin(0.5);
    report->Printer().SetTopMargin(0.25);
    report->Printer().SetRightMargin(-0.5);  // negative: no shrinking
    report->Printer().SetBottomMargin(-0.25);

    const QImage page = Render(*report, false);
    // The red box, 2 x 1 cm at (1, 1), now at (1.5, 1.25): inside all red, its old
    // top left corner white.
    EXPECT_EQ(CountIn(page, QRect(155, 130, 190, 90), IsRed), 190 * 90);
    EXPECT_TRUE(IsWhite(page.pixel(120, 110)));
    EXPECT_TRUE(IsWhite(page.pixel(355, 180)));
    // The barcode: many bars across its box, nothing left of it.
    EXPECT_GT(Transitions(page, 200, 450, 950), 40);
    EXPECT_TRUE(IsWhite(page.pixel(440, 200)));
    // The parameter box shows its parameter's text in its box.
    EXPECT_GT(CountIn(page, QRect(150, 325, 400, 100), IsDark), 200);
    // The print leaves the background picture out.
    EXPECT_EQ(CountIn(page, page.rect(), IsBlue), 0);
}

bool IsInk(QRgb pixel)
{
    return !IsWhite(pixel);
}

// A printer fed with the form turned (orientation 2) gets the whole design turned a
// quarter to the left on the turned paper: every control is on the page, where the
// turned form has it, as much of it as on the normal page.
TEST(PageOutputTest, ATurnedPageHoldsEveryControlOfTheNormalPage)
{
    QTemporaryDir dir;
    auto report = WaybillReport(dir);
    report->ControlByName(platform::Utf8ToGbk("打印编号条码")).AsBarcode().SetText("20260912001");
    const QImage normal = Render(*report, false);
    report->Printer().SetPaperOrientation(report::kLandscape);
    const QImage turned = Render(*report, false);
    ASSERT_EQ(turned.size(), normal.size().transposed());

    int controls = 0;
    for (report::Control* control = &report->FindFirstControl(); !control->IsNull();
         control = &report->FindNextControl(), ++controls) {
        const QRect place(static_cast<int>(control->Left() * kDotsPerCm), static_cast<int>(control->Top() * kDotsPerCm),
                          static_cast<int>(control->Width() * kDotsPerCm),
                          static_cast<int>(control->Height() * kDotsPerCm));
        // The design's point (x, y) lies at (y, paper width - x) on the turned page.
        const QRect turnedPlace(place.top(), normal.width() - 1 - place.right(), place.height(), place.width());
        const int ink = CountIn(normal, place, IsInk);
        EXPECT_GT(ink, 500) << control->Name();
        EXPECT_NEAR(CountIn(turned, turnedPlace, IsInk), ink, ink / 20) << control->Name();
    }
    EXPECT_EQ(controls, 3);
    const int allInk = CountIn(normal, normal.rect(), IsInk);
    EXPECT_NEAR(CountIn(turned, turned.rect(), IsInk), allInk, allInk / 50);
}

struct BarcodeCase {
    const char* name;
    const char* type;
    const char* textUtf8;
    bool drawn;
};

class BarcodeTest : public testing::TestWithParam<BarcodeCase> {};

TEST_P(BarcodeTest, DrawsWhatTheSymbologyCanEncodeAndNothingElse)
{
    QTemporaryDir dir;
    auto report = WaybillReport(dir);
    report::Control& control = report->ControlByName(platform::Utf8ToGbk("打印编号条码"));
    static_cast<report::engine::ControlImpl&>(control).barcodeType = GetParam().type;
    control.AsBarcode().SetText(platform::Utf8ToGbk(GetParam().textUtf8));

    const QImage page = Render(*report, false);
    const QRect box(400, 100, 500, 150);
    EXPECT_EQ(CountIn(page, box, IsDark) > 500, GetParam().drawn);
    if (GetParam().drawn) {
        EXPECT_GT(CountIn(page, box, IsWhite), 500);  // modules, not a filled block
    }
}

INSTANTIATE_TEST_SUITE_P(Symbologies, BarcodeTest,
                         testing::Values(BarcodeCase{"Code128Ascii", "Code128", "A1b2-C3", true},
                                         BarcodeCase{"Code128Empty", "Code128", "", false},
                                         BarcodeCase{"Code128Chinese", "Code128", "张三", false},
                                         BarcodeCase{"QrCodeChinese", "QRCode", "张三 tb12345", true},
                                         BarcodeCase{"QrCodeEmpty", "QRCode", "", false}),
                         testing_support::CaseName());

TEST(PageOutputTest, RotatedTextStaysInsideItsBox)
{
    QTemporaryDir dir;
    auto report = LoadLayout(dir, R"(Object Report
    Object Printer
        PaperWidth = 6
        PaperLength = 6
    End
    Object Section
        Name = templet_
        Object Control
            Type = StaticBox
            Name = vertical
            Left = 1
            Top = 1
            Width = 1
            Height = 4
            Rotation = 90
            FontSize = 24
            Text = WWWWWW
        End
    End
End
)");
    const QImage page = Render(*report, false);
    EXPECT_GT(CountIn(page, QRect(100, 100, 100, 400), IsDark), 300);
    EXPECT_EQ(CountIn(page, QRect(200, 0, 400, 600), IsDark), 0);
    EXPECT_EQ(CountIn(page, QRect(0, 500, 600, 100), IsDark), 0);
}

// A text box whose font is not named, or named but not installed, draws in the dialog
// font's family, so digits and Latin letters keep the size of the Chinese around them.
TEST(PageOutputTest, TextWithoutAnInstalledFontDrawsInTheDialogFamily)
{
    std::string boxes;
    const char* const fonts[] = {"Noto Sans CJK SC", "", "NoSuchFamily", "Noto Serif CJK SC"};
    for (int i = 0; i < 4; ++i) {
        boxes += "        Object Control\n            Type = StaticBox\n            Name = t" + std::to_string(i) +
                 "\n            Top = " + std::to_string(i + 1) +
                 "\n            Width = 4\n            Height = 1\n            FontName = " + fonts[i] +
                 "\n            Text = 张三 tb123\n        End\n";
    }
    QTemporaryDir dir;
    auto report = LoadLayout(dir,
                             "Object Report\n    Object Printer\n        PaperWidth = 5\n        PaperLength = 6\n"
                             "    End\n    Object Section\n        Name = templet_\n" +
                                 boxes + "    End\nEnd\n");
    const QImage page = Render(*report, false);
    const auto box = [&](int i) { return page.copy(0, (i + 1) * kDotsPerCm, 4 * kDotsPerCm, kDotsPerCm); };
    EXPECT_GT(CountIn(box(0), box(0).rect(), IsDark), 100);
    EXPECT_EQ(box(1), box(0));
    EXPECT_EQ(box(2), box(0));
    EXPECT_NE(box(3), box(0));  // an installed family is used as named
}

// Pictures whose files declare a huge size are left out of the page, the background
// as well as a picture box's; everything else is drawn as without them.
TEST(PageOutputTest, PicturesDeclaringAHugeSizeAreLeftOut)
{
    QTemporaryDir dir;
    const auto page = [&dir](const std::string& background, const std::string& picture) {
        auto report = WaybillReport(dir);
        report->Content().backImage = background;
        // The red box becomes a picture box showing the picture.
        auto& box = dynamic_cast<report::engine::ControlImpl&>(report->ControlByName("box"));
        box.type = report::kPictureBox;
        box.images = {picture};
        box.imageIndex = 1;
        return Render(*report, true);
    };
    const std::string blue = WaybillReport(dir)->BackImage();
    EXPECT_GT(CountIn(page(blue, blue), QRect(100, 100, 200, 100), IsBlue), 190 * 90);
    const QImage withoutPictures = page("", "");
    EXPECT_EQ(CountIn(withoutPictures, withoutPictures.rect(), IsBlue), 0);
    for (const testing_support::OversizedPicture& huge : testing_support::OversizedPictures()) {
        SCOPED_TRACE(huge.name);
        EXPECT_EQ(page(huge.bytes, huge.bytes), withoutPictures);
    }
}

// --- the print loop ----------------------------------------------------------------

struct PdfFacts {
    int pages = 0;
    QList<QSizeF> sizes;  // points
};

PdfFacts ReadPdf(const QString& path)
{
    QFile file(path);
    PdfFacts facts;
    if (!file.open(QIODevice::ReadOnly)) {
        return facts;
    }
    const QString text = QString::fromLatin1(file.readAll());
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![s])"));
    static const QRegularExpression box(QStringLiteral("/MediaBox\\s*\\[\\s*0\\s+0\\s+([0-9.]+)\\s+([0-9.]+)\\s*\\]"));
    facts.pages = static_cast<int>(text.count(page));
    for (auto match = box.globalMatch(text); match.hasNext();) {
        const auto m = match.next();
        facts.sizes.push_back(QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()));
    }
    return facts;
}

constexpr double kPointsPerCm = 72 / 2.54;

TEST(PrintLoopTest, OneJobGathersEveryPageInThePaperAndOrientationOfItsTime)
{
    QTemporaryDir dir;
    auto report = WaybillReport(dir);
    const std::string pdf = GbkPath(dir, "打印.pdf");
    report->SetPrintToFile(pdf);
    report->Printer().SetPrinterName("no such printer");  // a file job ignores the queue

    ASSERT_TRUE(report->BeginLoopPrint(2, false)) << report->LastError();
    EXPECT_TRUE(report->LoopPrint());
    EXPECT_TRUE(report->LoopPrint());
    report->Printer().SetPaperOrientation(report::kLandscape);
    EXPECT_TRUE(report->LoopPrint());
    EXPECT_TRUE(report->EndLoopPrint()) << report->LastError();

    const PdfFacts facts = ReadPdf(QString::fromStdString(platform::GbkToUtf8(pdf)));
    EXPECT_EQ(facts.pages, 3);
    ASSERT_EQ(facts.sizes.size(), 3);
    const QSizeF portrait(10 * kPointsPerCm, 5 * kPointsPerCm);
    for (int i = 0; i < 3; ++i) {
        const QSizeF expected = i < 2 ? portrait : portrait.transposed();
        EXPECT_NEAR(facts.sizes[i].width(), expected.width(), 1.0) << i;
        EXPECT_NEAR(facts.sizes[i].height(), expected.height(), 1.0) << i;
    }
}

TEST(PrintLoopTest, SetPrintToFileSurvivesClear)
{
    report::engine::ReportImpl report;
    report.SetPrintToFile("/x.pdf");
    report.Clear();
    EXPECT_EQ(report.PrintToFile(), "/x.pdf");
}

TEST(PrintLoopTest, AJobWithoutPagesWritesNothing)
{
    QTemporaryDir dir;
    auto report = WaybillReport(dir);
    report->SetPrintToFile(GbkPath(dir, "empty.pdf"));
    ASSERT_TRUE(report->BeginLoopPrint(2, false));
    EXPECT_TRUE(report->EndLoopPrint());
    EXPECT_FALSE(QFile::exists(dir.filePath("empty.pdf")));
}

TEST(PrintLoopTest, CallsOutOfOrderOrOnAMissingPrinterFailWithAReason)
{
    QTemporaryDir dir;
    auto report = WaybillReport(dir);

    report->Printer().SetPrinterName(platform::Utf8ToGbk("不存在的打印机"));
    EXPECT_FALSE(report->BeginLoopPrint(2, false));
    EXPECT_NE(report->LastError().find("不存在的打印机"), std::string::npos);
    EXPECT_FALSE(report->LoopPrint());
    EXPECT_FALSE(report->LastError().empty());
    EXPECT_FALSE(report->EndLoopPrint());

    report->SetPrintToFile(GbkPath(dir, "x.pdf"));
    EXPECT_FALSE(report->BeginLoopPrint(1, false));
    EXPECT_FALSE(report->BeginLoopPrint(2, true));
    ASSERT_TRUE(report->BeginLoopPrint(2, false));
    EXPECT_FALSE(report->BeginLoopPrint(2, false));  // one job at a time
    EXPECT_TRUE(report->LoopPrint());
    EXPECT_TRUE(report->EndLoopPrint());
    EXPECT_FALSE(report->EndLoopPrint());
    EXPECT_EQ(ReadPdf(dir.filePath("x.pdf")).pages, 1);
}

TEST(PrintLoopTest, AFileThatCannotBeWrittenFailsTheJob)
{
    QTemporaryDir dir;
    auto report = WaybillReport(dir);
    report->SetPrintToFile(GbkPath(dir, "missing/folder/x.pdf"));
    EXPECT_FALSE(report->BeginLoopPrint(2, false));
    EXPECT_FALSE(report->LastError().empty());
    EXPECT_EQ(report->LastPrintFault(), report::PrintFault::kSpoolIncomplete);
    EXPECT_FALSE(report->LoopPrint());
}

// A dropped job, or one whose file cannot be written whole (a file limit stands in for
// a full disk: the end of the file, its trailer among it, does not fit), leaves no
// file, and the latter fails with its reason. Only a whole file takes the name.
TEST(PrintLoopTest, OnlyAWholeFileTakesItsName)
{
    QTemporaryDir dir;
    auto report = WaybillReport(dir);
    report->SetPrintToFile(GbkPath(dir, "x.pdf"));
    const QStringList before = QDir(dir.path()).entryList(QDir::Files);

    ASSERT_TRUE(report->BeginLoopPrint(2, false));
    EXPECT_TRUE(report->LoopPrint());
    report->AbandonLoopPrint();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), before);
    EXPECT_FALSE(report->EndLoopPrint());  // nothing is open any more

    ASSERT_TRUE(report->BeginLoopPrint(2, false));
    EXPECT_TRUE(report->LoopPrint());
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    const auto handler = std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limited{1024, old.rlim_max};
    setrlimit(RLIMIT_FSIZE, &limited);
    const bool ended = report->EndLoopPrint();
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, handler);
    EXPECT_FALSE(ended);
    EXPECT_EQ(report->LastPrintFault(), report::PrintFault::kSpoolIncomplete);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), before);

    ASSERT_TRUE(report->BeginLoopPrint(2, false));
    EXPECT_TRUE(report->LoopPrint());
    EXPECT_TRUE(report->EndLoopPrint()) << report->LastError();
    EXPECT_EQ(ReadPdf(dir.filePath("x.pdf")).pages, 1);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), before.size() + 1);
}

// --- preview -----------------------------------------------------------------------

TEST(PreviewTest, ShowsThePageWithItsBackgroundModallyUntilClosed)
{
    QTemporaryDir dir;
    auto report = WaybillReport(dir);
    QImage shown;
    bool wasModal = false;
    QTimer::singleShot(0, [&] {
        QWidget* window = QApplication::activeModalWidget();
        ASSERT_NE(window, nullptr);
        wasModal = true;
        auto* view = window->findChild<QPrintPreviewWidget*>();
        ASSERT_NE(view, nullptr);
        view->resize(800, 600);
        view->updatePreview();
        QApplication::processEvents();
        shown = view->grab().toImage();
        window->close();
    });
    report->PrintPreview(false);

    ASSERT_TRUE(wasModal);
    ASSERT_FALSE(shown.isNull());
    EXPECT_GT(CountIn(shown, shown.rect(), IsBlue), 1000);  // the background picture
    EXPECT_GT(CountIn(shown, shown.rect(), IsRed), 100);
}

}  // namespace
}  // namespace report_output_testing
