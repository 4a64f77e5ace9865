#pragma once
// What the harnesses share: the input as text, its parts, a scratch folder for the
// parsers that read files, and the report of a broken property.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace fuzz {

inline std::string_view InputText(const std::uint8_t* data, std::size_t size)
{
    return {reinterpret_cast<const char*>(data), size};
}

// The input up to the first separator, which is consumed with it; the whole rest
// when there is none.
std::string_view TakePart(std::string_view& input, char separator);

// Writes the bytes to the file of that name in this process's scratch folder (removed
// when the process ends) and returns its path; "" when it cannot be written.
std::string ScratchFile(const std::string& name, std::string_view bytes);
// The scratch folder, ending in "/".
std::string ScratchFolder();

// Well-formed UTF-8: shortest forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view text);

// False, with the property named on stderr, when it does not hold.
bool Holds(bool property, const char* what);

}  // namespace fuzz
