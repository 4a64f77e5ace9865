/*
 * Mounts a private tmpfs on a QTemporaryDir and puts the reason for any failure in why_. The size
 * and mode options are built once and reused by MakeReadOnly's remount. The destructor detaches
 * the mount before the QTemporaryDir member removes the folder.
 */
#include "tests/support/scratch_mount.h"

#include <sys/mount.h>
#include <sys/statvfs.h>
#include <cerrno>
#include <cstring>

namespace testing_support {

ScratchMount::ScratchMount(unsigned long long bytes) : options_("size=" + std::to_string(bytes) + ",mode=0700")
{
    if (!dir_.isValid()) {
        why_ = "no temporary folder";
        return;
    }
    mounted_ = mount("tmpfs", dir_.path().toStdString().c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options_.c_str()) == 0;
    if (!mounted_) {
        why_ = std::string("cannot mount a tmpfs here: ") + std::strerror(errno);
    }
}

ScratchMount::~ScratchMount()
{
    if (mounted_) {
        // MNT_DETACH unmounts lazily, so files still open in the mount do not make the unmount
        // fail.
        umount2(dir_.path().toStdString().c_str(), MNT_DETACH);
    }
}

std::string ScratchMount::Path() const
{
    return dir_.path().toStdString() + "/";
}

unsigned long long ScratchMount::FreeBytes() const
{
    struct statvfs info {};
    if (statvfs(dir_.path().toStdString().c_str(), &info) != 0) {
        return 0;
    }
    // Free blocks for unprivileged users times the fragment size: 256 blocks of 4096 bytes give
    // 1048576. 0 when statvfs fails.
    return static_cast<unsigned long long>(info.f_bavail) * info.f_frsize;
}

bool ScratchMount::MakeReadOnly()
{
    const bool done = mounted_ && mount("tmpfs", dir_.path().toStdString().c_str(), "tmpfs",
                                        MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, options_.c_str()) == 0;
    if (!done) {
        why_ = std::string("cannot mount the tmpfs read-only: ") + std::strerror(errno);
    }
    return done;
}

}  // namespace testing_support
