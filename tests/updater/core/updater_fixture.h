#pragma once
// A temporary program directory with "inc\config.ini", a loopback server, archives
// built on the spot, and a view that records what the update shows.

#include "tests/support/local_http_server.h"
#include "tests/support/temp_program_directory.h"
#include "updater/update_installation.h"

#include <gtest/gtest.h>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace updater_testing {

struct ZipEntry {
    std::string name;  // as stored (raw bytes)
    std::string bytes;
    bool utf8Flag = false;
    bool symlink = false;
};

// Writes a ZIP archive (deflated entries) and returns its bytes.
std::string BuildZip(const std::string& path, const std::vector<ZipEntry>& entries);

std::string Md5(const std::string& bytes);
// One element of update.json naming the file mdir + mfile with these new bytes (mdir
// as written inside the JSON text, e.g. "inc\\\\").
std::string ManifestEntry(const std::string& mdir, const std::string& mfile, const std::string& bytes);
void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);
bool Exists(const std::string& path);

class RecordingView : public updater::UpdateView {
public:
    struct Row {
        std::string info;
        std::string progress;
    };
    int AppendLogRow(const std::string& info, const std::string& progress) override;
    void SetLogRow(int row, const std::string& info, const std::string& progress) override;
    void OnDownloadProgress(int total, int received) override
    {
        downloads.push_back({total, received});
        Report("download");
    }
    void OnUnzipProgress(int percent) override
    {
        unzips.push_back(percent);
        Report("unzip");
    }
    void OnInstallProgress(int item, int count) override
    {
        installs.push_back({item, count});
        Report("install");
    }
    bool AskReboot() override
    {
        ++rebootQuestions;
        return rebootAnswer;
    }
    void ShowUpdateDone() override { ++doneBoxes; }
    const std::atomic<bool>* CancelRequest() override { return cancel.get(); }
    void OnInstallStarting() override { ++installStarts; }

    std::vector<Row> rows;
    std::vector<std::pair<int, int>> downloads;
    std::vector<int> unzips;
    std::vector<std::pair<int, int>> installs;
    int rebootQuestions = 0;
    bool rebootAnswer = false;
    int doneBoxes = 0;
    int installStarts = 0;
    // Runs at each report ("row", "download", "unzip", "install"), e.g. to set cancel.
    std::function<void(const std::string& report)> onReport;
    std::shared_ptr<std::atomic<bool>> cancel = std::make_shared<std::atomic<bool>>(false);

private:
    void Report(const std::string& report)
    {
        if (onReport) {
            onReport(report);
        }
    }
};

class UpdaterTest : public ::testing::Test {
protected:
    UpdaterTest();
    ~UpdaterTest() override;

    // Path of a file of the program directory (UTF-8; "/" separated).
    std::string File(const std::string& relative) const { return root_ + relative; }
    // Writes "inc/config.ini" (GBK, CR LF) with [update] ver1, ver2, server and the
    // extra lines given.
    void WriteConfig(const std::string& ver1, const std::string& ver2, const std::string& extra = "");
    // Serves the description for the given pair, archive MD5 and archive URL path.
    void ServeDescription(const std::string& ver1, const std::string& ver2, const std::string& md5,
                          const std::string& archivePath, const std::string& updatelog = "");
    // Serves an archive of these entries and a description pointing at it (pair
    // 1/92728, with the archive's MD5 unless md5Override is given), and checks that the
    // update is due against the installed pair; offer_ is what the check found.
    void Publish(const std::vector<ZipEntry>& entries, const std::string& md5Override = "");
    // Runs the version check, keeps what it found in offer_, and checks that the update
    // is due.
    void CheckUpdateDue();
    // The installed pair "ver1/ver2" of inc/config.ini.
    std::string InstalledPair() const;
    // The update's working folder "update" is gone (no download, no unpacked files).
    bool NoUpdateWorkFiles() const { return !Exists(File("update")); }
    // From now on the program directory is this folder (UTF-8, ending in "/").
    void MoveProgramDirectory(const std::string& folder);

    testing_support::TempProgramDirectory program_{false};
    std::string root_ = program_.Path();
    testing_support::LocalHttpServer server_;
    // What the last check found on the server, for RunUpdate.
    updater::ServerOffer offer_;
};

}  // namespace updater_testing
