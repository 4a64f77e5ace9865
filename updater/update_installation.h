#pragma once
// Installing an update: ends the other programs of the installation, downloads the
// archive named by the update description, checks its MD5, unpacks it, replaces the
// files its manifest "update.json" lists (each checked against its MD5 first), puts
// the delivered desk "main" in place and records the server's version pair.
//
// Every path the manifest names stays inside the program directory; an archive or a
// manifest that names anything else is refused as a whole. Until the first installed
// file changes the user can end the run, and nothing changes. The version pair is
// written only when every file was installed (or scheduled for the next start), and
// the new desk is put in place after it, last. The download and the unpacked files are
// removed when the run ends (the unpacked ones stay while files wait for the next
// start).

#include "updater/version_check.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace updater {

// What RunUpdate shows; implemented by the window (and by tests). All calls come on
// the thread that runs RunUpdate. Texts GBK.
class UpdateView {
public:
    virtual ~UpdateView() = default;
    // Appends a row with its two columns ("信息", "进度"), scrolls it into view and
    // returns its index.
    virtual int AppendLogRow(const std::string& info, const std::string& progress = "") = 0;
    // Sets both columns of a row appended before; scrolls it into view.
    virtual void SetLogRow(int row, const std::string& info, const std::string& progress) = 0;
    // Progress of the three phases (the bars' mapping is the window's).
    virtual void OnDownloadProgress(int total, int received) = 0;
    virtual void OnUnzipProgress(int percent) = 0;
    virtual void OnInstallProgress(int item, int count) = 0;
    // Yes/No box "文件更新冲突"; true for Yes.
    virtual bool AskReboot() = 0;
    // OK box "所有升级文件已保持最新。" titled "更新完成！"; the window then closes.
    virtual void ShowUpdateDone() = 0;
    // Set when the user asks to end the run; RunUpdate ends at its next step as long as
    // no installed file has changed. Nothing: the run cannot be ended.
    virtual const std::atomic<bool>* CancelRequest() { return nullptr; }
    // Called once right before the first installed file changes: from here on the run
    // cannot be ended.
    virtual void OnInstallStarting() {}
};

enum class UpdateOutcome {
    Cancelled,        // the user ended the run before anything was installed
    NotWritable,      // row "程序目录无法写入，升级未完成！"
    DownloadFailed,   // row "阿里云服务器文件下载失败..." (step 5)
    NoSpace,          // row "磁盘空间不足，升级未完成！"
    ArchiveInvalid,   // row "升级文件错误..." (no or invalid manifest, unsafe names, too large)
    FilesFailed,      // some files, or the version pair, could not be written; version kept
    RebootRequested,  // files wait for the next start; the user chose to reboot
    Done,             // the done box was shown
};

// Free bytes for an unprivileged writer in the folder (a GBK path); nothing when the
// file system cannot tell.
std::optional<unsigned long long> FreeSpace(const std::string& folder);

// What an update may take.
struct UpdateLimits {
    // The unpacked files of an archive together, at most; a larger archive is refused.
    unsigned long long maxUnpackedBytes = 1ULL << 30;
    // A download slower than this over a whole window fails.
    long minBytesPerSecond = 1024;
    std::chrono::seconds stallWindow{60};
    // Asked for the program directory's free space before unpacking: the unpacked
    // files, as much again for their installation, and 1 MiB for the settings must fit.
    std::function<std::optional<unsigned long long>(const std::string& folder)> freeSpace = FreeSpace;
};

// The whole update of what the server offers (as the version check found it), on the
// calling thread (the application's thread: the download runs on a worker while events
// keep being processed; progress arrives on the calling thread).
UpdateOutcome RunUpdate(const ServerOffer& offer, UpdateView& view, const UpdateLimits& limits = {});

// --- Steps, exposed for tests and for the window ---

// Processes whose executable lies in directory (a prefix match on the canonical
// paths; with subdirectories, also below it), except this process.
struct ListedProcess {
    int id = 0;
    std::string executablePath;
};
int ListProcessesInDirectory(std::vector<ListedProcess>& list, const std::string& directory,
                             bool includeSubdirectories);
// Ends the processes of the program directory whose executable file name differs
// from the updater's own. Refuses a directory that is "/" or a system folder.
void EndProgramsOfInstallation(const std::string& programDirectory, const std::string& ownExecutableName);

// One entry of the manifest (texts GBK).
struct ManifestEntry {
    std::string mdir;
    std::string mfile;
    std::string mmd5;
};
// The manifest's entries; false when the text is not a JSON array.
bool ParseManifest(const std::string& gbkText, std::vector<ManifestEntry>& entries);

// Checks a manifest entry: mfile a plain name, mdir empty or relative folders ending
// in "\" (or "/") without ".", "..", drive or absolute parts. The native relative path
// (mdir + mfile, "/"-separated) or "" when refused.
std::string ManifestRelativePath(const std::string& mdir, const std::string& mfile);

// Results of InstallUpdateFile.
constexpr int kFileReplaced = 1;
constexpr int kFileIdentical = 3;
constexpr int kFileNotReplaced = 0;
// The file programDirectory + relativePath replaced by update/tmp/ + relativePath,
// atomically, keeping its permissions; 3 when the installed file already has mmd5.
// The new file must exist and have mmd5 (else 0 and nothing is touched: the caller
// has checked this before).
int InstallUpdateFile(const std::string& mdir, const std::string& mfile, const std::string& mmd5);
// Records the replacement for the next start of a program of the directory; false
// when it cannot be recorded.
bool ScheduleReplaceAtReboot(const std::string& mdir, const std::string& mfile, const std::string& mmd5);
// Puts "main" (the delivered desk) in the desk's place, atomically; with no "main",
// the desk stays as it is. False when main exists but cannot be moved.
bool RenameMainProgram();

// Lower-case hexadecimal MD5 of a file's bytes; "" when it cannot be read.
std::string FileMd5(const std::string& gbkPath);

}  // namespace updater
