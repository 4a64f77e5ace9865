/*
 * Turns the bytes of a text file into UTF-8 after choosing their character set. A byte order mark
 * decides first, then a Schema.ini name in EncodingOfFile. Otherwise DetectTextEncoding scores the
 * text once as GBK and once as UTF-8 with the per-byte weights below, and keeps GBK unless UTF-8
 * scores higher. DecodeText then strips a matching mark and converts: UTF-8 is copied with broken
 * sequences replaced, UTF-16 is rebuilt from its code units, and GBK goes through Utf8Of.
 */
#include "platform/ado/text_encoding.h"

#include "platform/ado/text_codec.h"
#include "platform/gbk_case.h"

namespace platform::ado {
namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeBom = "\xFF\xFE";
constexpr std::string_view kUtf16BeBom = "\xFE\xFF";
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// Scores per byte of a character (see DetectTextEncoding).
constexpr int kCommon = 2;
constexpr int kLessCommon = 1;
constexpr int kUnlikely = -1;
// A byte that fits no character costs more than one byte of the commonest characters earns, so
// stray bytes weigh heavily against a reading.
constexpr int kBroken = -3;

unsigned char ByteAt(std::string_view text, size_t i)
{
    // Through unsigned char, bytes 0x80-0xFF compare as 128-255 rather than as negative values.
    return static_cast<unsigned char>(text[i]);
}

bool IsLead(unsigned char c)
{
    return c >= 0x81 && c <= 0xFE;
}

bool IsDigit(unsigned char c)
{
    return c >= '0' && c <= '9';
}

// Per byte, how likely a double-byte GBK code is in Chinese text: the 3,755 commonest
// characters (B0A1-D7F9), the other GB2312 characters, then the other characters and
// symbols; the user-defined and empty areas are unlikely.
int GbkCodeScore(unsigned char lead, unsigned char trail)
{
    if (trail >= 0xA1) {
        if (lead >= 0xB0 && lead <= 0xD7) {
            // Lead D7 ends the commonest block at trail F9, so D7FA-D7FE count as unlikely.
            return lead == 0xD7 && trail > 0xF9 ? kUnlikely : kCommon;
        }
        if (lead >= 0xD8 && lead <= 0xF7) {
            return kLessCommon;
        }
        return lead <= 0xA9 ? 0 : kUnlikely;
    }
    // Trail bytes 40-A0: characters beyond GB2312 under the leads 81-A0 and AA-FE,
    // symbols under A8 and A9.
    return lead <= 0xA0 || lead >= 0xA8 ? 0 : kUnlikely;
}

int GbkScore(std::string_view bytes)
{
    int score = 0;
    for (size_t i = 0; i < bytes.size();) {
        const unsigned char c = ByteAt(bytes, i);
        if (c < 0x80) {
            ++i;
        } else if (i + 3 < bytes.size() && IsLead(c) && IsDigit(ByteAt(bytes, i + 1)) && IsLead(ByteAt(bytes, i + 2)) &&
                   IsDigit(ByteAt(bytes, i + 3))) {
            // A lead byte before a digit, twice in a row, costs -1 per byte. Read singly, each
            // lead would fall to the last branch at -3 and each digit would score 0, giving -6
            // instead of -4.
            score += 4 * kUnlikely;
            i += 4;
        } else if (IsLead(c) && i + 1 < bytes.size() && ByteAt(bytes, i + 1) >= 0x40 && ByteAt(bytes, i + 1) != 0x7F &&
                   ByteAt(bytes, i + 1) != 0xFF) {
            // Both bytes take the code's score, so one code in B0A1-D7F9 adds 4.
            score += 2 * GbkCodeScore(c, ByteAt(bytes, i + 1));
            i += 2;
        } else {
            // 0x80 is the euro sign of the system's code page, seldom seen.
            score += c == 0x80 ? kUnlikely : kBroken;
            ++i;
        }
    }
    return score;
}

// CJK punctuation, ideographs and full-width forms.
bool IsChinese(char32_t cp)
{
    return (cp >= 0x3000 && cp <= 0x303F) || (cp >= 0x3400 && cp <= 0x9FFF) || (cp >= 0xF900 && cp <= 0xFAFF) ||
           (cp >= 0xFF00 && cp <= 0xFFEF) || (cp >= 0x20000 && cp <= 0x3FFFF);
}

int Utf8Score(std::string_view bytes)
{
    int score = 0;
    for (size_t i = 0; i < bytes.size();) {
        char32_t cp = 0;
        const size_t length = Utf8CharacterAt(bytes, i, cp);
        // An invalid byte costs -3 and the scan moves on by one byte.
        if (length == 0) {
            score += kBroken;
            ++i;
            continue;
        }
        // Only Chinese code points earn, 2 per byte: a three-byte ideograph adds 6 and everything
        // else 0. Pure ASCII therefore scores 0 in both readings and ends as GBK.
        if (IsChinese(cp)) {
            score += kCommon * static_cast<int>(length);
        }
        i += length;
    }
    return score;
}

// Bytes of the broken sequence at i that one U+FFFD stands for: the lead byte with the
// continuation bytes that could still have completed it.
size_t BrokenUtf8Length(std::string_view bytes, size_t i)
{
    const unsigned char lead = ByteAt(bytes, i);
    size_t needed = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // The first continuation byte's range depends on the lead: E0 needs A0-BF, ED 80-9F, F0 90-BF
    // and F4 80-8F, while later ones take 80-BF. Leads outside C2-F4 need no continuation bytes.
    if (lead >= 0xC2 && lead <= 0xDF) {
        needed = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        needed = 2;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        needed = 3;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    }
    // Example: E4 B8 41 gives 2, so one U+FFFD stands for E4 B8 and 41 is kept.
    size_t length = 1;
    while (length <= needed && i + length < bytes.size()) {
        const unsigned char next = ByteAt(bytes, i + length);
        if (next < low || next > high) {
            break;
        }
        low = 0x80;
        high = 0xBF;
        ++length;
    }
    return length;
}

std::string RepairedUtf8(std::string_view bytes)
{
    std::string text;
    text.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size();) {
        char32_t cp = 0;
        const size_t length = Utf8CharacterAt(bytes, i, cp);
        if (length == 0) {
            // The length is at least 1, so the loop always advances.
            const size_t broken = BrokenUtf8Length(bytes, i);
            text += kReplacement;
            i += broken;
            continue;
        }
        text.append(bytes.substr(i, length));
        i += length;
    }
    return text;
}

std::string Utf8OfUtf16(std::string_view bytes, bool bigEndian)
{
    const auto unitAt = [&](size_t i) -> char32_t {
        return bigEndian ? ByteAt(bytes, i) << 8 | ByteAt(bytes, i + 1) : ByteAt(bytes, i + 1) << 8 | ByteAt(bytes, i);
    };
    std::string text;
    text.reserve(bytes.size() * 3 / 2);
    size_t i = 0;
    for (; i + 1 < bytes.size(); i += 2) {
        const char32_t unit = unitAt(i);
        // A high surrogate followed by a low one forms one code point: D83D DE00 gives 0x10000 +
        // (0x3D << 10) + 0x200 = 0x1F600, and the extra step skips the low unit. A surrogate
        // without its partner becomes U+FFFD.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 3 < bytes.size() && unitAt(i + 2) >= 0xDC00 &&
            unitAt(i + 2) <= 0xDFFF) {
            AppendUtf8(0x10000 + ((unit - 0xD800) << 10) + (unitAt(i + 2) - 0xDC00), text);
            i += 2;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            text += kReplacement;
        } else {
            AppendUtf8(unit, text);
        }
    }
    if (i < bytes.size()) {
        text += kReplacement;  // half a code unit at the end
    }
    return text;
}

}  // namespace

std::optional<TextEncoding> EncodingOfByteOrderMark(std::string_view bytes)
{
    if (bytes.starts_with(kUtf8Bom)) {
        return TextEncoding::Utf8;
    }
    if (bytes.starts_with(kUtf16LeBom)) {
        return TextEncoding::Utf16Le;
    }
    if (bytes.starts_with(kUtf16BeBom)) {
        return TextEncoding::Utf16Be;
    }
    return std::nullopt;
}

TextEncoding DetectTextEncoding(std::string_view bytes)
{
    if (const std::optional<TextEncoding> marked = EncodingOfByteOrderMark(bytes)) {
        return *marked;
    }
    return Utf8Score(bytes) > GbkScore(bytes) ? TextEncoding::Utf8 : TextEncoding::Gbk;
}

TextEncoding EncodingOfFile(std::string_view bytes, std::string_view characterSet)
{
    if (const std::optional<TextEncoding> marked = EncodingOfByteOrderMark(bytes)) {
        return *marked;
    }
    // Names compare in ASCII lower case, so "UTF-8" and "Utf8" both match. "Unicode" always means
    // little-endian; big-endian is known only by its mark.
    const std::string name = GbkAsciiLower(std::string(characterSet));
    if (name == "65001" || name == "utf-8" || name == "utf8") {
        return TextEncoding::Utf8;
    }
    if (name == "unicode") {
        return TextEncoding::Utf16Le;
    }
    return DetectTextEncoding(bytes);
}

std::string DecodeText(std::string_view bytes, TextEncoding encoding)
{
    if (EncodingOfByteOrderMark(bytes) == encoding) {
        // Only a mark that agrees with the requested encoding is removed. Both UTF-16 marks are
        // two bytes, so one size serves both.
        bytes.remove_prefix(encoding == TextEncoding::Utf8 ? kUtf8Bom.size() : kUtf16LeBom.size());
    }
    switch (encoding) {
        case TextEncoding::Utf8:
            return RepairedUtf8(bytes);
        case TextEncoding::Utf16Le:
            return Utf8OfUtf16(bytes, false);
        case TextEncoding::Utf16Be:
            return Utf8OfUtf16(bytes, true);
        case TextEncoding::Gbk:
            break;
    }
    return Utf8Of(bytes);
}

std::string CharacterSetName(TextEncoding encoding)
{
    switch (encoding) {
        case TextEncoding::Utf8:
            return "65001";
        case TextEncoding::Utf16Le:
        case TextEncoding::Utf16Be:
            // Both byte orders share this name, so EncodingOfFile reads it back as little-endian
            // unless the file's mark says otherwise.
            return "Unicode";
        case TextEncoding::Gbk:
            break;
    }
    return "ANSI";
}

}  // namespace platform::ado
