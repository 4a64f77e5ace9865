#include "report/engine/spool_file.h"

#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace report::engine {

namespace {

constexpr qsizetype kBufferSize = 256 * 1024;
// The trailer's last part: "startxref", the cross-reference table's offset, "%%EOF".
constexpr qint64 kTrailerTail = 1024;

std::string ErrnoText(int error)
{
    return std::strerror(error);
}

bool ReadAt(int fd, char* data, qint64 size, qint64 offset)
{
    while (size > 0) {
        const ssize_t got = pread(fd, data, static_cast<size_t>(size), offset);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return false;
        }
        data += got;
        size -= got;
        offset += got;
    }
    return true;
}

bool IsSpace(char c)
{
    return c == ' ' || c == '\r' || c == '\n' || c == '\t';
}

}  // namespace

SpoolFile::SpoolFile()
{
    buffer_.reserve(kBufferSize);
}

bool SpoolFile::Create(const QString& templatePath, std::string& error)
{
    file_.setFileTemplate(templatePath);
    if (!file_.open()) {
        error = "the print job's spool file cannot be created: " + file_.errorString().toStdString();
        return false;
    }
    return open(QIODevice::WriteOnly);
}

qint64 SpoolFile::writeData(const char* data, qint64 size)
{
    written_ += size;
    if (failure_ != 0) {
        return size;  // the job is lost already; Complete says so
    }
    buffer_.append(data, static_cast<qsizetype>(size));
    if (buffer_.size() >= kBufferSize) {
        Flush();
    }
    return size;
}

void SpoolFile::Flush()
{
    const char* data = buffer_.constData();
    qint64 left = buffer_.size();
    while (left > 0 && failure_ == 0) {
        const ssize_t put = ::write(file_.handle(), data, static_cast<size_t>(left));
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            failure_ = put < 0 ? errno : ENOSPC;
            break;
        }
        data += put;
        left -= put;
    }
    buffer_.clear();
}

bool SpoolFile::Complete(std::string& error)
{
    Flush();
    if (failure_ == 0 && fsync(file_.handle()) != 0) {
        failure_ = errno;
    }
    if (failure_ != 0) {
        error = "the print job's file could not be written whole: " + ErrnoText(failure_);
        return false;
    }
    struct stat status {};
    if (fstat(file_.handle(), &status) != 0 || status.st_size != written_) {
        error = "the print job's file does not hold every byte written";
        return false;
    }
    if (!TrailerComplete(written_)) {
        error = "the print job's file ends without a complete trailer";
        return false;
    }
    return true;
}

bool SpoolFile::TrailerComplete(qint64 size) const
{
    const qint64 length = std::min(size, kTrailerTail);
    std::string tail(static_cast<size_t>(length), '\0');
    if (length == 0 || !ReadAt(file_.handle(), tail.data(), length, size - length)) {
        return false;
    }
    std::string_view rest(tail);
    while (!rest.empty() && IsSpace(rest.back())) {
        rest.remove_suffix(1);
    }
    constexpr std::string_view kEnd = "%%EOF";
    constexpr std::string_view kStart = "startxref";
    const size_t start = rest.rfind(kStart);
    if (!rest.ends_with(kEnd) || start == std::string_view::npos) {
        return false;
    }
    std::string_view offsetText = rest.substr(start + kStart.size(), rest.size() - kEnd.size() - start - kStart.size());
    while (!offsetText.empty() && IsSpace(offsetText.front())) {
        offsetText.remove_prefix(1);
    }
    while (!offsetText.empty() && IsSpace(offsetText.back())) {
        offsetText.remove_suffix(1);
    }
    qint64 offset = 0;
    for (const char c : offsetText) {
        if (c < '0' || c > '9' || offset > size) {
            return false;
        }
        offset = offset * 10 + (c - '0');
    }
    // The offset names the cross-reference table, which the file must hold.
    char table[4];
    return !offsetText.empty() && offset + 4 <= size - length + static_cast<qint64>(start) &&
           ReadAt(file_.handle(), table, 4, offset) && std::string_view(table, 4) == "xref";
}

bool SpoolFile::MoveTo(const QString& path, std::string& error)
{
    if (std::rename(QFile::encodeName(file_.fileName()).constData(), QFile::encodeName(path).constData()) != 0) {
        error = "the printed file cannot take its name: " + ErrnoText(errno);
        return false;
    }
    file_.setAutoRemove(false);
    return true;
}

}  // namespace report::engine
