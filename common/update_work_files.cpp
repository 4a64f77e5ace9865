#include "common/update_work_files.h"

#include "common/paths.h"
#include "platform/atomic_file.h"
#include "platform/native_path.h"
#include "platform/registry_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <cerrno>
#include <filesystem>

namespace common {

namespace fs = std::filesystem;

UpdaterLock::UpdaterLock()
{
    const fs::path file = platform::FsPath(ProgramDirectory() + ".uplifter.lock");
    fd_ = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0) {
        fd_ = open(file.c_str(), O_RDONLY | O_CLOEXEC);  // a lock file in a read-only folder
    }
    if (fd_ >= 0 && flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        heldElsewhere_ = errno == EWOULDBLOCK;
        close(fd_);
        fd_ = -1;
    }
}

UpdaterLock::~UpdaterLock()
{
    if (fd_ >= 0) {
        close(fd_);  // releases the lock
    }
}

void RemoveUpdateWorkFiles(bool keepUnpacked)
{
    const std::string folder = ProgramDirectory() + kUpdateWorkFolder;
    std::error_code error;
    fs::remove(platform::FsPath(folder + kUpdateArchiveName), error);
    if (!keepUnpacked) {
        fs::remove_all(platform::FsPath(ProgramDirectory() + kUpdateUnpackFolder), error);
    }
    fs::remove(platform::FsPath(folder), error);  // only when empty
}

void RemoveTemporaryFileLeftovers()
{
    platform::RemoveStaleTemporaryFiles(platform::FsPath(ProgramDirectory()), true);
    platform::RemoveStaleTemporaryFiles(platform::FsPath(platform::RegistryFilePath()).parent_path(), false);
}

}  // namespace common
