#pragma once
// An exclusive lock on a file, for one holder at a time across processes.

#include <filesystem>

namespace platform {

// Takes the lock on file (made, owner-only, when missing) and holds it until the
// object ends, unless another holder has it. The system releases it when its holder
// ends in any way. Where the file can neither be made nor opened (a read-only folder
// without it), no one holds it.
class ExclusiveFileLock {
public:
    explicit ExclusiveFileLock(const std::filesystem::path& file);
    ~ExclusiveFileLock();
    ExclusiveFileLock(const ExclusiveFileLock&) = delete;
    ExclusiveFileLock& operator=(const ExclusiveFileLock&) = delete;

    // Another holder has the lock.
    bool HeldElsewhere() const { return heldElsewhere_; }

private:
    int descriptor_ = -1;
    bool heldElsewhere_ = false;
};

}  // namespace platform
