/*
 * Lower-cases ASCII letters in GBK text, stepping over each byte of 0x80 or more together with the
 * byte after it.
 */
#include "platform/gbk_case.h"

namespace platform {

std::string GbkAsciiLower(std::string_view gbk)
{
    std::string out(gbk);
    for (size_t i = 0; i < out.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(out[i]);
        if (c >= 0x80) {
            // For the bytes 0x81 0x41, the trail 0x41 stays as it is rather than becoming 'a'.
            ++i;  // skip the second byte of a double-byte character
        } else if (c >= 'A' && c <= 'Z') {
            out[i] = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

bool GbkEqualsIgnoreAsciiCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && GbkAsciiLower(a) == GbkAsciiLower(b);
}

}  // namespace platform
