#include "platform/gbk.h"

#include <iconv.h>
#include <algorithm>
#include <cerrno>

namespace platform {
namespace {

// The system's code page gives the single byte 0x80 to the euro sign, which GB18030
// leaves undefined (its euro sign is A2 E3). The byte keeps that meaning both ways, so
// that stored texts read and write back as before.
constexpr std::string_view kEuroGbk = "\x80";
constexpr std::string_view kEuroUtf8 = "\xE2\x82\xAC";

enum class Source { Gbk, Utf8 };

bool IsLead(unsigned char c)
{
    return c >= 0x81 && c <= 0xFE;
}

bool IsDigit(unsigned char c)
{
    return c >= 0x30 && c <= 0x39;
}

// Length of the bad character that starts at p, so that it is replaced whole. In GBK
// a lead byte takes a digit with it (half a four-byte code, or all four bytes when the
// other half follows) or a byte that can be a second byte (0x40-0xFE but 0x7F); else it
// stands alone, so that an ASCII character after a broken one is kept.
size_t CharacterLength(const unsigned char* p, size_t left, Source source)
{
    size_t length = 1;
    if (source == Source::Gbk) {
        if (IsLead(p[0]) && left > 1 && IsDigit(p[1])) {
            length = left > 3 && IsLead(p[2]) && IsDigit(p[3]) ? 4 : 2;
        } else if (IsLead(p[0]) && left > 1 && p[1] >= 0x40 && p[1] <= 0xFE && p[1] != 0x7F) {
            length = 2;
        }
    } else if (p[0] >= 0xF0) {
        length = 4;
    } else if (p[0] >= 0xE0) {
        length = 3;
    } else if (p[0] >= 0xC0) {
        length = 2;
    }
    return std::min(length, left);
}

// One converter per direction and thread, opened at its first use and kept (never
// closed, so no conversion at exit can meet a closed one): texts are converted field
// by field and page by page, and opening a converter costs more than most conversions.
iconv_t ConverterFor(Source source)
{
    thread_local iconv_t fromGbk = iconv_open("UTF-8", "GB18030");
    thread_local iconv_t fromUtf8 = iconv_open("GB18030", "UTF-8");
    iconv_t cd = source == Source::Gbk ? fromGbk : fromUtf8;
    if (cd != reinterpret_cast<iconv_t>(-1)) {
        iconv(cd, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
    }
    return cd;
}

std::string Convert(std::string_view input, Source source)
{
    // ASCII reads the same in both encodings.
    if (std::all_of(input.begin(), input.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        return std::string(input);
    }
    iconv_t cd = ConverterFor(source);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        return std::string(input);
    }
    std::string out;
    out.reserve(input.size() * 3 / 2 + 4);
    char* in = const_cast<char*>(input.data());
    size_t inLeft = input.size();
    char buffer[4096];
    while (inLeft > 0) {
        char* outPtr = buffer;
        size_t outLeft = sizeof buffer;
        size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer, static_cast<size_t>(outPtr - buffer));
        if (rc != static_cast<size_t>(-1) || errno == E2BIG) {
            continue;
        }
        if (source == Source::Gbk && std::string_view(in, 1) == kEuroGbk) {
            out.append(kEuroUtf8);
            ++in;
            --inLeft;
            continue;
        }
        size_t skip = CharacterLength(reinterpret_cast<unsigned char*>(in), inLeft, source);
        out.push_back('?');
        in += skip;
        inLeft -= skip;
    }
    return out;
}

}  // namespace

std::string GbkToUtf8(std::string_view gbk)
{
    return Convert(gbk, Source::Gbk);
}

std::string Utf8ToGbk(std::string_view utf8)
{
    std::string out;
    for (size_t euro = utf8.find(kEuroUtf8); euro != std::string_view::npos; euro = utf8.find(kEuroUtf8)) {
        out += Convert(utf8.substr(0, euro), Source::Utf8);
        out += kEuroGbk;
        utf8.remove_prefix(euro + kEuroUtf8.size());
    }
    return out + Convert(utf8, Source::Utf8);
}

QString GbkToQString(std::string_view gbk)
{
    return QString::fromStdString(GbkToUtf8(gbk));
}

std::string QStringToGbk(const QString& text)
{
    return Utf8ToGbk(text.toStdString());
}

}  // namespace platform
