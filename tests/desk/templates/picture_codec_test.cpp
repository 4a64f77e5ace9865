// Pictures held as bytes: what decodes, what the JPEG encoder makes of it, and bytes
// that are no picture.
#include "platform/picture_codec.h"
#include "tests/desk/templates/template_files.h"
#include "tests/support/oversized_pictures.h"

#include <gtest/gtest.h>
#include <QBuffer>

namespace {

std::string Encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes.toStdString();
}

// Within JPEG's loss of the colour.
void ExpectNear(QRgb actual, QColor expected)
{
    EXPECT_NEAR(qRed(actual), expected.red(), 40);
    EXPECT_NEAR(qGreen(actual), expected.green(), 40);
    EXPECT_NEAR(qBlue(actual), expected.blue(), 40);
}

TEST(PictureCodecTest, EachFormatDecodesToItsSizeAndColours)
{
    const QImage source = TwoColourImage(80, 40);
    for (const char* format : {"PNG", "BMP", "JPEG"}) {
        SCOPED_TRACE(format);
        const QImage decoded = platform::DecodePicture(Encoded(source, format));
        ASSERT_EQ(decoded.size(), QSize(80, 40));
        ExpectNear(decoded.pixel(10, 20), Qt::red);
        ExpectNear(decoded.pixel(70, 20), Qt::blue);
    }
}

TEST(PictureCodecTest, JpegEncodingRoundTripsThroughTheDecoder)
{
    const std::string jpeg = platform::EncodeJpeg(TwoColourImage(120, 30));
    ASSERT_GT(jpeg.size(), 3u);
    EXPECT_EQ(jpeg.substr(0, 3), "\xFF\xD8\xFF");
    const QImage decoded = platform::DecodeJpeg(jpeg);
    ASSERT_EQ(decoded.size(), QSize(120, 30));
    ExpectNear(decoded.pixel(5, 15), Qt::red);
    ExpectNear(decoded.pixel(115, 15), Qt::blue);
}

TEST(PictureCodecTest, TransparencyBecomesWhiteInTheJpeg)
{
    QImage clear(16, 16, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    const QImage decoded = platform::DecodeJpeg(platform::EncodeJpeg(clear));
    ASSERT_FALSE(decoded.isNull());
    ExpectNear(decoded.pixel(8, 8), Qt::white);
}

TEST(PictureCodecTest, BytesThatAreNoPictureGiveNothing)
{
    const std::string jpeg = Encoded(TwoColourImage(64, 64), "JPEG");
    const std::string png = PngPicture(64, 64);
    const std::string cases[] = {
        "",
        "plain text",
        "\xFF\xD8\xFF",                 // a JPEG start and nothing more
        jpeg.substr(0, 200),            // a JPEG cut inside its header data
        "\x89PNG\r\n\x1A\n garbage",    // a PNG signature without chunks
        png.substr(0, png.size() / 2),  // a PNG cut in its image data
    };
    for (const std::string& bytes : cases) {
        SCOPED_TRACE(bytes.size());
        EXPECT_TRUE(platform::DecodePicture(bytes).isNull());
    }
    EXPECT_TRUE(platform::DecodeJpeg(png).isNull());
    EXPECT_EQ(platform::EncodeJpeg(QImage()), "");
}

// A picture is decoded only when the size its header declares is within the limit: a
// few bytes claiming a huge picture give nothing, while a JPEG of a page scanned at
// 300 dpi still decodes (the pixels the file lacks come out grey).
TEST(PictureCodecTest, OnlyPicturesDeclaringASaneSizeAreDecoded)
{
    for (const testing_support::OversizedPicture& picture : testing_support::OversizedPictures()) {
        SCOPED_TRACE(picture.name);
        EXPECT_LT(picture.bytes.size(), 1000u);
        EXPECT_TRUE(platform::DecodePicture(picture.bytes).isNull());
    }
    EXPECT_TRUE(platform::DecodeJpeg(testing_support::PictureDeclaring("JPEG", 20000, 20000)).isNull());
    // An A4 page at 300 dpi is well within the limit.
    EXPECT_EQ(platform::DecodeJpeg(testing_support::PictureDeclaring("JPEG", 2480, 3508)).size(), QSize(2480, 3508));
}

}  // namespace
