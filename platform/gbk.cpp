#include "platform/gbk.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>

namespace platform {
namespace {

enum class Source { Gbk, Utf8 };

// Length of the character that starts at p, so that a bad one is replaced whole. A GBK
// lead byte takes the next byte only when that can be a second byte (0x40-0xFE but
// 0x7F), so an ASCII character after a broken one is kept.
size_t CharacterLength(const unsigned char* p, size_t left, Source source)
{
    size_t length = 1;
    if (source == Source::Gbk) {
        const bool lead = p[0] >= 0x81 && p[0] <= 0xFE;
        length = lead && left > 1 && p[1] >= 0x40 && p[1] <= 0xFE && p[1] != 0x7F ? 2 : 1;
    } else if (p[0] >= 0xF0) {
        length = 4;
    } else if (p[0] >= 0xE0) {
        length = 3;
    } else if (p[0] >= 0xC0) {
        length = 2;
    }
    return std::min(length, left);
}

std::string Convert(std::string_view input, const char* from, const char* to, Source source)
{
    iconv_t cd = iconv_open(to, from);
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
        size_t skip = CharacterLength(reinterpret_cast<unsigned char*>(in), inLeft, source);
        out.push_back('?');
        in += skip;
        inLeft -= skip;
    }
    iconv_close(cd);
    return out;
}

}  // namespace

std::string GbkToUtf8(std::string_view gbk)
{
    return Convert(gbk, "CP936", "UTF-8", Source::Gbk);
}

std::string Utf8ToGbk(std::string_view utf8)
{
    return Convert(utf8, "UTF-8", "CP936", Source::Utf8);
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
