#pragma once
// The files an update works with in the program directory, and what interrupted work
// leaves there: the downloaded archive "update/tmp.zip", the unpacked archive
// "update/tmp/", the lock that the running updater holds, and the temporary files of
// interrupted replacements.

#include "platform/file_lock.h"

#include <string>

namespace common {

// Relative to the program directory.
inline constexpr const char* kUpdateWorkFolder = "update/";
inline constexpr const char* kUpdateArchiveName = "tmp.zip";
inline constexpr const char* kUpdateUnpackFolder = "update/tmp/";

// The program directory's updater lock (the file ".uplifter.lock"), held from its
// taking to its destruction unless another holder has it. The system releases it when
// its holder ends in any way. Where no lock file can be made (a read-only folder), no
// one holds it.
class UpdaterLock {
public:
    UpdaterLock();

    bool HeldElsewhere() const { return lock_.HeldElsewhere(); }

private:
    platform::ExclusiveFileLock lock_;
};

// Removes the downloaded archive and, unless keepUnpacked (files that wait for the
// next start take their contents from there), the unpacked files; then the folder
// "update" when it is empty.
void RemoveUpdateWorkFiles(bool keepUnpacked);

// Removes the temporary files that interrupted replacements left in the program
// directory (and below) and beside the registry store.
void RemoveTemporaryFileLeftovers();

}  // namespace common
