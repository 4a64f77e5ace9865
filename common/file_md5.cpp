/*
 * Streams a file through OpenSSL's EVP MD5 digest in 64 KiB blocks and writes the digest as
 * lower-case hex, giving "" on any open, read or digest failure.
 */
#include "common/file_md5.h"

#include "platform/native_path.h"

#include <openssl/evp.h>
#include <array>
#include <fstream>
#include <memory>

namespace common {

std::string FileMd5Hex(const std::string& gbkPath)
{
    std::ifstream file(platform::FsPath(gbkPath), std::ios::binary);
    if (!file) {
        return "";
    }
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (!context || EVP_DigestInit_ex(context.get(), EVP_md5(), nullptr) != 1) {
        return "";
    }
    std::array<char, 64 * 1024> block{};
    // The last read is short and sets failbit, but its gcount bytes are still hashed before the
    // loop ends.
    while (file) {
        file.read(block.data(), block.size());
        if (file.gcount() > 0 && EVP_DigestUpdate(context.get(), block.data(), file.gcount()) != 1) {
            return "";
        }
    }
    // Reaching end of file ends the loop normally; only badbit marks a real read error.
    if (file.bad()) {
        return "";
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context.get(), digest, &length) != 1) {
        return "";
    }
    static const char kHex[] = "0123456789abcdef";
    std::string text;
    for (unsigned int i = 0; i < length; ++i) {
        // Each byte gives two digits, high nibble first: 0x3A becomes "3a".
        text += kHex[digest[i] >> 4];
        text += kHex[digest[i] & 0x0F];
    }
    return text;
}

}  // namespace common
