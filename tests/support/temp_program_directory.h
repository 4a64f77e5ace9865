#pragma once
// A fresh program directory for one test: a copy of the assembled installation
// (build/dist) in a temporary folder, set as the program directory of this process.

#include <QTemporaryDir>
#include <string>

namespace testing_support {

class TempProgramDirectory {
public:
    // copyInstallation false gives an empty program directory.
    explicit TempProgramDirectory(bool copyInstallation = true);
    ~TempProgramDirectory();
    TempProgramDirectory(const TempProgramDirectory&) = delete;
    TempProgramDirectory& operator=(const TempProgramDirectory&) = delete;

    // The folder, UTF-8, ending in "/".
    std::string Path() const;
    // Path() + relative, with "\" in relative taken as a separator.
    std::string File(const std::string& relative) const;

private:
    QTemporaryDir dir_;
};

// The assembled installation that the tests copy (ORDWELL_DIST_DIR).
std::string DistDirectory();

}  // namespace testing_support
