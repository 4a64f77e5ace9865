/*
 * A write-only, sequential QIODevice that takes a print job's PDF bytes and spools them to a
 * temporary file through a buffer of 256 KiB. writeData counts every byte and appends it to the
 * buffer, and Flush writes the buffer out and records the errno of the first failed write, after
 * which further bytes are only counted. Complete flushes and syncs the file, then checks three
 * things in turn: that no write failed, that the file's size on disk equals the count, and that
 * its tail is a PDF trailer whose startxref offset leads to "xref". The expected order is Create,
 * writes, Complete, then optionally MoveTo; without MoveTo, the destructor deletes the file.
 */
#include "report/engine/spool_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string_view>

namespace report::engine {

namespace {

// Writes are gathered up to this many bytes before each call to WritableFile::Write.
constexpr qsizetype kBufferSize = 256 * 1024;
// The trailer's last part: "startxref", the cross-reference table's offset, "%%EOF".
constexpr qint64 kTrailerTail = 1024;

std::string ErrnoText(int error)
{
    return std::strerror(error);
}

// The stream's state is cleared first so that an earlier short read or end of file does not block
// this seek. The result is true only when all size bytes arrived.
bool ReadAt(std::ifstream& in, char* data, qint64 size, qint64 offset)
{
    in.clear();
    in.seekg(offset);
    in.read(data, size);
    return in.gcount() == size;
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

SpoolFile::~SpoolFile()
{
    // The file is removed unless MoveTo gave it its final name; a failure to remove it is ignored.
    if (!path_.empty() && !kept_) {
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }
}

bool SpoolFile::Create(const QString& templatePath, std::string& error)
{
    const QByteArray name = QFile::encodeName(templatePath);
    // The name is split around the last "XXXXXX": "/tmp/jobXXXXXX.pdf" gives the prefix "/tmp/job"
    // and the suffix ".pdf". Without the marker, the whole name is the prefix and the suffix is
    // empty.
    const qsizetype mark = name.lastIndexOf("XXXXXX");
    const std::filesystem::path before(name.left(mark < 0 ? name.size() : mark).toStdString());
    const std::string after = mark < 0 ? std::string() : name.mid(mark + 6).toStdString();
    file_ = platform::WritableFile::CreateTemporary(before.parent_path(), before.filename().string(), after, path_);
    if (!file_.IsOpen()) {
        error = "the print job's spool file cannot be created: " + ErrnoText(errno);
        return false;
    }
    return open(QIODevice::WriteOnly);
}

qint64 SpoolFile::writeData(const char* data, qint64 size)
{
    // Returning size even after a failure keeps the PDF writer from stopping part-way, and
    // written_ still counts every byte handed in.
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
    if (failure_ == 0 && !file_.Write(std::string_view(buffer_.constData(), static_cast<size_t>(buffer_.size())))) {
        // A failed write that leaves errno at 0 is recorded as EIO, so failure_ is never left at 0
        // after a failure.
        failure_ = errno != 0 ? errno : EIO;
    }
    // Cleared even when the write failed, so a failed job does not keep growing in memory.
    buffer_.clear();
}

bool SpoolFile::Complete(std::string& error)
{
    Flush();
    if (failure_ == 0 && !file_.Sync()) {
        failure_ = errno;
    }
    if (failure_ != 0) {
        error = "the print job's file could not be written whole: " + ErrnoText(failure_);
        return false;
    }
    std::error_code unknown;
    // Compares the file's size on disk with the bytes counted, which catches a file that came out
    // shorter than what the writer produced.
    if (std::filesystem::file_size(path_, unknown) != static_cast<std::uintmax_t>(written_) || unknown) {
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
    // Only the last 1024 bytes, or the whole file if it is shorter, are read; an empty file fails.
    const qint64 length = std::min(size, kTrailerTail);
    std::string tail(static_cast<size_t>(length), '\0');
    std::ifstream in(path_, std::ios::binary);
    if (length == 0 || !ReadAt(in, tail.data(), length, size - length)) {
        return false;
    }
    std::string_view rest(tail);
    // Trailing blanks and line ends after "%%EOF" are allowed and are stripped before the check.
    while (!rest.empty() && IsSpace(rest.back())) {
        rest.remove_suffix(1);
    }
    constexpr std::string_view kEnd = "%%EOF";
    constexpr std::string_view kStart = "startxref";
    const size_t start = rest.rfind(kStart);
    if (!rest.ends_with(kEnd) || start == std::string_view::npos) {
        return false;
    }
    // Takes the text between "startxref" and "%%EOF": "startxref\n1234\n%%EOF\n" gives "\n1234\n",
    // which the trims below reduce to "1234".
    std::string_view offsetText = rest.substr(start + kStart.size(), rest.size() - kEnd.size() - start - kStart.size());
    while (!offsetText.empty() && IsSpace(offsetText.front())) {
        offsetText.remove_prefix(1);
    }
    while (!offsetText.empty() && IsSpace(offsetText.back())) {
        offsetText.remove_suffix(1);
    }
    qint64 offset = 0;
    for (const char c : offsetText) {
        // Stops adding digits once the value already exceeds the file size, which keeps a long
        // digit run from overflowing qint64.
        if (c < '0' || c > '9' || offset > size) {
            return false;
        }
        offset = offset * 10 + (c - '0');
    }
    // The offset names the cross-reference table, which the file must hold.
    char table[4];
    // size - length is the tail's offset in the file, so adding start gives the position of
    // "startxref". The table must end before it: with size 5000, length 1024 and start 900, that
    // position is 4876, so an offset of 4000 passes (4004 ≤ 4876). The four bytes found there must
    // then read "xref".
    return !offsetText.empty() && offset + 4 <= size - length + static_cast<qint64>(start) &&
           ReadAt(in, table, 4, offset) && std::string_view(table, 4) == "xref";
}

bool SpoolFile::MoveTo(const QString& path, std::string& error)
{
    // If the rename fails, kept_ stays false, so the destructor still deletes the spool file.
    if (std::rename(path_.c_str(), QFile::encodeName(path).constData()) != 0) {
        error = "the printed file cannot take its name: " + ErrnoText(errno);
        return false;
    }
    kept_ = true;
    return true;
}

}  // namespace report::engine
