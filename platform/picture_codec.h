#pragma once
// Decoding and encoding of pictures held as bytes: JPEG through libjpeg, PNG through
// libpng, BMP through Qt's built-in reader.

#include <QImage>
#include <string>
#include <string_view>

namespace platform {

// The picture in bytes (JPEG, PNG or BMP, told apart by their first bytes); a null
// image when the bytes are none of these or do not decode.
QImage DecodePicture(std::string_view bytes);

// A JPEG file's bytes; a null image when they do not decode.
QImage DecodeJpeg(std::string_view bytes);

// The picture as a baseline JPEG (quality 90); transparent parts become white. ""
// for a null image.
std::string EncodeJpeg(const QImage& image);

}  // namespace platform
