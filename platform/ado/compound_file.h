#pragma once
// Streams of a compound file (the container of Excel 97-2003 workbooks), read from
// the file's bytes with every sector, chain and size checked against the file.

#include <optional>
#include <string>
#include <string_view>

namespace platform::ado {

// The bytes of the stream of that name (ASCII letter case aside) directly under
// the root storage; nothing when the bytes are not a compound file, the stream is
// missing or its chain leaves the file or loops.
std::optional<std::string> ReadCompoundStream(std::string_view file, std::string_view streamName);

}  // namespace platform::ado
