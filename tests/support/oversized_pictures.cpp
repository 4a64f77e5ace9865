/*
 * Builds tiny encoded pictures whose headers declare a false size. PictureDeclaring encodes a gray
 * 16 x 16 image with Qt, then overwrites its width and height fields in place. For PNG it also
 * recomputes the header chunk's checksum with Crc32. OversizedPictures runs it for each format and
 * side.
 */
#include "tests/support/oversized_pictures.h"

#include <QBuffer>
#include <QImage>
#include <cstdint>

namespace testing_support {
namespace {

void PutBigEndian(std::string& bytes, size_t at, uint32_t value, int size)
{
    for (int i = 0; i < size; ++i) {
        // Writes the low size bytes of value, most significant first: 20000 with size 2 gives 0x4E
        // then 0x20.
        bytes[at + static_cast<size_t>(i)] = static_cast<char>(value >> (8 * (size - 1 - i)));
    }
}

void PutLittleEndian(std::string& bytes, size_t at, uint32_t value)
{
    for (size_t i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<char>(value >> (8 * i));
    }
}

uint32_t Crc32(const std::string& bytes, size_t from, size_t to)
{
    uint32_t crc = 0xFFFFFFFF;
    for (size_t i = from; i < to; ++i) {
        crc ^= static_cast<unsigned char>(bytes[i]);
        for (int bit = 0; bit < 8; ++bit) {
            // Bitwise reflected CRC-32 as PNG uses it: the mask is all ones only when the low bit
            // is set.
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

}  // namespace

std::string PictureDeclaring(const char* format, int width, int height)
{
    QImage small(16, 16, QImage::Format_RGB32);
    small.fill(Qt::gray);
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    small.save(&buffer, format);
    std::string bytes = encoded.toStdString();
    const std::string kind = format;
    const auto w = static_cast<uint32_t>(width);
    const auto h = static_cast<uint32_t>(height);
    if (kind == "JPEG") {
        // The frame header (SOF0): marker, length, precision, height, width.
        const size_t frame = bytes.find("\xFF\xC0");
        // Counted from the FF byte: length at +2, precision at +4, height at +5 and width at +7.
        PutBigEndian(bytes, frame + 5, h, 2);
        PutBigEndian(bytes, frame + 7, w, 2);
    } else if (kind == "PNG") {
        // IHDR's width and height, then the chunk's checksum over its type and data.
        PutBigEndian(bytes, 16, w, 4);
        PutBigEndian(bytes, 20, h, 4);
        // The CRC covers bytes 12 to 28, the four-byte type "IHDR" and its 13 data bytes, and sits
        // right after them at 29.
        PutBigEndian(bytes, 29, Crc32(bytes, 12, 29), 4);
    } else {
        // BITMAPINFOHEADER's width and height.
        PutLittleEndian(bytes, 18, w);
        PutLittleEndian(bytes, 22, h);
    }
    return bytes;
}

std::vector<OversizedPicture> OversizedPictures()
{
    std::vector<OversizedPicture> pictures;
    for (const char* format : {"JPEG", "PNG", "BMP"}) {
        for (const int side : {20000, 65500}) {
            pictures.push_back({std::string(format) + " " + std::to_string(side) + "x" + std::to_string(side),
                                PictureDeclaring(format, side, side)});
        }
    }
    return pictures;
}

}  // namespace testing_support
