#pragma once
// A small file system of a test's own: a tmpfs of a given size mounted on a fresh
// temporary folder, unmounted again when the object goes. Mounting needs the right to
// mount (root); where it is missing, Mounted() is false and Why() says so.

#include <QTemporaryDir>
#include <string>

namespace testing_support {

class ScratchMount {
public:
    explicit ScratchMount(unsigned long long bytes);
    ~ScratchMount();
    ScratchMount(const ScratchMount&) = delete;
    ScratchMount& operator=(const ScratchMount&) = delete;

    bool Mounted() const { return mounted_; }
    const std::string& Why() const { return why_; }
    // The mount point, UTF-8, ending in "/".
    std::string Path() const;
    // Bytes free for files now.
    unsigned long long FreeBytes() const;
    // Mounts it again read-only; false (with Why()) when that fails.
    bool MakeReadOnly();

private:
    QTemporaryDir dir_;
    std::string options_;
    bool mounted_ = false;
    std::string why_;
};

}  // namespace testing_support
