#include "platform/ado/text_codec.h"

#include "platform/gbk.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform::ado {
namespace {

constexpr size_t kTrailCount = 0xFF - 0x40;  // second bytes 0x40..0xFE
constexpr size_t kDoubleByteCount = 0x7E * kTrailCount;
// GB18030 numbers its four-byte codes (lead, digit, lead, digit) in one linear order:
// the first 39420 hold BMP characters, those from 189000 on the planes above it.
constexpr char32_t kFourByteBmpCount = 39420;
constexpr char32_t kFourByteSupplementaryStart = 189000;
constexpr char32_t kSupplementaryStart = 0x10000;
constexpr char32_t kLastCodePoint = 0x10FFFF;

unsigned char ByteAt(std::string_view text, size_t i)
{
    return static_cast<unsigned char>(text[i]);
}

bool IsAscii(std::string_view text)
{
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            return false;
        }
    }
    return true;
}

bool IsLead(unsigned char c)
{
    return c >= 0x81 && c <= 0xFE;
}

bool IsDigit(unsigned char c)
{
    return c >= 0x30 && c <= 0x39;
}

// Whether a four-byte code starts at i; its linear number goes to index.
bool FourByteCodeAt(std::string_view gbk, size_t i, char32_t& index)
{
    if (i + 3 >= gbk.size() || !IsLead(ByteAt(gbk, i)) || !IsDigit(ByteAt(gbk, i + 1)) || !IsLead(ByteAt(gbk, i + 2)) ||
        !IsDigit(ByteAt(gbk, i + 3))) {
        return false;
    }
    index = (((ByteAt(gbk, i) - 0x81u) * 10 + (ByteAt(gbk, i + 1) - 0x30u)) * 126 + (ByteAt(gbk, i + 2) - 0x81u)) * 10 +
            (ByteAt(gbk, i + 3) - 0x30u);
    return true;
}

// The four-byte code with the given linear number, as the bytes packed big-endian.
std::uint32_t FourByteCode(char32_t index)
{
    const std::uint32_t b3 = 0x30 + index % 10;
    index /= 10;
    const std::uint32_t b2 = 0x81 + index % 126;
    index /= 126;
    const std::uint32_t b1 = 0x30 + index % 10;
    const std::uint32_t b0 = 0x81 + index / 10;
    return b0 << 24 | b1 << 16 | b2 << 8 | b3;
}

// Pieces of a text joined by line feeds. A line feed is never part of a GBK or UTF-8
// character, nor taken into a "?" that stands for a bad one.
std::vector<std::string_view> Lines(std::string_view text)
{
    std::vector<std::string_view> lines;
    for (size_t end = text.find('\n'); end != std::string_view::npos; end = text.find('\n')) {
        lines.push_back(text.substr(0, end));
        text.remove_prefix(end + 1);
    }
    return lines;
}

// The conversion as lookup tables of code points: single bytes, double-byte codes and
// the BMP part of the four-byte codes to a code point (0 where the conversion gives no
// one character), and each BMP code point to its GBK bytes packed big-endian (0 where
// it has none). The planes above the BMP are numbered in order, so they are computed.
// The tables are filled through the general routines, a whole table per call, so the
// results stay exactly those of platform::GbkToUtf8/Utf8ToGbk; texts that the tables
// cannot take go to those routines.
class Gb18030Tables {
public:
    Gb18030Tables()
    {
        std::string singles;
        for (unsigned byte = 0x80; byte <= 0xFF; ++byte) {
            singles += {static_cast<char>(byte), '\n'};
        }
        std::string doubles;
        for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
            for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
                doubles += {static_cast<char>(lead), static_cast<char>(trail), '\n'};
            }
        }
        std::string fours;
        for (char32_t index = 0; index < kFourByteBmpCount; ++index) {
            const std::uint32_t code = FourByteCode(index);
            fours += {static_cast<char>(code >> 24), static_cast<char>(code >> 16), static_cast<char>(code >> 8),
                      static_cast<char>(code), '\n'};
        }
        std::string bmp;
        for (char32_t cp = 0x80; cp < kSupplementaryStart; ++cp) {
            AppendUtf8(cp >= 0xD800 && cp <= 0xDFFF ? U'?' : cp, bmp);
            bmp += '\n';
        }
        ready_ = FillDecoded(singles, *singleByte_) && FillDecoded(doubles, *doubleByte_) &&
                 FillDecoded(fours, *fourByte_) && FillEncoded(bmp);
    }

    bool Ready() const { return ready_; }

    // False when some character is not one that the tables convert.
    bool ToUtf8(std::string_view gbk, std::string& out) const
    {
        out.clear();
        out.reserve(gbk.size() * 3 / 2);
        for (size_t i = 0; i < gbk.size(); ++i) {
            const unsigned char lead = ByteAt(gbk, i);
            char32_t cp = lead;
            if (lead >= 0x80) {
                char32_t index = 0;
                if (FourByteCodeAt(gbk, i, index)) {
                    cp = Decoded(index);
                    i += 3;
                } else if (IsLead(lead) && i + 1 < gbk.size() && ByteAt(gbk, i + 1) >= 0x40 &&
                           ByteAt(gbk, i + 1) <= 0xFE) {
                    cp = (*doubleByte_)[(lead - 0x81) * kTrailCount + (ByteAt(gbk, i + 1) - 0x40)];
                    ++i;
                } else {
                    cp = (*singleByte_)[lead - 0x80];
                }
                if (cp == 0) {
                    return false;
                }
            }
            AppendUtf8(cp, out);
        }
        return true;
    }

    bool ToGbk(std::string_view utf8, std::string& out) const
    {
        out.clear();
        out.reserve(utf8.size());
        for (size_t i = 0; i < utf8.size();) {
            char32_t cp = 0;
            const size_t length = Utf8CharacterAt(utf8, i, cp);
            if (length == 0) {
                return false;
            }
            // Characters beyond the BMP go to the general routine: a few of them have
            // two-byte codes there rather than their computed four-byte ones.
            if (cp >= kSupplementaryStart) {
                return false;
            }
            const std::uint32_t bytes = cp >= 0x80 ? (*encoded_)[cp] : cp;
            if (bytes == 0 && cp != 0) {
                return false;
            }
            for (int shift : {24, 16, 8}) {
                if (bytes >> shift != 0) {
                    out.push_back(static_cast<char>(bytes >> shift));
                }
            }
            out.push_back(static_cast<char>(bytes));
            i += length;
        }
        return true;
    }

private:
    char32_t Decoded(char32_t fourByteIndex) const
    {
        if (fourByteIndex < kFourByteBmpCount) {
            return (*fourByte_)[fourByteIndex];
        }
        const char32_t cp = fourByteIndex - kFourByteSupplementaryStart + kSupplementaryStart;
        return fourByteIndex >= kFourByteSupplementaryStart && cp <= kLastCodePoint ? cp : 0;
    }

    // Each line of codes, decoded, becomes the table entry of the same number.
    template <size_t N>
    static bool FillDecoded(const std::string& codes, std::array<char32_t, N>& table)
    {
        const std::string utf8 = GbkToUtf8(codes);
        const std::vector<std::string_view> lines = Lines(utf8);
        if (lines.size() != N) {
            return false;
        }
        for (size_t n = 0; n < N; ++n) {
            char32_t cp = 0;
            const bool one = !lines[n].empty() && Utf8CharacterAt(lines[n], 0, cp) == lines[n].size();
            table[n] = one && lines[n] != "?" ? cp : 0;
        }
        return true;
    }

    // Each line of the BMP from U+0080 on, encoded, becomes the entry of its code point.
    bool FillEncoded(const std::string& bmp)
    {
        const std::string gbk = Utf8ToGbk(bmp);
        const std::vector<std::string_view> lines = Lines(gbk);
        if (lines.size() != kSupplementaryStart - 0x80) {
            return false;
        }
        for (size_t n = 0; n < lines.size(); ++n) {
            std::uint32_t bytes = 0;
            for (char c : lines[n]) {
                bytes = bytes << 8 | static_cast<unsigned char>(c);
            }
            const bool encoded =
                (lines[n].size() == 1 || lines[n].size() == 2 || lines[n].size() == 4) && lines[n] != "?";
            (*encoded_)[0x80 + n] = encoded ? bytes : 0;
        }
        return true;
    }

    bool ready_ = false;
    std::unique_ptr<std::array<char32_t, 0x80>> singleByte_ = std::make_unique<std::array<char32_t, 0x80>>();
    std::unique_ptr<std::array<char32_t, kDoubleByteCount>> doubleByte_ =
        std::make_unique<std::array<char32_t, kDoubleByteCount>>();
    std::unique_ptr<std::array<char32_t, kFourByteBmpCount>> fourByte_ =
        std::make_unique<std::array<char32_t, kFourByteBmpCount>>();
    std::unique_ptr<std::array<std::uint32_t, kSupplementaryStart>> encoded_ =
        std::make_unique<std::array<std::uint32_t, kSupplementaryStart>>();
};

const Gb18030Tables& Tables()
{
    static const Gb18030Tables tables;
    return tables;
}

std::string Convert(std::string_view input, bool (Gb18030Tables::*fast)(std::string_view, std::string&) const,
                    std::string (*general)(std::string_view))
{
    if (IsAscii(input)) {
        return std::string(input);
    }
    std::string out;
    if (Tables().Ready() && (Tables().*fast)(input, out)) {
        return out;
    }
    return general(input);
}

}  // namespace

size_t Utf8CharacterAt(std::string_view utf8, size_t i, char32_t& cp)
{
    const unsigned char c = ByteAt(utf8, i);
    size_t length = 0;
    char32_t least = 0;
    if (c < 0x80) {
        cp = c;
        return 1;
    }
    if (c >= 0xC2 && c <= 0xDF) {
        cp = c & 0x1F;
        length = 2;
        least = 0x80;
    } else if (c >= 0xE0 && c <= 0xEF) {
        cp = c & 0x0F;
        length = 3;
        least = 0x800;
    } else if (c >= 0xF0 && c <= 0xF4) {
        cp = c & 0x07;
        length = 4;
        least = kSupplementaryStart;
    } else {
        return 0;
    }
    if (i + length > utf8.size()) {
        return 0;
    }
    for (size_t k = 1; k < length; ++k) {
        const unsigned char next = ByteAt(utf8, i + k);
        if ((next & 0xC0) != 0x80) {
            return 0;
        }
        cp = (cp << 6) | (next & 0x3F);
    }
    return cp < least || cp > kLastCodePoint || (cp >= 0xD800 && cp <= 0xDFFF) ? 0 : length;
}

void AppendUtf8(char32_t cp, std::string& out)
{
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < kSupplementaryStart) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::string Utf8Of(std::string_view gbk)
{
    return Convert(gbk, &Gb18030Tables::ToUtf8, GbkToUtf8);
}

std::string GbkOf(std::string_view utf8)
{
    return Convert(utf8, &Gb18030Tables::ToGbk, Utf8ToGbk);
}

}  // namespace platform::ado
