#include "platform/ado/text_codec.h"

#include "platform/gbk.h"

#include <array>
#include <iconv.h>
#include <memory>

namespace platform::ado {
namespace {

constexpr size_t kTrailCount = 0xFF - 0x40;  // trail bytes 0x40..0xFE

bool IsAscii(std::string_view text)
{
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            return false;
        }
    }
    return true;
}

// Code page 936 as two lookup tables, filled once through iconv: GBK bytes to a
// BMP code point, and a BMP code point to GBK bytes (0 where there is no mapping).
// Texts are converted by table lookups; anything the tables cannot take goes to the
// general routine, so the results stay exactly those of platform::GbkToUtf8/Utf8ToGbk.
class Cp936Tables {
public:
    Cp936Tables()
    {
        iconv_t decode = iconv_open("UTF-16LE", "CP936");
        iconv_t encode = iconv_open("CP936", "UTF-16LE");
        if (decode == reinterpret_cast<iconv_t>(-1) || encode == reinterpret_cast<iconv_t>(-1)) {
            return;
        }
        for (unsigned byte = 0x80; byte <= 0xFF; ++byte) {
            const char in[] = {static_cast<char>(byte)};
            singleByte_[byte - 0x80] = Decode(decode, in, 1);
        }
        for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
            for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
                const char in[] = {static_cast<char>(lead), static_cast<char>(trail)};
                (*doubleByte_)[(lead - 0x81) * kTrailCount + (trail - 0x40)] = Decode(decode, in, 2);
            }
        }
        for (unsigned cp = 0x80; cp <= 0xFFFF; ++cp) {
            if (cp < 0xD800 || cp > 0xDFFF) {
                (*encoded_)[cp] = Encode(encode, static_cast<char16_t>(cp));
            }
        }
        iconv_close(decode);
        iconv_close(encode);
        ready_ = true;
    }

    bool Ready() const { return ready_; }

    // False when some character is not plain GBK with a mapping.
    bool ToUtf8(std::string_view gbk, std::string& out) const
    {
        out.clear();
        out.reserve(gbk.size() * 3 / 2);
        for (size_t i = 0; i < gbk.size(); ++i) {
            const auto lead = static_cast<unsigned char>(gbk[i]);
            char16_t cp = lead;
            if (lead >= 0x80) {
                const auto trail = i + 1 < gbk.size() ? static_cast<unsigned char>(gbk[i + 1]) : 0;
                if (lead >= 0x81 && lead <= 0xFE && trail >= 0x40 && trail <= 0xFE) {
                    cp = (*doubleByte_)[(lead - 0x81) * kTrailCount + (trail - 0x40)];
                    ++i;
                } else {
                    cp = singleByte_[lead - 0x80];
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
            const auto c = static_cast<unsigned char>(utf8[i]);
            if (c < 0x80) {
                out.push_back(static_cast<char>(c));
                ++i;
                continue;
            }
            unsigned cp = 0;
            size_t length = 0;
            if (c >= 0xC2 && c <= 0xDF) {
                cp = c & 0x1F;
                length = 2;
            } else if (c >= 0xE0 && c <= 0xEF) {
                cp = c & 0x0F;
                length = 3;
            } else {
                return false;
            }
            if (i + length > utf8.size()) {
                return false;
            }
            for (size_t k = 1; k < length; ++k) {
                const auto next = static_cast<unsigned char>(utf8[i + k]);
                if ((next & 0xC0) != 0x80) {
                    return false;
                }
                cp = (cp << 6) | (next & 0x3F);
            }
            const std::uint16_t bytes = cp >= 0x800 || length == 2 ? (*encoded_)[cp] : 0;
            if (bytes == 0 || (length == 3 && cp < 0x800)) {
                return false;
            }
            if (bytes > 0xFF) {
                out.push_back(static_cast<char>(bytes >> 8));
            }
            out.push_back(static_cast<char>(bytes & 0xFF));
            i += length;
        }
        return true;
    }

private:
    static char16_t Decode(iconv_t cd, const char* input, size_t size)
    {
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        char16_t unit[2] = {};
        char* in = const_cast<char*>(input);
        size_t inLeft = size;
        char* out = reinterpret_cast<char*>(unit);
        size_t outLeft = sizeof unit;
        if (iconv(cd, &in, &inLeft, &out, &outLeft) == static_cast<size_t>(-1) || inLeft != 0 ||
            outLeft != sizeof unit - 2 || (unit[0] >= 0xD800 && unit[0] <= 0xDFFF)) {
            return 0;
        }
        return unit[0];
    }

    static std::uint16_t Encode(iconv_t cd, char16_t cp)
    {
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        char16_t unit = cp;
        char* in = reinterpret_cast<char*>(&unit);
        size_t inLeft = sizeof unit;
        unsigned char bytes[4] = {};
        char* out = reinterpret_cast<char*>(bytes);
        size_t outLeft = sizeof bytes;
        if (iconv(cd, &in, &inLeft, &out, &outLeft) == static_cast<size_t>(-1) || inLeft != 0) {
            return 0;
        }
        const size_t written = sizeof bytes - outLeft;
        if (written == 1) {
            return bytes[0];
        }
        return written == 2 ? static_cast<std::uint16_t>(bytes[0] << 8 | bytes[1]) : 0;
    }

    static void AppendUtf8(char16_t cp, std::string& out)
    {
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }

    bool ready_ = false;
    std::array<char16_t, 0x80> singleByte_{};
    std::unique_ptr<std::array<char16_t, 0x7E * kTrailCount>> doubleByte_ =
        std::make_unique<std::array<char16_t, 0x7E * kTrailCount>>();
    std::unique_ptr<std::array<std::uint16_t, 0x10000>> encoded_ = std::make_unique<std::array<std::uint16_t, 0x10000>>();
};

const Cp936Tables& Tables()
{
    static const Cp936Tables tables;
    return tables;
}

}  // namespace

namespace {

std::string Convert(std::string_view input, bool (Cp936Tables::*fast)(std::string_view, std::string&) const,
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

std::string Utf8Of(std::string_view gbk)
{
    return Convert(gbk, &Cp936Tables::ToUtf8, GbkToUtf8);
}

std::string GbkOf(std::string_view utf8)
{
    return Convert(utf8, &Cp936Tables::ToGbk, Utf8ToGbk);
}

}  // namespace platform::ado
