#pragma once
// Decoding and encoding of pictures held as bytes: JPEG through libjpeg, PNG through
// libpng, BMP through Qt's built-in reader. Every decoder reads the size a picture
// declares first and decodes nothing beyond kMaxPicturePixels, so a few bytes that
// claim a huge picture cannot take the memory of one.

#include <QImage>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// The most pixels a decoded picture may have: 64 Mi (256 MB at four bytes a pixel),
// several times a waybill background scanned at 300 dpi (an A4 page is 8.7 million
// pixels there, 35 million at 600 dpi).
inline constexpr int64_t kMaxPicturePixels = int64_t{64} * 1024 * 1024;

// The picture in bytes (JPEG, PNG or BMP, told apart by their first bytes); a null
// image when the bytes are none of these, do not decode or declare more than
// kMaxPicturePixels.
QImage DecodePicture(std::string_view bytes);

// A JPEG file's bytes; a null image when they do not decode or declare more than
// kMaxPicturePixels.
QImage DecodeJpeg(std::string_view bytes);

// The picture as a baseline JPEG (quality 90); transparent parts become white. ""
// for a null image.
std::string EncodeJpeg(const QImage& image);

}  // namespace platform
