#include "platform/atomic_file.h"

#include "platform/process.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace platform {

namespace {

constexpr std::string_view kTemporaryMark = ".ordwell-tmp-";

bool AllDigits(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::optional<std::string> ReadWholeFile(const std::filesystem::path& path)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        return std::nullopt;
    }
    return bytes;
}

bool ReplaceFileAtomically(const std::filesystem::path& path, std::string_view bytes)
{
    // A new file made with 0666 gets the usual permissions through the umask; a file
    // that exists keeps its own.
    static std::atomic<unsigned> counter{0};
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        const std::string name =
            std::string(kTemporaryMark) + std::to_string(getpid()) + "-" + std::to_string(counter++);
        temporary = (path.parent_path() / name).string();
        fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) {
            return false;
        }
    }
    if (fd < 0) {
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
    struct stat existing {};
    bool ok = stat(path.c_str(), &existing) != 0 || check(fchmod(fd, existing.st_mode & 07777) == 0);
    const char* data = bytes.data();
    size_t left = bytes.size();
    while (ok && left > 0) {
        const ssize_t written = write(fd, data, left);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (!check(written > 0)) {
            ok = false;
            break;
        }
        data += written;
        left -= static_cast<size_t>(written);
    }
    ok = ok && check(fsync(fd) == 0);
    ok = check(close(fd) == 0) && ok;
    if (ok && check(std::rename(temporary.c_str(), path.c_str()) == 0)) {
        return true;
    }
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
        if (writer && entry.symlink_status(error).type() == fs::file_type::regular &&
            (*writer == static_cast<int>(getpid()) || !ProcessRunning(*writer))) {
            fs::remove(entry.path(), error);
        }
    };
    std::error_code error;
    const auto walk = [&](auto entries) {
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
