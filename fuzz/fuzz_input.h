#pragma once
// What the harnesses share: the input as text, its parts, values drawn from it, a
// scratch folder for the parsers that read files, and the report of a broken property.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

inline std::string_view InputText(const std::uint8_t* data, std::size_t size)
{
    return {reinterpret_cast<const char*>(data), size};
}

// The input up to the first separator, which is consumed with it; the whole rest
// when there is none.
std::string_view TakePart(std::string_view& input, char separator);

// Values drawn one after another from the input's bytes, for harnesses that build a
// well-formed value of their own and know what parsing it must give. Once the bytes
// run out every draw gives 0 (or the first choice).
class Draw {
public:
    explicit Draw(std::string_view bytes) : rest_(bytes) {}

    unsigned Byte();
    bool Bool() { return (Byte() & 1) != 0; }
    // A number below count (count > 0).
    std::size_t Below(std::size_t count);
    int Int();
    // A finite number: a small whole or halved one, or any finite bit pattern.
    double Number();
    // Up to maxLength bytes, any values.
    std::string Bytes(std::size_t maxLength);
    // Up to maxPieces pieces, each picked from pieces, joined.
    std::string Pieces(const std::vector<std::string_view>& pieces, std::size_t maxPieces);

private:
    std::string_view rest_;
};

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
