#pragma once
// A print job's PDF on its way out: written through a buffer into a temporary file,
// then checked whole (every byte written on the disk, synced, ending in a complete
// trailer) before it may go to a printer or take its final name. A full disk or a
// failed write never passes for a finished job. The file is removed with the object
// unless it was moved to its name.

#include "platform/writable_file.h"

#include <QByteArray>
#include <QFile>
#include <QIODevice>

#include <filesystem>
#include <string>

namespace report::engine {

class SpoolFile final : public QIODevice {
public:
    SpoolFile();
    ~SpoolFile() override;
    SpoolFile(const SpoolFile&) = delete;
    SpoolFile& operator=(const SpoolFile&) = delete;

    // Creates the file from a template path whose name holds "XXXXXX" and opens the
    // device for writing.
    bool Create(const QString& templatePath, std::string& error);
    QString FileName() const { return QFile::decodeName(path_.c_str()); }
    // Bytes written so far.
    qint64 Size() const { return written_; }

    // After the last byte: flushes and syncs the file, and checks that it holds every
    // byte written and ends in a complete PDF trailer. False, with error, otherwise.
    bool Complete(std::string& error);
    // Gives the completed file the name path (replacing a file there); it is kept then.
    bool MoveTo(const QString& path, std::string& error);

    bool isSequential() const override { return true; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override;

private:
    // Writes the buffer out; remembers the first failure.
    void Flush();
    bool TrailerComplete(qint64 size) const;

    platform::WritableFile file_;
    std::filesystem::path path_;
    bool kept_ = false;  // moved to its name
    QByteArray buffer_;
    qint64 written_ = 0;
    int failure_ = 0;  // errno of the first write that failed
};

}  // namespace report::engine
