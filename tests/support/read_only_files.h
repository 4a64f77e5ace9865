#pragma once
// Makes files and folders that nobody may change while the object lives, also for a
// test that runs as root: a non-root user loses the write permissions; root, whom
// permissions do not stop, gets the files' immutable attribute. Everything is restored
// when the object goes. Works() is false where neither can be done (a file system
// without the attribute, a container without the right to set it).

#include <filesystem>
#include <vector>

namespace testing_support {

class ReadOnlyFiles {
public:
    explicit ReadOnlyFiles(const std::vector<std::filesystem::path>& paths);
    ~ReadOnlyFiles();
    ReadOnlyFiles(const ReadOnlyFiles&) = delete;
    ReadOnlyFiles& operator=(const ReadOnlyFiles&) = delete;

    bool Works() const { return works_; }

private:
    struct Saved {
        std::filesystem::path path;
        std::filesystem::perms permissions;
        int flags = 0;
    };
    std::vector<Saved> saved_;
    bool works_ = true;
};

}  // namespace testing_support
