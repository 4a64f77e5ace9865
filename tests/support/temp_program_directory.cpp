/*
 * Gives a test a temporary program directory. The constructor can copy the installation from
 * ORDWELL_DIST_DIR into it, then sets it as the process's program directory override, which the
 * destructor clears again. Path and File build UTF-8 paths inside it.
 */
#include "tests/support/temp_program_directory.h"

#include "platform/gbk.h"
#include "platform/native_path.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <filesystem>

namespace testing_support {

std::string DistDirectory()
{
    const char* dist = std::getenv("ORDWELL_DIST_DIR");
    return dist ? dist : "";
}

TempProgramDirectory::TempProgramDirectory(bool copyInstallation)
{
    if (copyInstallation) {
        std::error_code error;
        std::filesystem::copy(DistDirectory(), dir_.path().toStdString(), std::filesystem::copy_options::recursive,
                              error);
        // A failed copy counts as a test failure, but the directory is still set as the override.
        EXPECT_FALSE(error) << "copying the installation from '" << DistDirectory() << "': " << error.message();
    }
    platform::SetProgramDirectoryOverride(platform::Utf8ToGbk(Path()));  // the override is GBK
}

TempProgramDirectory::~TempProgramDirectory()
{
    platform::ClearProgramDirectoryOverride();
}

std::string TempProgramDirectory::Path() const
{
    return dir_.path().toStdString() + "/";
}

std::string TempProgramDirectory::File(const std::string& relative) const
{
    // Joins Path() with relative after NativeRelativePath converts it.
    return Path() + platform::NativeRelativePath(relative);
}

}  // namespace testing_support
