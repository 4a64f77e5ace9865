#pragma once
// Files written through a handle of their own: a file created only where nothing stands
// yet (never through a link), a file opened for writing, and a new temporary file.
// Every failure leaves errno telling why.

#include <filesystem>
#include <string_view>

namespace platform {

// An open file, written to its end; closed when the object ends.
class WritableFile {
public:
    // Creates path with the permission bits mode (less the umask); fails where anything
    // stands at path already, a link included.
    static WritableFile CreateNew(const std::filesystem::path& path, unsigned mode);
    // Opens path (made with 0666 less the umask when missing) emptied, or at its end
    // when append.
    static WritableFile Open(const std::filesystem::path& path, bool append);
    // Creates an empty file, readable and writable by its owner only, named prefix, then
    // characters that no other file in folder has there, then suffix; made receives its
    // path.
    static WritableFile CreateTemporary(const std::filesystem::path& folder, std::string_view prefix,
                                        std::string_view suffix, std::filesystem::path& made);

    WritableFile() = default;
    ~WritableFile();
    WritableFile(WritableFile&& other) noexcept;
    WritableFile& operator=(WritableFile&& other) noexcept;

    bool IsOpen() const { return descriptor_ >= 0; }
    // Writes every byte; false when that fails (errno ENOSPC when the file takes no more).
    bool Write(std::string_view bytes);
    // Sets the permission bits (07777 at most).
    bool SetPermissions(unsigned mode);
    // Waits until the written bytes are on the disk.
    bool Sync();
    // Closes the file; false when the system reports that written bytes were lost (or
    // the file was not open).
    bool Close();

private:
    explicit WritableFile(int descriptor) : descriptor_(descriptor) {}

    int descriptor_ = -1;
};

}  // namespace platform
