/*
 * Clears the work files updates leave in the program directory, and the temporary files beside the
 * registry store, and builds the updater lock from a file in that directory. All removals share
 * one error code that is never read, so a missing file does not stop later steps.
 */
#include "common/update_work_files.h"

#include "common/paths.h"
#include "platform/atomic_file.h"
#include "platform/native_path.h"
#include "platform/registry_store.h"

#include <filesystem>

namespace common {

namespace fs = std::filesystem;

UpdaterLock::UpdaterLock() : lock_(platform::FsPath(ProgramDirectory() + ".uplifter.lock"))
{
}

void RemoveUpdateWorkFiles(bool keepUnpacked)
{
    const std::string folder = ProgramDirectory() + kUpdateWorkFolder;
    // Each removal overwrites it; passing it selects the non-throwing overloads.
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
