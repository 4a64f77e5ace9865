/*
 * Handles input for the harnesses. Draw consumes the input front to back as a stream of choices,
 * and TakePart cuts it at a separator. ScratchFile writes bytes into one temporary folder kept for
 * the process, IsValidUtf8 checks encodings, and Holds reports a broken property on stderr while
 * passing its result on. Every Draw method reads through Byte, which gives 0 once the input is
 * used up, so short input never makes a draw fail.
 */
#include "fuzz/fuzz_input.h"

#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace fuzz {

std::string_view TakePart(std::string_view& input, char separator)
{
    const std::size_t at = input.find(separator);
    const std::string_view part = input.substr(0, at);
    // Without the separator the whole rest is the part and the input becomes empty; "a\nb" gives
    // "a" and leaves "b".
    input.remove_prefix(at == std::string_view::npos ? input.size() : at + 1);
    return part;
}

unsigned Draw::Byte()
{
    if (rest_.empty()) {
        return 0;
    }
    const auto byte = static_cast<unsigned char>(rest_.front());
    rest_.remove_prefix(1);
    return byte;
}

std::size_t Draw::Below(std::size_t count)
{
    std::size_t drawn = Byte();
    if (count > 256) {
        // Counts above 256 take a second byte as the low eight bits. count must not be 0; Below(5)
        // with byte 7 gives 2.
        drawn = (drawn << 8) | Byte();
    }
    return drawn % count;
}

int Draw::Int()
{
    std::uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) {
        bits = (bits << 8) | Byte();
    }
    // Four bytes, high byte first; values above 0x7FFFFFFF come out negative.
    return static_cast<int>(bits);
}

double Draw::Number()
{
    if (Bool()) {
        // Half of the draws give a multiple of 0.5 between -9999.5 and 9999.5.
        return (Int() % 20000) / 2.0;
    }
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) {
        bits = (bits << 8) | Byte();
    }
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    // Otherwise the raw bits are used, and NaN and infinities become 0.
    return std::isfinite(value) ? value : 0.0;
}

std::string Draw::Bytes(std::size_t maxLength)
{
    // Never takes more bytes than remain.
    const std::size_t length = std::min(Below(maxLength + 1), rest_.size());
    const std::string bytes(rest_.substr(0, length));
    rest_.remove_prefix(length);
    return bytes;
}

std::string Draw::Pieces(const std::vector<std::string_view>& pieces, std::size_t maxPieces)
{
    std::string text;
    for (std::size_t n = Below(maxPieces + 1); n > 0; --n) {
        // The count is drawn before the pieces, and pieces must not be empty.
        text += pieces[Below(pieces.size())];
    }
    return text;
}

std::string ScratchFolder()
{
    // Created on the first call and removed at program exit, so every scratch file shares one
    // folder.
    static const QTemporaryDir folder;
    return folder.path().toStdString() + "/";
}

std::string ScratchFile(const std::string& name, std::string_view bytes)
{
    const std::string path = ScratchFolder() + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    // An existing file of that name is overwritten; an empty path means the write failed.
    return out ? path : "";
}

bool IsValidUtf8(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 1;
        char32_t cp = lead;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            cp = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            cp = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            cp = lead & 0x07;
        } else if (lead >= 0x80) {
            // Continuation bytes, C0, C1 and F5 to FF cannot start a character.
            return false;
        }
        if (i + length > text.size()) {
            return false;
        }
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            cp = (cp << 6) | (next & 0x3F);
        }
        const char32_t shortest[] = {0, 0, 0x80, 0x800, 0x10000};
        // Refuses overlong forms, code points above 0x10FFFF and surrogates; E0 80 80 decodes to
        // 0, below the 0x800 a three-byte form needs.
        if (cp < shortest[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            return false;
        }
        i += length;
    }
    return true;
}

bool Holds(bool property, const char* what)
{
    if (!property) {
        std::fprintf(stderr, "fuzz: property broken: %s\n", what);
    }
    return property;
}

}  // namespace fuzz
