/*
 * Reads one named stream out of a compound file, and builds such a file around one stream. Open
 * checks the header and then loads, in this order, the sector allocation table (from the header
 * and any extension chain), the directory, the small-sector table and the root entry's mini
 * stream; each step relies on the ones before it. Stream then looks a name up in the loaded
 * directory and follows the matching chain. CompoundFileOf writes a version 3 file whose single
 * "Workbook" stream always lands in regular sectors. CompoundFile holds only a view of the bytes,
 * so they must outlive it.
 */
#include "platform/ado/compound_file.h"

#include <algorithm>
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
        // Files shorter than the 512-byte header, or without this eight-byte signature, are
        // refused before any header field is read.
        static const char kSignature[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
        if (file_.size() < kHeaderSize || file_.compare(0, 8, std::string_view(kSignature, 8)) != 0) {
            return false;
        }
        const uint16_t shift = U16(file_, 0x1E);
        const uint16_t miniShift = U16(file_, 0x20);
        // A shift of 9 gives 512-byte sectors (version 3) and 12 gives 4096-byte ones. The
        // small-sector shift must be 6, which matches the 64-byte sectors that ReadMiniChain
        // assumes.
        if ((shift != 9 && shift != 12) || miniShift != 6) {
            return false;
        }
        sectorSize_ = size_t{1} << shift;
        // The division drops a trailing partial sector. For example, a 2000-byte file with
        // 512-byte sectors counts 3, so Sector accepts only sector numbers 0 and 1.
        sectorCount_ = file_.size() / sectorSize_;  // the header takes the first one
        miniCutoff_ = U32(file_, 0x38);
        if (!ReadFat()) {
            return false;
        }
        // The whole directory chain is read. It must hold at least one entry, because the root
        // entry at index 0 is read below.
        const auto directory = ReadChain(U32(file_, 0x30), SIZE_MAX);
        if (!directory || directory->size() < kDirectoryEntrySize) {
            return false;
        }
        directory_ = *directory;
        const uint32_t miniFatSectors = U32(file_, 0x40);
        // Only the count decides whether the table is read. With a zero count miniFat_ stays
        // empty, and every small-stream read then fails.
        if (miniFatSectors > 0) {
            const auto miniFat = ReadChain(U32(file_, 0x3C), SIZE_MAX);
            if (!miniFat) {
                return false;
            }
            miniFat_ = Entries(*miniFat);
        }
        // The mini stream, held by the root entry; a damaged one is a damaged file.
        if (EntrySize(0) > 0) {
            // The root entry's start sector (0x74) begins the mini stream in regular sectors, and
            // the chain is cut to the root entry's size.
            const auto ministream = ReadChain(U32(directory_, 0x74), EntrySize(0));
            if (!ministream) {
                return false;
            }
            ministream_ = *ministream;
        }
        return true;
    }

    std::optional<std::string> Stream(std::string_view name) const
    {
        // Only stream entries (type 2) are considered. Their name length at 0x40 counts bytes
        // including the closing NUL, so 2 to 64 bytes means 0 to 31 characters. The first match
        // wins.
        for (size_t at = 0; at + kDirectoryEntrySize <= directory_.size(); at += kDirectoryEntrySize) {
            const uint16_t nameBytes = U16(directory_, at + 0x40);
            if (directory_[at + 0x42] != 2 || nameBytes < 2 || nameBytes > 64 || !NameIs(at, nameBytes, name)) {
                continue;
            }
            const size_t entry = at / kDirectoryEntrySize;
            const uint64_t size = EntrySize(entry);
            const uint32_t start = U32(directory_, at + 0x74);
            // Streams below the cut-off live in the mini stream. With the default of 4096, a
            // 4095-byte stream is read from there and a 4096-byte one from regular sectors.
            return size < miniCutoff_ ? ReadMiniChain(start, size) : ReadChain(start, size);
        }
        return std::nullopt;
    }

private:
    static std::vector<uint32_t> Entries(std::string_view bytes)
    {
        // Any trailing one to three bytes are dropped.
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
        // Each FAT sector needs a sector of its own. This bounds the count, and with it the loops
        // below.
        if (fatCount > sectorCount_) {
            return false;
        }
        for (size_t i = 0; i < kHeaderFatEntries && fatSectors.size() < fatCount; ++i) {
            fatSectors.push_back(U32(file_, 0x4C + i * 4));
        }
        // Further FAT sector numbers sit in a chain of DIFAT sectors; each ends with the next one's number.
        uint32_t difat = U32(file_, 0x44);
        // Each DIFAT sector holds sectorSize_/4 - 1 numbers (127 for 512-byte sectors) plus the
        // next sector's number. The hop limit turns a looping chain into a failure rather than an
        // endless loop.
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
        // Entry n of the joined table is the sector that follows sector n in its chain.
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

    // The sectors of a chain joined, cut to size (SIZE_MAX: the whole chain); nothing
    // when the size is more than the file holds, or the chain leaves the file, visits
    // a sector twice or ends before size.
    std::optional<std::string> ReadChain(uint32_t start, uint64_t size) const
    {
        // A declared size larger than the whole file is refused before any chain is walked.
        if (size != SIZE_MAX && size > static_cast<uint64_t>(sectorCount_) * sectorSize_) {
            return std::nullopt;
        }
        std::vector<bool> visited(fat_.size());
        std::string bytes;
        // A chain longer than needed is accepted. For example, size 700 with 512-byte sectors
        // reads two sectors (1024 bytes) and then cuts the result to 700.
        for (uint32_t sector = start; sector != kEndOfChain && bytes.size() < size;) {
            const auto data = Sector(sector);
            // A sector seen twice means the chain loops.
            if (!data || sector >= fat_.size() || visited[sector]) {
                return std::nullopt;
            }
            visited[sector] = true;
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
        if (size > ministream_.size()) {
            return std::nullopt;
        }
        std::vector<bool> visited(miniFat_.size());
        std::string bytes;
        // There is no end-of-chain test here: the end marker exceeds any miniFat_ index, so a
        // chain that ends short fails. A size of 0 reads nothing.
        for (uint32_t sector = start; bytes.size() < size;) {
            const size_t at = static_cast<size_t>(sector) * kMiniSectorSize;
            if (sector >= miniFat_.size() || at + kMiniSectorSize > ministream_.size() || visited[sector]) {
                return std::nullopt;
            }
            visited[sector] = true;
            // Mini sector n sits at byte 64·n of the mini stream. For example, 100 bytes take two
            // sectors, cut back to 100.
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
        // Version 3 is told apart by its 512-byte sectors, and for it the high half at 0x7C is
        // ignored.
        const uint64_t high = sectorSize_ == 512 ? 0 : U32(directory_, at + 0x7C);
        return high << 32 | U32(directory_, at + 0x78);
    }

    bool NameIs(size_t at, uint16_t nameBytes, std::string_view name) const
    {
        // For example, "Workbook" is stored as 18 bytes, which gives 8 characters.
        const size_t length = nameBytes / 2 - 1;  // without the closing NUL
        if (length != name.size()) {
            return false;
        }
        for (size_t i = 0; i < length; ++i) {
            const uint16_t unit = U16(directory_, at + i * 2);
            const auto lower = [](unsigned c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
            // Names compare by ASCII letters ignoring case. Any unit above 0x7F never matches, so
            // only ASCII names can be found.
            if (unit > 0x7F || lower(unit) != lower(static_cast<unsigned char>(name[i]))) {
                return false;
            }
        }
        return true;
    }

    std::string_view file_;
    size_t sectorSize_ = 512;
    size_t sectorCount_ = 0;
    // Like the other defaults here, this is replaced by the header's value in Open.
    uint32_t miniCutoff_ = 4096;
    std::vector<uint32_t> fat_;
    std::vector<uint32_t> miniFat_;
    std::string directory_;
    std::string ministream_;
};

// Little-endian numbers appended to a file being written.
void Put16(std::string& out, uint32_t v)
{
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}

void Put32(std::string& out, uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// These are FAT markers for free, FAT and DIFAT sectors; a 512-byte sector holds 128 entries.
constexpr uint32_t kFree = 0xFFFFFFFF;
constexpr uint32_t kFatSector = 0xFFFFFFFD;
constexpr uint32_t kDifatSector = 0xFFFFFFFC;
constexpr uint32_t kSector = 512;
constexpr uint32_t kEntriesPerSector = kSector / 4;

// Writes one 128-byte entry: the ASCII name widened to UTF-16 in 64 bytes, its byte length
// including the NUL (0 for an unused entry), type, colour, no siblings, child, zeroed fields,
// start sector, size, and a zero high size.
void DirectoryEntry(std::string& out, std::string_view asciiName, uint8_t type, uint32_t child, uint32_t start,
                    uint32_t size)
{
    std::string entry;
    for (char c : asciiName) {
        Put16(entry, static_cast<unsigned char>(c));
    }
    entry.resize(64, '\0');
    Put16(entry, asciiName.empty() ? 0 : static_cast<uint32_t>((asciiName.size() + 1) * 2));
    entry += static_cast<char>(type);
    entry += '\1';        // black
    Put32(entry, kFree);  // left sibling
    Put32(entry, kFree);  // right sibling
    Put32(entry, child);
    entry.append(16 + 4 + 8 + 8, '\0');  // class id, state bits, two times
    Put32(entry, start);
    Put32(entry, size);
    Put32(entry, 0);
    out += entry;
}

}  // namespace

std::string CompoundFileOf(std::string stream)
{
    // Sectors: the allocation table, any extension sectors of its index, the
    // directory, then the stream, made at least 4096 bytes so that it never lives in
    // the small-stream area.
    const uint32_t streamSize = static_cast<uint32_t>(stream.size());
    if (stream.size() < 4096) {
        stream.resize(4096, '\0');
    }
    // Rounds up to whole sectors, for example 5000 bytes to 5120, which is 10 sectors.
    stream.resize((stream.size() + kSector - 1) / kSector * kSector, '\0');
    const uint32_t streamSectors = static_cast<uint32_t>(stream.size() / kSector);

    // Grow the table until it covers itself, its index sectors, the directory and the stream.
    uint32_t fatSectors = 1;
    uint32_t difatSectors = 0;
    for (;;) {
        // Beyond 109 FAT sectors, each DIFAT sector lists 127 more, rounded up. For 10 stream
        // sectors, one FAT sector suffices, since 1 + 0 + 1 + 10 = 12 ≤ 128.
        difatSectors = fatSectors <= kHeaderFatEntries
                           ? 0
                           : (fatSectors - kHeaderFatEntries + kEntriesPerSector - 2) / (kEntriesPerSector - 1);
        const uint32_t needed = fatSectors + difatSectors + 1 + streamSectors;
        if (needed <= fatSectors * kEntriesPerSector) {
            break;
        }
        ++fatSectors;
    }
    // Layout: FAT sectors from 0, then DIFAT sectors, then one directory sector, then the stream.
    const uint32_t firstDifat = fatSectors;
    const uint32_t directorySector = fatSectors + difatSectors;
    const uint32_t firstStreamSector = directorySector + 1;

    std::string out("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    out.append(16, '\0');  // class id
    Put16(out, 0x003E);
    Put16(out, 0x0003);
    Put16(out, 0xFFFE);  // little-endian
    Put16(out, 9);       // 512-byte sectors
    Put16(out, 6);       // 64-byte small sectors
    Put16(out, 0);
    Put32(out, 0);
    Put32(out, 0);  // directory sectors: not counted in version 3
    Put32(out, fatSectors);
    Put32(out, directorySector);
    Put32(out, 0);
    Put32(out, 4096);  // small-stream cut-off
    // The end marker at 0x3C and a zero count at 0x40 mean there is no small-sector table, so Open
    // skips it.
    Put32(out, kEndOfChain);
    Put32(out, 0);
    Put32(out, difatSectors == 0 ? kEndOfChain : firstDifat);
    Put32(out, difatSectors);
    // FAT sector i is sector i. These 109 slots bring the header to exactly 512 bytes, so sector n
    // begins at byte 512·(n+1) as Sector expects.
    for (uint32_t i = 0; i < kHeaderFatEntries; ++i) {
        Put32(out, i < fatSectors ? i : kFree);
    }

    std::vector<uint32_t> fat(static_cast<size_t>(fatSectors) * kEntriesPerSector, kFree);
    for (uint32_t i = 0; i < fatSectors; ++i) {
        fat[i] = kFatSector;
    }
    for (uint32_t i = 0; i < difatSectors; ++i) {
        fat[firstDifat + i] = kDifatSector;
    }
    fat[directorySector] = kEndOfChain;
    for (uint32_t i = 0; i < streamSectors; ++i) {
        fat[firstStreamSector + i] = i + 1 < streamSectors ? firstStreamSector + i + 1 : kEndOfChain;
    }
    for (uint32_t entry : fat) {
        Put32(out, entry);
    }
    // Index extension sectors: 127 table sector numbers each, then the next one's number.
    for (uint32_t d = 0; d < difatSectors; ++d) {
        for (uint32_t slot = 0; slot < kEntriesPerSector - 1; ++slot) {
            const uint32_t fatIndex = kHeaderFatEntries + d * (kEntriesPerSector - 1) + slot;
            Put32(out, fatIndex < fatSectors ? fatIndex : kFree);
        }
        Put32(out, d + 1 < difatSectors ? firstDifat + d + 1 : kEndOfChain);
    }
    // The root entry has child 1, the Workbook entry, and size 0, so Open reads no mini stream.
    // The two empty entries fill the single directory sector.
    DirectoryEntry(out, "Root Entry", 5, 1, kEndOfChain, 0);
    DirectoryEntry(out, "Workbook", 2, kFree, firstStreamSector, std::max<uint32_t>(streamSize, 4096));
    DirectoryEntry(out, "", 0, kFree, 0, 0);
    DirectoryEntry(out, "", 0, kFree, 0, 0);
    // The stream is appended last, so it begins at firstStreamSector.
    out += stream;
    return out;
}

std::optional<std::string> ReadCompoundStream(std::string_view file, std::string_view streamName)
{
    // Nothing comes back when the bytes are no readable compound file or hold no stream of that
    // name.
    CompoundFile compound(file);
    if (!compound.Open()) {
        return std::nullopt;
    }
    return compound.Stream(streamName);
}

}  // namespace platform::ado
