/*
 * Decodes JPEG, PNG and BMP bytes into a QImage and encodes a QImage as JPEG. DecodePicture picks
 * the decoder from the leading signature bytes. Each decoder checks the picture's size against
 * kMaxPicturePixels before allocating pixels and returns a null image on failure. JPEG work uses
 * libjpeg with an error manager that longjmps back to the caller's setjmp, PNG uses libpng's
 * simplified API, and BMP goes through Qt's image reader.
 */
#include "platform/picture_codec.h"

#include <jpeglib.h>
#include <png.h>
#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform {
namespace {

bool SizeWithinLimit(int64_t width, int64_t height)
{
    // Dividing instead of multiplying keeps width*height from overflowing: with a limit of 100 and
    // a height of 10, widths up to 10 pass.
    return width > 0 && height > 0 && width <= kMaxPicturePixels / height;
}

// libjpeg reports fatal errors through error_exit, which must not return: it jumps
// back to the decoder or encoder that set up the jump buffer.
struct JpegErrorJump {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

void JpegErrorExit(j_common_ptr info)
{
    // The err field points at the manager, which is the first member of JpegErrorJump, so the cast
    // reaches the jump buffer.
    std::longjmp(reinterpret_cast<JpegErrorJump*>(info->err)->jump, 1);
}

void JpegSilentMessage(j_common_ptr)
{
}

// libjpeg's standard error manager, made to jump instead of ending the process and
// to print no warnings.
jpeg_error_mgr* JumpingErrors(JpegErrorJump& error)
{
    jpeg_error_mgr* manager = jpeg_std_error(&error.manager);
    manager->error_exit = JpegErrorExit;
    manager->output_message = JpegSilentMessage;
    return manager;
}

// Decodes into image, which must be null on entry; the jump target of libjpeg's
// errors keeps no objects with destructors of its own.
void DecodeJpegInto(std::string_view bytes, QImage* image)
{
    jpeg_decompress_struct info;
    JpegErrorJump error;
    info.err = JumpingErrors(error);
    jpeg_create_decompress(&info);
    // setjmp returns nonzero when an error jumps back here, and image is reset because a failure
    // mid-scan leaves a partly filled picture.
    if (setjmp(error.jump) != 0) {
        jpeg_destroy_decompress(&info);
        *image = QImage();
        return;
    }
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    // Checked before libjpeg allocates anything of the picture's size.
    if (!SizeWithinLimit(info.image_width, info.image_height)) {
        jpeg_destroy_decompress(&info);
        return;
    }
    // Asks libjpeg for three-byte RGB pixels, matching the row layout of Format_RGB888, so
    // scanlines go straight into the image.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    *image = QImage(static_cast<int>(info.output_width), static_cast<int>(info.output_height), QImage::Format_RGB888);
    if (image->isNull()) {
        jpeg_destroy_decompress(&info);
        return;
    }
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = image->scanLine(static_cast<int>(info.output_scanline));
        // Each call writes one row directly into the image's scanline and advances
        // output_scanline.
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
}

QImage DecodePng(std::string_view bytes)
{
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) {
        return {};
    }
    if (!SizeWithinLimit(png.width, png.height)) {
        png_image_free(&png);
        return {};
    }
    // RGBA output matches the byte order of Format_RGBA8888; the row stride passed is Qt's
    // bytesPerLine, which may include padding.
    png.format = PNG_FORMAT_RGBA;
    QImage image(static_cast<int>(png.width), static_cast<int>(png.height), QImage::Format_RGBA8888);
    if (image.isNull() ||
        !png_image_finish_read(&png, nullptr, image.bits(), static_cast<png_int_32>(image.bytesPerLine()), nullptr)) {
        png_image_free(&png);
        return {};
    }
    return image;
}

QImage DecodeBmp(std::string_view bytes)
{
    // fromRawData wraps the bytes without copying, so they must outlive the reader, which they do
    // within this function.
    QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "BMP");
    // reader.size reads only the header, so an oversized bitmap is refused before any pixels are
    // allocated; an unreadable header gives an invalid size, which the check refuses too.
    const QSize size = reader.size();
    if (!SizeWithinLimit(size.width(), size.height())) {
        return {};
    }
    return reader.read();
}

// Encodes the RGB888 picture into out, which must be empty on entry.
void EncodeJpegInto(const QImage& rgb, std::string* out)
{
    jpeg_compress_struct info;
    JpegErrorJump error;
    // jpeg_mem_dest grows buffer itself, and it is freed here on both the success and the error
    // path.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    info.err = JumpingErrors(error);
    jpeg_create_compress(&info);
    if (setjmp(error.jump) != 0) {
        jpeg_destroy_compress(&info);
        std::free(buffer);
        out->clear();
        return;
    }
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(rgb.width());
    info.image_height = static_cast<JDIMENSION>(rgb.height());
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(rgb.constScanLine(static_cast<int>(info.next_scanline)));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    out->assign(reinterpret_cast<const char*>(buffer), size);
    std::free(buffer);
}

}  // namespace

QImage DecodeJpeg(std::string_view bytes)
{
    QImage image;
    // Empty input gives a null image without starting libjpeg.
    if (!bytes.empty()) {
        DecodeJpegInto(bytes, &image);
    }
    return image;
}

QImage DecodePicture(std::string_view bytes)
{
    // Any other bytes, including empty input, give a null image.
    if (bytes.starts_with("\xFF\xD8\xFF")) {
        return DecodeJpeg(bytes);
    }
    if (bytes.starts_with("\x89PNG\r\n\x1A\n")) {
        return DecodePng(bytes);
    }
    if (bytes.starts_with("BM")) {
        return DecodeBmp(bytes);
    }
    return {};
}

std::string EncodeJpeg(const QImage& image)
{
    if (image.isNull()) {
        return {};
    }
    // A JPEG holds no transparency: compose the picture over white.
    QImage rgb(image.size(), QImage::Format_RGB888);
    rgb.fill(Qt::white);
    {
        QPainter painter(&rgb);
        painter.drawImage(0, 0, image);
    }
    std::string out;
    // A libjpeg failure leaves out empty, so an empty string means the picture could not be
    // encoded.
    EncodeJpegInto(rgb, &out);
    return out;
}

}  // namespace platform
