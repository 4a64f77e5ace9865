/*
 * Helpers and a gtest fixture for updater tests. They build ZIP archives with minizip, hash and
 * move bytes through files, write the program's config.ini and serve an update description and
 * archive from a loopback server. Publish ties these together: it builds the archive, serves it at
 * "/a.zip", serves a description carrying its MD5, then calls CheckUpdateDue. CheckUpdateDue
 * stores the server offer in offer_ for RunUpdate. root_ and the platform program-directory
 * override change together in MoveProgramDirectory, so File keeps pointing where the updater
 * looks.
 */
#include "tests/updater/core/updater_fixture.h"

#include "platform/gbk.h"
#include "platform/ini_file.h"
#include "platform/native_path.h"
#include "updater/version_check.h"

#include <sys/stat.h>
#include <zip.h>
#include <QCryptographicHash>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace updater_testing {

std::string BuildZip(const std::string& path, const std::vector<ZipEntry>& entries)
{
    zipFile zip = zipOpen64(path.c_str(), 0);
    EXPECT_NE(zip, nullptr);
    for (const ZipEntry& entry : entries) {
        zip_fileinfo info{};
        const int unixHost = 3;
        // The Unix mode goes in the high 16 bits of the external attributes, so a symlink entry is
        // stored as S_IFLNK|0777 and any other entry as S_IFREG|0644.
        info.external_fa = static_cast<uLong>((entry.symlink ? (S_IFLNK | 0777) : (S_IFREG | 0644))) << 16;
        // Version-made-by (3<<8)|20 marks a Unix host, so readers take the mode bits above. 0x800
        // is general-purpose bit 11, which flags the name as UTF-8, and -MAX_WBITS gives raw
        // deflate data.
        EXPECT_EQ(zipOpenNewFileInZip4_64(zip, entry.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                          Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY,
                                          nullptr, 0, (unixHost << 8) | 20, entry.utf8Flag ? 0x800 : 0, 0),
                  ZIP_OK);
        EXPECT_EQ(zipWriteInFileInZip(zip, entry.bytes.data(), static_cast<unsigned>(entry.bytes.size())), ZIP_OK);
        EXPECT_EQ(zipCloseFileInZip(zip), ZIP_OK);
    }
    EXPECT_EQ(zipClose(zip, nullptr), ZIP_OK);
    // The bytes are read back only after zipClose, so they include the central directory.
    return ReadFile(path);
}

std::string Md5(const std::string& bytes)
{
    return QCryptographicHash::hash(QByteArray::fromStdString(bytes), QCryptographicHash::Md5).toHex().toStdString();
}

std::string ManifestEntry(const std::string& mdir, const std::string& mfile, const std::string& bytes)
{
    // Fields are joined without escaping, so mdir and mfile must already be valid JSON string
    // text. The MD5 is lowercase hex.
    return R"({"mdir":")" + mdir + R"(","mfile":")" + mfile + R"(","mmd5":")" + Md5(bytes) + R"("})";
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    // Creates missing parent folders, so tests can write nested paths such as "inc/config.ini"
    // directly.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

bool Exists(const std::string& path)
{
    return std::filesystem::exists(path);
}

int RecordingView::AppendLogRow(const std::string& info, const std::string& progress)
{
    rows.push_back({info, progress});
    Report("row");
    // The returned index is the handle SetLogRow takes later. An index never returned makes at()
    // throw.
    return static_cast<int>(rows.size()) - 1;
}

void RecordingView::SetLogRow(int row, const std::string& info, const std::string& progress)
{
    rows.at(static_cast<std::size_t>(row)) = {info, progress};
}

UpdaterTest::UpdaterTest() = default;

UpdaterTest::~UpdaterTest() = default;

void UpdaterTest::WriteConfig(const std::string& ver1, const std::string& ver2, const std::string& extra)
{
    // The server line points the updater at the loopback server.
    WriteFile(File("inc/config.ini"),
              "[update]\r\nver1=" + ver1 + "\r\nver2=" + ver2 + "\r\nserver=" + server_.BaseUrl() + "\r\n" + extra);
}

void UpdaterTest::ServeDescription(const std::string& ver1, const std::string& ver2, const std::string& md5,
                                   const std::string& archivePath, const std::string& updatelog)
{
    server_.Serve("/update_ordwell.xml",
                  {200,
                   "<root><ver1>" + ver1 + "</ver1><ver2>" + ver2 + "</ver2><filemd5>" + md5 + "</filemd5><updatelog>" +
                       updatelog + "</updatelog><alifile>" + server_.BaseUrl() + archivePath + "</alifile></root>",
                   {},
                   {}});
}

void UpdaterTest::Publish(const std::vector<ZipEntry>& entries, const std::string& md5Override)
{
    // Built outside the program directory, which may be too small to hold it.
    const std::string built = program_.Path() + "built.zip";
    const std::string bytes = BuildZip(built, entries);
    std::filesystem::remove(built);
    server_.Serve("/a.zip", {200, bytes, {}, {}});
    // Pair 1/92728 must be newer than the installed pair for the check below to pass.
    ServeDescription("1", "92728", md5Override.empty() ? Md5(bytes) : md5Override, "/a.zip");
    CheckUpdateDue();
}

void UpdaterTest::CheckUpdateDue()
{
    const updater::VersionCheckResult check = updater::CheckServerVersion();
    // offer_ is kept before the assertion, so it is set even when the update is not due.
    offer_ = check.offer;
    ASSERT_TRUE(check.updateDue);
}

void UpdaterTest::MoveProgramDirectory(const std::string& folder)
{
    root_ = folder;
    // The platform override takes GBK, while root_ stays UTF-8 for File.
    platform::SetProgramDirectoryOverride(platform::Utf8ToGbk(folder));
}

std::string UpdaterTest::InstalledPair() const
{
    const std::string config = platform::Utf8ToGbk(File("inc/config.ini"));
    return platform::ReadIniText(config, "update", "ver1") + "/" + platform::ReadIniText(config, "update", "ver2");
}

}  // namespace updater_testing
