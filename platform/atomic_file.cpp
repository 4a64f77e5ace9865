/*
 * Replaces a file by creating a uniquely named temporary file in the same folder, writing, syncing
 * and closing it, then renaming it over the target. Each temporary name carries the writing
 * process's id and a counter. TemporaryFileWriter reads that id back, and
 * RemoveStaleTemporaryFiles uses it to delete leftovers whose writer is this process or is no
 * longer running.
 */
#include "platform/atomic_file.h"

#include "platform/process.h"
#include "platform/writable_file.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace platform {

namespace {

// The writer and the parser share this prefix, and RemoveStaleTemporaryFiles recognises no other.
constexpr std::string_view kTemporaryMark = ".ordwell-tmp-";

bool AllDigits(std::string_view text)
{
    // Empty text is refused, so names such as the mark followed by "-5" or by "5-" never parse.
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::optional<std::string> ReadWholeFile(const std::filesystem::path& path)
{
    std::error_code error;
    // Missing paths and folders give nothing before any stream is opened.
    if (!std::filesystem::is_regular_file(path, error)) {
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Only a read error counts; reaching the end of the file is expected.
    if (in.bad()) {
        return std::nullopt;
    }
    return bytes;
}

bool ReplaceFileAtomically(const std::filesystem::path& path, std::string_view bytes, NewFileAccess access)
{
    // A new file made with 0666 gets the usual permissions through the umask, one made
    // with 0600 is its owner's alone; a file that exists keeps its own.
    static std::atomic<unsigned> counter{0};
    std::string temporary;
    WritableFile file;
    // Up to 100 names are tried. Only EEXIST moves on to the next counter value; any other
    // creation error ends the call. The counter is atomic and shared, so threads of one process
    // never build the same name.
    for (int attempt = 0; !file.IsOpen() && attempt < 100; ++attempt) {
        const std::string name =
            std::string(kTemporaryMark) + std::to_string(CurrentProcessId()) + "-" + std::to_string(counter++);
        temporary = (path.parent_path() / name).string();
        file = WritableFile::CreateNew(temporary, access == NewFileAccess::OwnerOnly ? 0600 : 0666);
        if (!file.IsOpen() && errno != EEXIST) {
            return false;
        }
    }
    if (!file.IsOpen()) {
        return false;
    }
    // The first failure's errno is kept for the caller.
    int error = 0;
    const auto check = [&error](bool done) {
        if (!done && error == 0) {
            error = errno;
        }
        return done;
    };
    std::error_code unknown;
    // An error from status leaves the type as none, so the target counts as absent and the new
    // file keeps the mode chosen by access.
    const std::filesystem::file_status existing = std::filesystem::status(path, unknown);
    bool ok =
        !std::filesystem::exists(existing) || check(file.SetPermissions(static_cast<unsigned>(existing.permissions())));
    ok = ok && check(file.Write(bytes));
    ok = ok && check(file.Sync());
    // Close always runs, even after a failed write, and check records its errno only when nothing
    // failed before it.
    ok = check(file.Close()) && ok;
    // The temporary file lies in the target's folder, so rename swaps the file in one step on one
    // file system.
    if (ok && check(std::rename(temporary.c_str(), path.c_str()) == 0)) {
        return true;
    }
    // errno is restored after remove, which may change it.
    std::remove(temporary.c_str());
    errno = error;
    return false;
}

std::optional<int> TemporaryFileWriter(std::string_view fileName)
{
    if (!fileName.starts_with(kTemporaryMark)) {
        return std::nullopt;
    }
    const std::string_view numbers = fileName.substr(kTemporaryMark.size());
    const std::size_t dash = numbers.find('-');
    if (dash == std::string_view::npos || !AllDigits(numbers.substr(0, dash)) || !AllDigits(numbers.substr(dash + 1))) {
        return std::nullopt;
    }
    int writer = 0;
    // An id beyond the range of int fails from_chars, so such a name is not claimed.
    if (std::from_chars(numbers.data(), numbers.data() + dash, writer).ec != std::errc()) {
        return std::nullopt;
    }
    return writer;
}

void RemoveStaleTemporaryFiles(const std::filesystem::path& folder, bool recursive)
{
    namespace fs = std::filesystem;
    const auto removeIfStale = [](const fs::directory_entry& entry) {
        const std::optional<int> writer = TemporaryFileWriter(entry.path().filename().string());
        std::error_code error;
        // symlink_status leaves links, and their targets, alone. This process's own id counts as
        // stale too.
        if (writer && entry.symlink_status(error).type() == fs::file_type::regular &&
            (*writer == CurrentProcessId() || !ProcessRunning(*writer))) {
            fs::remove(entry.path(), error);
        }
    };
    std::error_code error;
    const auto walk = [&](auto entries) {
        // increment with an error code reports failures instead of throwing, and any error ends
        // the walk quietly.
        for (const decltype(entries) end; !error && entries != end; entries.increment(error)) {
            removeIfStale(*entries);
        }
    };
    const auto options = fs::directory_options::skip_permission_denied;
    if (recursive) {
        walk(fs::recursive_directory_iterator(folder, options, error));
    } else {
        walk(fs::directory_iterator(folder, options, error));
    }
}

}  // namespace platform
