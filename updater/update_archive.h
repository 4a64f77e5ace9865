#pragma once
// The update archive (ZIP): its entries as its directory declares them, and their
// unpacking. Regular files and folders only, with names that stay inside the folder
// they are unpacked into; every file as long as declared and with its checksum.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace updater {

struct ArchiveEntry {
    std::string name;  // relative, "/"-separated, UTF-8; a folder's ends in "/"
    int mode = 0644;
    unsigned long long size = 0;
};

struct ArchiveListing {
    std::vector<ArchiveEntry> entries;
    unsigned long long unpackedBytes = 0;  // the declared sizes together
};

// The archive's entries; nothing when it cannot be read or an entry is a link or has
// a name that would leave the folder (absolute, with a drive, "." or ".." parts).
std::optional<ArchiveListing> ListArchive(const std::filesystem::path& archive);

struct UnpackResult {
    enum class Status { Unpacked, Damaged, Stopped, FileFailed };
    Status status = Status::Unpacked;
    int fileError = 0;  // FileFailed: the errno of the failed file operation
};

// Unpacks the listed archive into folder, which it empties first. progress gets the
// percentage of the bytes written so far; false from it stops the unpacking.
UnpackResult UnpackArchive(const std::filesystem::path& archive, const ArchiveListing& listing,
                           const std::filesystem::path& folder, const std::function<bool(int percent)>& progress);

}  // namespace updater
