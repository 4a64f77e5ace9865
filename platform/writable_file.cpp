/*
 * Owns one POSIX descriptor opened for writing. The factories open it, a move hands it over and
 * leaves -1 behind, and Close or the destructor releases it, so each descriptor is closed once.
 */
#include "platform/writable_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <utility>

namespace platform {

WritableFile WritableFile::CreateNew(const std::filesystem::path& path, unsigned mode)
{
    // O_EXCL never follows a link at the path; O_NOFOLLOW says so once more.
    return WritableFile(open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
}

WritableFile WritableFile::Open(const std::filesystem::path& path, bool append)
{
    return WritableFile(open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (append ? O_APPEND : O_TRUNC), 0666));
}

WritableFile WritableFile::CreateTemporary(const std::filesystem::path& folder, std::string_view prefix,
                                           std::string_view suffix, std::filesystem::path& made)
{
    // The template is folder/prefix, six X's, then suffix, so "/tmp", "job", ".pdf" give
    // /tmp/jobXXXXXX.pdf. mkostemps replaces the X's, finding them by the suffix length. An empty
    // folder means the current one.
    std::string name = (folder.empty() ? std::filesystem::path(".") : folder) / std::string(prefix);
    name += "XXXXXX";
    name += suffix;
    WritableFile file(mkostemps(name.data(), static_cast<int>(suffix.size()), O_CLOEXEC));
    // On failure made is emptied, so the caller never sees the unfilled template.
    made = file.IsOpen() ? std::filesystem::path(name) : std::filesystem::path();
    return file;
}

WritableFile::~WritableFile()
{
    if (descriptor_ >= 0) {
        close(descriptor_);
    }
}

WritableFile::WritableFile(WritableFile&& other) noexcept : descriptor_(std::exchange(other.descriptor_, -1))
{
}

WritableFile& WritableFile::operator=(WritableFile&& other) noexcept
{
    if (this != &other) {
        if (descriptor_ >= 0) {
            close(descriptor_);
        }
        // The source is left at -1 so that its destructor does not close the descriptor taken
        // over.
        descriptor_ = std::exchange(other.descriptor_, -1);
    }
    return *this;
}

bool WritableFile::Write(std::string_view bytes)
{
    while (!bytes.empty()) {
        // A short write only drops what went out: 10 bytes with 4 written leave 6 for the next
        // turn.
        const ssize_t written = write(descriptor_, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            // A zero count sets no errno, so ENOSPC is set to keep errno meaningful on every
            // false.
            if (written == 0) {
                errno = ENOSPC;
            }
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

bool WritableFile::SetPermissions(unsigned mode)
{
    return fchmod(descriptor_, mode & 07777) == 0;
}

bool WritableFile::Sync()
{
    return fsync(descriptor_) == 0;
}

bool WritableFile::Close()
{
    if (descriptor_ < 0) {
        errno = EBADF;
        return false;
    }
    // The member is -1 before close runs, so even a failed close is never repeated by the
    // destructor.
    return close(std::exchange(descriptor_, -1)) == 0;
}

}  // namespace platform
