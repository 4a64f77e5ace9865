#pragma once
// MD5 of a file's bytes (OpenSSL), read block by block.

#include <string>

namespace common {

// Lower-case hexadecimal MD5 of the file (GBK path); "" when it cannot be read.
std::string FileMd5Hex(const std::string& gbkPath);

}  // namespace common
