#include "platform/ado/zip_package.h"

#include <minizip/unzip.h>

#include "platform/gbk_case.h"

#include <algorithm>
#include <filesystem>
#include <vector>

namespace platform::ado {
namespace {

// One part may hold at most this much.
constexpr std::uint64_t kPartLimit = 512ULL * 1024 * 1024;
// A part may expand to this many times what it takes in the file, and all parts read
// to this many times the file, each by this much more for small ones: real workbooks
// stay far below, zip bombs far above.
constexpr std::uint64_t kExpansionRatio = 100;
constexpr std::uint64_t kExpansionAllowance = 16ULL * 1024 * 1024;
constexpr size_t kSmallPartLimit = 8 * 1024 * 1024;

}  // namespace

ZipPackage::ZipPackage(const std::string& nativePath)
{
    std::error_code failed;
    fileSize_ = std::filesystem::file_size(nativePath, failed);
    if (failed) {
        return;
    }
    unzFile zip = unzOpen64(nativePath.c_str());
    if (!zip) {
        return;
    }
    zip_ = zip;
    // One walk over the central directory; the first entry of a name counts.
    for (int status = unzGoToFirstFile(zip); status == UNZ_OK; status = unzGoToNextFile(zip)) {
        char name[1025] = {};
        unz64_file_pos place;
        if (unzGetCurrentFileInfo64(zip, nullptr, name, sizeof name - 1, nullptr, 0, nullptr, 0) != UNZ_OK ||
            unzGetFilePos64(zip, &place) != UNZ_OK) {
            break;
        }
        entries_.emplace(GbkAsciiLower(name), std::make_pair(place.pos_in_zip_directory, place.num_of_file));
    }
}

ZipPackage::~ZipPackage()
{
    if (zip_) {
        unzClose(static_cast<unzFile>(zip_));
    }
}

ZipPackage::Result ZipPackage::ReadPart(const std::string& name, const std::function<bool(std::string_view)>& sink)
{
    const auto entry = entries_.find(GbkAsciiLower(name));
    if (!zip_ || entry == entries_.end()) {
        return Result::Missing;
    }
    unzFile zip = static_cast<unzFile>(zip_);
    unz64_file_pos place{entry->second.first, entry->second.second};
    unz_file_info64 info;
    if (unzGoToFilePos64(zip, &place) != UNZ_OK ||
        unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK ||
        info.compressed_size > fileSize_) {
        return Result::Damaged;
    }
    // Each part, and all of them together, may expand so far beyond what they take in
    // the file; as no part may inflate to more than it declares, its declared size decides.
    const std::uint64_t allowance = kExpansionRatio * fileSize_ + kExpansionAllowance;
    const std::uint64_t partAllowance =
        std::min<std::uint64_t>(kPartLimit, kExpansionRatio * info.compressed_size + kExpansionAllowance);
    if (info.uncompressed_size > partAllowance || inflated_ + info.uncompressed_size > allowance) {
        return Result::TooLarge;
    }
    inflated_ += info.uncompressed_size;
    if (unzOpenCurrentFile(zip) != UNZ_OK) {
        return Result::Damaged;
    }
    std::vector<char> buffer(64 * 1024);
    std::uint64_t got = 0;
    Result result = Result::Read;
    for (;;) {
        const int piece = unzReadCurrentFile(zip, buffer.data(), static_cast<unsigned>(buffer.size()));
        if (piece <= 0) {
            result = piece < 0 ? Result::Damaged : result;
            break;
        }
        got += static_cast<std::uint64_t>(piece);
        if (got > info.uncompressed_size || !sink({buffer.data(), static_cast<size_t>(piece)})) {
            result = Result::Damaged;
            break;
        }
    }
    // The checksum is compared only when the whole part was read.
    const bool closed = unzCloseCurrentFile(zip) == UNZ_OK;
    if (result == Result::Read && (!closed || got != info.uncompressed_size)) {
        result = Result::Damaged;
    }
    return result;
}

ZipPackage::Result ZipPackage::ReadSmallPart(const std::string& name, std::string& bytes)
{
    bytes.clear();
    bool tooLarge = false;
    const Result result = ReadPart(name, [&](std::string_view piece) {
        tooLarge = bytes.size() + piece.size() > kSmallPartLimit;
        if (!tooLarge) {
            bytes.append(piece);
        }
        return !tooLarge;
    });
    return tooLarge ? Result::TooLarge : result;
}

}  // namespace platform::ado
