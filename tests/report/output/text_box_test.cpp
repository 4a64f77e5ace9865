// A text box laid out once draws what QPainter::drawText draws for the same text, box
// and flags, pixel for pixel, and draws it again unchanged.

#include "report/engine/text_box.h"
#include "platform/dialog_font.h"
#include "tests/support/case_names.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// name is used both as the gtest case name by CaseName and as what PrintTo prints; flags are
// QPainter::drawText alignment and wrapping flags; box is in page dots.
struct TextCase {
    const char* name;
    QString text;
    int flags;
    QRectF box;
};

// Without this, gtest would print the whole struct's bytes when a case fails; only the name is
// printed.
void PrintTo(const TextCase& c, std::ostream* os)
{
    *os << c.name;
}

// A white page of 600 x 300 dots at 300 dots per inch.
QImage Page()
{
    QImage page(600, 300, QImage::Format_RGB32);
    // 11811 dots per metre is the 300 dpi of the page, so a 10-point font is 10/72 x 300, about 42
    // dots high, on every page.
    page.setDotsPerMeterX(11811);
    page.setDotsPerMeterY(11811);
    page.fill(Qt::white);
    return page;
}

class TextBoxTest : public testing::TestWithParam<TextCase> {};

TEST_P(TextBoxTest, DrawsWhatDrawTextDraws)
{
    const TextCase& c = GetParam();
    // The reference image is drawn straight through QPainter::drawText with the same font, box and
    // flags.
    QImage expected = Page();
    QFont font = platform::DialogFont();
    font.setPointSizeF(10);
    {
        QPainter painter(&expected);
        painter.setFont(font);
        painter.drawText(c.box, c.flags, c.text);
    }
    // The font is bound to the expected page so the box measures it at that page's 300 dpi, the
    // same resolution it is drawn at below.
    const report::engine::TextBox box(c.text, QFont(font, &expected), c.box, c.flags);
    // Holds confirms that the layout made here applies to this box and these flags.
    EXPECT_TRUE(box.Holds(c.box, c.flags));
    // Two draws from one layout check that drawing does not change the box, so the second page
    // matches the first.
    for (int page = 1; page <= 2; ++page) {
        QImage drawn = Page();
        QPainter painter(&drawn);
        box.Draw(painter);
        // The painter is ended before the comparison so every pixel is written.
        painter.end();
        // QImage equality compares size, format and every pixel.
        EXPECT_EQ(drawn, expected) << "page " << page;
    }
}

const QRectF kLine(20, 20, 400, 60);
const QRectF kBlock(20, 20, 300, 200);
const QString kLong = QStringLiteral("浙江省 杭州市 西湖区 文三路 100 号 某某大厦 12 楼 1203 室 请放门卫处 Zhang San");

// The cases cover each horizontal alignment, trailing blanks, text too long for an unwrapped line,
// CR/LF, tab and LF breaks, wrapping, text running past the box's bottom, a fractional box with an
// ampersand, and empty text; CaseName names each case by its name member.
INSTANTIATE_TEST_SUITE_P(
    Texts, TextBoxTest,
    testing::Values(TextCase{"LeftCentred", QStringLiteral("张三 tb123"), Qt::AlignLeft | Qt::AlignVCenter, kLine},
                    TextCase{"Centred", QStringLiteral("杭州"), Qt::AlignHCenter | Qt::AlignVCenter, kLine},
                    TextCase{"RightWithTrailingBlanks", QStringLiteral("13800138000  "),
                             Qt::AlignRight | Qt::AlignVCenter, kLine},
                    TextCase{"TooLongForItsLine", kLong, Qt::AlignLeft | Qt::AlignVCenter, QRectF(20, 20, 200, 40)},
                    TextCase{"LineBreaksTabsAndReturns", QStringLiteral("第一行\r\n第二\t行\n第三行"),
                             Qt::AlignLeft | Qt::AlignVCenter, QRectF(20, 20, 400, 200)},
                    TextCase{"WrappedLeft", kLong, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, kBlock},
                    TextCase{"WrappedCentred", kLong, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, kBlock},
                    TextCase{"WrappedRight", kLong, Qt::AlignRight | Qt::AlignTop | Qt::TextWordWrap, kBlock},
                    TextCase{"WrappedPastTheBottom", kLong + kLong + kLong,
                             Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, QRectF(20, 20, 200, 90)},
                    TextCase{"FractionalBoxAndAmpersand", QStringLiteral("A&B ") + kLong,
                             Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, QRectF(20.3, 20.6, 250.5, 150.2)},
                    TextCase{"Empty", QString(), Qt::AlignLeft | Qt::AlignVCenter, kLine}),
    testing_support::CaseName());

}  // namespace
