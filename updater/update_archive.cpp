/*
 * Reads a ZIP archive's directory into a listing and then unpacks the archive into a folder by
 * following that listing. ListArchive rejects the whole archive if any entry is a Unix link or has
 * a name that could leave the target folder, and it records each entry's name, mode and declared
 * size. UnpackArchive walks the listing and the archive's own entries in step, so the listing must
 * come from the same archive. It reports progress as a percentage of the total declared bytes.
 */
#include "updater/update_archive.h"

#include "platform/gbk.h"
#include "platform/writable_file.h"

#include <unzip.h>
#include <algorithm>
#include <cerrno>
#include <memory>

namespace updater {

namespace {

namespace fs = std::filesystem;

// Lets unique_ptr close the archive handle on every early return.
struct ZipCloser {
    void operator()(void* zip) const { unzClose(zip); }
};
using Zip = std::unique_ptr<void, ZipCloser>;

// The entry's name as a relative "/" path (UTF-8), or "" when it is unsafe: absolute,
// with a drive, an empty, "." or ".." segment.
std::string SafeEntryName(const std::string& raw, bool utf8)
{
    // Bit 0x800 of the entry flags marks a UTF-8 name; any other name is taken as GBK.
    std::string name = utf8 ? raw : platform::GbkToUtf8(raw);
    std::replace(name.begin(), name.end(), '\\', '/');
    // A folder's trailing "/" is removed so the checks see only its segments, and it is put back
    // on return.
    const bool folder = !name.empty() && name.back() == '/';
    if (folder) {
        name.pop_back();
    }
    if (name.empty() || name.front() == '/' || name.find(':') != std::string::npos ||
        name.find('\0') != std::string::npos) {
        return "";
    }
    std::size_t start = 0;
    // The "<=" makes the loop also examine the last segment. For example, "a//b" yields an empty
    // segment and is rejected; after the final segment, start becomes size + 1 and the loop ends.
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string::npos) {
            end = name.size();
        }
        const std::string segment = name.substr(start, end - start);
        if (segment.empty() || segment == "." || segment == "..") {
            return "";
        }
        start = end + 1;
    }
    return folder ? name + "/" : name;
}

// The file-type bits of a Unix mode as the archive stores it, and those of a link.
constexpr unsigned long kUnixFileType = 0170000;
constexpr unsigned long kUnixLink = 0120000;

UnpackResult FileFailed()
{
    return {UnpackResult::Status::FileFailed, errno};
}

}  // namespace

std::optional<ArchiveListing> ListArchive(const fs::path& archive)
{
    const Zip zip(unzOpen64(archive.c_str()));
    if (!zip) {
        return std::nullopt;
    }
    ArchiveListing listing;
    int at = unzGoToFirstFile(zip.get());
    for (; at == UNZ_OK; at = unzGoToNextFile(zip.get())) {
        unz_file_info64 info{};
        char raw[4096];
        if (unzGetCurrentFileInfo64(zip.get(), &info, raw, sizeof raw, nullptr, 0, nullptr, 0) != UNZ_OK ||
            info.size_filename >= sizeof raw) {
            return std::nullopt;
        }
        // A "version made by" high byte of 3 means the entry was made on Unix, whose mode is kept
        // in the upper 16 bits of the external attributes.
        const bool unixHost = (info.version >> 8) == 3;
        const unsigned long unixMode = info.external_fa >> 16;
        if (unixHost && (unixMode & kUnixFileType) == kUnixLink) {
            return std::nullopt;
        }
        const std::string name = SafeEntryName(std::string(raw, info.size_filename), (info.flag & 0x800) != 0);
        if (name.empty()) {
            return std::nullopt;
        }
        // Unix permissions are kept without group and other write bits, so 0777 becomes 0755 and
        // 0664 becomes 0644; entries with no permission bits get 0644.
        const int mode = unixHost && (unixMode & 0777) != 0 ? static_cast<int>(unixMode & 0755) : 0644;
        listing.entries.push_back({name, mode, info.uncompressed_size});
        listing.unpackedBytes += info.uncompressed_size;
    }
    // Any code other than the normal end of the list means the directory could not be read to its
    // end.
    if (at != UNZ_END_OF_LIST_OF_FILE) {
        return std::nullopt;
    }
    return listing;
}

UnpackResult UnpackArchive(const fs::path& archive, const ArchiveListing& listing, const fs::path& folder,
                           const std::function<bool(int)>& progress)
{
    std::error_code error;
    fs::remove_all(folder, error);
    if (!fs::create_directories(folder, error)) {
        return {UnpackResult::Status::FileFailed, error.value()};
    }
    const Zip zip(unzOpen64(archive.c_str()));
    if (!zip) {
        return {UnpackResult::Status::Damaged};
    }
    const unsigned long long total = listing.unpackedBytes;
    unsigned long long written = 0;
    int shown = -1;
    std::vector<char> buffer(64 * 1024);
    int at = unzGoToFirstFile(zip.get());
    // The archive's cursor advances once per listed entry. If the archive runs out of entries
    // first, it is treated as damaged.
    for (const ArchiveEntry& entry : listing.entries) {
        if (at != UNZ_OK) {
            return {UnpackResult::Status::Damaged};
        }
        const fs::path target = folder / fs::path(entry.name);
        if (entry.name.back() == '/') {
            // A false result with no error means the folder already exists, which is accepted.
            if (!fs::create_directories(target, error) && error) {
                return {UnpackResult::Status::FileFailed, error.value()};
            }
        } else {
            if (!fs::create_directories(target.parent_path(), error) && error) {
                return {UnpackResult::Status::FileFailed, error.value()};
            }
            // A fresh file in the emptied folder: never an existing file or a link.
            platform::WritableFile file = platform::WritableFile::CreateNew(target, static_cast<unsigned>(entry.mode));
            if (!file.IsOpen()) {
                return FileFailed();
            }
            unsigned long long entryBytes = 0;
            bool damaged = unzOpenCurrentFile(zip.get()) != UNZ_OK;
            bool stopped = false;
            while (!damaged && !stopped) {
                const int read = unzReadCurrentFile(zip.get(), buffer.data(), static_cast<unsigned>(buffer.size()));
                if (read <= 0) {
                    damaged = read < 0;
                    break;
                }
                if (!file.Write(std::string_view(buffer.data(), static_cast<std::size_t>(read)))) {
                    return FileFailed();
                }
                entryBytes += static_cast<unsigned long long>(read);
                written += static_cast<unsigned long long>(read);
                // For example, with 200 bytes in total and 150 written, this gives 75. An empty
                // total counts as 100. The callback runs only when the percentage changes.
                const int now = total == 0 ? 100 : static_cast<int>(std::min(written * 100 / total, 100ULL));
                if (now != shown && progress) {
                    shown = now;
                    stopped = !progress(now);
                }
            }
            // unzCloseCurrentFile checks the checksum of an entry read to its end; one
            // that ends before its declared size is damaged too.
            damaged = unzCloseCurrentFile(zip.get()) != UNZ_OK || damaged || (!stopped && entryBytes != entry.size);
            // A failed close is reported only when nothing else has already decided the result.
            if (!file.Close() && !damaged && !stopped) {
                return FileFailed();
            }
            if (stopped) {
                return {UnpackResult::Status::Stopped};
            }
            if (damaged) {
                return {UnpackResult::Status::Damaged};
            }
        }
        at = unzGoToNextFile(zip.get());
    }
    // This makes sure 100 is reported even when no bytes were written, such as when the archive
    // holds only folders or empty files.
    if (progress && shown != 100 && !progress(100)) {
        return {UnpackResult::Status::Stopped};
    }
    return {};
}

}  // namespace updater
