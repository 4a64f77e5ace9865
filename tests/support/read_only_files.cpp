/*
 * Keeps files from being changed while the object lives. As root, the constructor saves each
 * path's attribute flags and adds the immutable flag; otherwise it saves the permissions and
 * removes every write bit. The destructor walks the saved entries in reverse and restores flags or
 * permissions the same way. A path that fails as root is not saved, and any failure clears works_.
 */
#include "tests/support/read_only_files.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace testing_support {

namespace {

// Reads or sets a file's attribute flags; false when the file system refuses.
bool FileFlags(const std::filesystem::path& path, int& flags, bool set)
{
    // O_NONBLOCK keeps the open from blocking on a FIFO; read-only access is enough for the flag
    // ioctls.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool ok = ioctl(fd, set ? FS_IOC_SETFLAGS : FS_IOC_GETFLAGS, &flags) == 0;
    close(fd);
    return ok;
}

}  // namespace

ReadOnlyFiles::ReadOnlyFiles(const std::vector<std::filesystem::path>& paths)
{
    const bool root = geteuid() == 0;
    for (const std::filesystem::path& path : paths) {
        std::error_code error;
        Saved saved{path, std::filesystem::status(path, error).permissions(), 0};
        if (root) {
            int flags = 0;
            if (!FileFlags(path, flags, false)) {
                works_ = false;
                continue;
            }
            saved.flags = flags;
            flags |= FS_IMMUTABLE_FL;
            if (!FileFlags(path, flags, true)) {
                works_ = false;
                continue;
            }
        } else {
            std::filesystem::permissions(path,
                                         std::filesystem::perms::owner_write | std::filesystem::perms::group_write |
                                             std::filesystem::perms::others_write,
                                         std::filesystem::perm_options::remove, error);
            // Even when removal fails, the path is saved, so its permissions are set back later.
            works_ = works_ && !error;
        }
        saved_.push_back(saved);
    }
}

ReadOnlyFiles::~ReadOnlyFiles()
{
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
        // The same effective-user test as in the constructor picks the matching restore. Restore
        // errors are ignored.
        if (geteuid() == 0) {
            int flags = it->flags;
            FileFlags(it->path, flags, true);
        } else {
            std::error_code error;
            std::filesystem::permissions(it->path, it->permissions, error);
        }
    }
}

}  // namespace testing_support
