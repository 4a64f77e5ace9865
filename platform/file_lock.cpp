/*
 * Takes a non-blocking exclusive flock on a file it opens or creates for this purpose; holding the
 * open descriptor is holding the lock, and closing it releases the lock.
 */
#include "platform/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <cerrno>

namespace platform {

ExclusiveFileLock::ExclusiveFileLock(const std::filesystem::path& file)
{
    descriptor_ = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (descriptor_ < 0) {
        descriptor_ = open(file.c_str(), O_RDONLY | O_CLOEXEC);  // a lock file in a read-only folder
    }
    if (descriptor_ >= 0 && flock(descriptor_, LOCK_EX | LOCK_NB) != 0) {
        // Other flock failures leave the lock unheld but not held elsewhere.
        heldElsewhere_ = errno == EWOULDBLOCK;
        close(descriptor_);
        descriptor_ = -1;
    }
}

ExclusiveFileLock::~ExclusiveFileLock()
{
    if (descriptor_ >= 0) {
        close(descriptor_);  // releases the lock
    }
}

}  // namespace platform
