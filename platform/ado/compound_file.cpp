#include "platform/ado/compound_file.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace platform::ado {
namespace {

constexpr uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr size_t kHeaderSize = 512;
constexpr size_t kDirectoryEntrySize = 128;
constexpr size_t kHeaderFatEntries = 109;

class CompoundFile {
public:
    explicit CompoundFile(std::string_view file) : file_(file) {}

    bool Open()
    {
        static const char kSignature[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
        if (file_.size() < kHeaderSize || file_.compare(0, 8, std::string_view(kSignature, 8)) != 0) {
            return false;
        }
        const uint16_t shift = U16(file_, 0x1E);
        const uint16_t miniShift = U16(file_, 0x20);
        if ((shift != 9 && shift != 12) || miniShift != 6) {
            return false;
        }
        sectorSize_ = size_t{1} << shift;
        sectorCount_ = file_.size() / sectorSize_;  // the header takes the first one
        miniCutoff_ = U32(file_, 0x38);
        if (!ReadFat()) {
            return false;
        }
        const auto directory = ReadChain(U32(file_, 0x30), SIZE_MAX);
        if (!directory || directory->size() < kDirectoryEntrySize) {
            return false;
        }
        directory_ = *directory;
        const uint32_t miniFatSectors = U32(file_, 0x40);
        if (miniFatSectors > 0) {
            const auto miniFat = ReadChain(U32(file_, 0x3C), SIZE_MAX);
            if (!miniFat) {
                return false;
            }
            miniFat_ = Entries(*miniFat);
        }
        const auto ministream = ReadChain(U32(directory_, 0x74), EntrySize(0));
        if (ministream) {
            ministream_ = *ministream;
        }
        return true;
    }

    std::optional<std::string> Stream(std::string_view name) const
    {
        for (size_t at = 0; at + kDirectoryEntrySize <= directory_.size(); at += kDirectoryEntrySize) {
            const uint16_t nameBytes = U16(directory_, at + 0x40);
            if (directory_[at + 0x42] != 2 || nameBytes < 2 || nameBytes > 64 || !NameIs(at, nameBytes, name)) {
                continue;
            }
            const size_t entry = at / kDirectoryEntrySize;
            const uint64_t size = EntrySize(entry);
            const uint32_t start = U32(directory_, at + 0x74);
            return size < miniCutoff_ ? ReadMiniChain(start, size) : ReadChain(start, size);
        }
        return std::nullopt;
    }

private:
    static std::vector<uint32_t> Entries(std::string_view bytes)
    {
        std::vector<uint32_t> entries(bytes.size() / 4);
        for (size_t i = 0; i < entries.size(); ++i) {
            entries[i] = U32(bytes, i * 4);
        }
        return entries;
    }

    std::optional<std::string_view> Sector(uint32_t sector) const
    {
        // Sector n follows the header, which takes one sector's room.
        if (sector + size_t{1} >= sectorCount_) {
            return std::nullopt;
        }
        return file_.substr((static_cast<size_t>(sector) + 1) * sectorSize_, sectorSize_);
    }

    bool ReadFat()
    {
        std::vector<uint32_t> fatSectors;
        const uint32_t fatCount = U32(file_, 0x2C);
        if (fatCount > sectorCount_) {
            return false;
        }
        for (size_t i = 0; i < kHeaderFatEntries && fatSectors.size() < fatCount; ++i) {
            fatSectors.push_back(U32(file_, 0x4C + i * 4));
        }
        // Further FAT sector numbers sit in a chain of DIFAT sectors; each ends with the next one's number.
        uint32_t difat = U32(file_, 0x44);
        for (size_t hops = 0; fatSectors.size() < fatCount; ++hops) {
            const auto sector = Sector(difat);
            if (!sector || hops > sectorCount_) {
                return false;
            }
            const size_t perSector = sectorSize_ / 4 - 1;
            for (size_t i = 0; i < perSector && fatSectors.size() < fatCount; ++i) {
                fatSectors.push_back(U32(*sector, i * 4));
            }
            difat = U32(*sector, perSector * 4);
        }
        std::string fat;
        for (uint32_t number : fatSectors) {
            const auto sector = Sector(number);
            if (!sector) {
                return false;
            }
            fat.append(*sector);
        }
        fat_ = Entries(fat);
        return true;
    }

    // The sectors of a chain joined, cut to size; nothing when the chain leaves the
    // file, loops or ends before size.
    std::optional<std::string> ReadChain(uint32_t start, uint64_t size) const
    {
        std::string bytes;
        for (uint32_t sector = start; sector != kEndOfChain && bytes.size() < size;) {
            const auto data = Sector(sector);
            if (!data || sector >= fat_.size() || bytes.size() / sectorSize_ > fat_.size()) {
                return std::nullopt;
            }
            bytes.append(*data);
            sector = fat_[sector];
        }
        if (size != SIZE_MAX) {
            if (bytes.size() < size) {
                return std::nullopt;
            }
            bytes.resize(size);
        }
        return bytes;
    }

    std::optional<std::string> ReadMiniChain(uint32_t start, uint64_t size) const
    {
        constexpr size_t kMiniSectorSize = 64;
        std::string bytes;
        for (uint32_t sector = start; bytes.size() < size;) {
            const size_t at = static_cast<size_t>(sector) * kMiniSectorSize;
            if (sector >= miniFat_.size() || at + kMiniSectorSize > ministream_.size() ||
                bytes.size() / kMiniSectorSize > miniFat_.size()) {
                return std::nullopt;
            }
            bytes.append(ministream_, at, kMiniSectorSize);
            sector = miniFat_[sector];
        }
        bytes.resize(size);
        return bytes;
    }

    uint64_t EntrySize(size_t entry) const
    {
        // Version 3 files keep only the low half; their high half may hold anything.
        const size_t at = entry * kDirectoryEntrySize;
        const uint64_t high = sectorSize_ == 512 ? 0 : U32(directory_, at + 0x7C);
        return high << 32 | U32(directory_, at + 0x78);
    }

    bool NameIs(size_t at, uint16_t nameBytes, std::string_view name) const
    {
        const size_t length = nameBytes / 2 - 1;  // without the closing NUL
        if (length != name.size()) {
            return false;
        }
        for (size_t i = 0; i < length; ++i) {
            const uint16_t unit = U16(directory_, at + i * 2);
            const auto lower = [](unsigned c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
            if (unit > 0x7F || lower(unit) != lower(static_cast<unsigned char>(name[i]))) {
                return false;
            }
        }
        return true;
    }

    std::string_view file_;
    size_t sectorSize_ = 512;
    size_t sectorCount_ = 0;
    uint32_t miniCutoff_ = 4096;
    std::vector<uint32_t> fat_;
    std::vector<uint32_t> miniFat_;
    std::string directory_;
    std::string ministream_;
};

}  // namespace

std::optional<std::string> ReadCompoundStream(std::string_view file, std::string_view streamName)
{
    CompoundFile compound(file);
    if (!compound.Open()) {
        return std::nullopt;
    }
    return compound.Stream(streamName);
}

}  // namespace platform::ado
