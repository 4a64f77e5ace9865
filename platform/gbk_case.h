#pragma once
// ASCII-only case folding over GBK byte strings. The second byte of a double-byte
// character can look like an ASCII letter (0x40-0x7E), so folding walks the text
// character by character and leaves those bytes alone.

#include <string>
#include <string_view>

namespace platform {

// The text with its ASCII letters (outside double-byte characters) in lower case.
std::string GbkAsciiLower(std::string_view gbk);

// Equal when GbkAsciiLower of both is equal.
bool GbkEqualsIgnoreAsciiCase(std::string_view a, std::string_view b);

}  // namespace platform
