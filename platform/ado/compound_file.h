#pragma once
// Streams of a compound file (the container of Excel 97-2003 workbooks), read from
// the file's bytes with every sector, chain and size checked against the file; and
// the file of one workbook stream, written.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::ado {

// Little-endian numbers at a byte offset the caller has checked to lie in bytes.
inline std::uint16_t U16(std::string_view bytes, std::size_t at)
{
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1])
                                                                                  << 8);
}

inline std::uint32_t U32(std::string_view bytes, std::size_t at)
{
    return static_cast<std::uint32_t>(U16(bytes, at)) | static_cast<std::uint32_t>(U16(bytes, at + 2)) << 16;
}

// The bytes of the stream of that name (ASCII letter case aside) directly under
// the root storage; nothing when the bytes are not a compound file, the stream is
// missing or its chain leaves the file or loops.
std::optional<std::string> ReadCompoundStream(std::string_view file, std::string_view streamName);

// A compound file (version 3, 512-byte sectors) holding the one stream "Workbook".
std::string CompoundFileOf(std::string workbookStream);

}  // namespace platform::ado
