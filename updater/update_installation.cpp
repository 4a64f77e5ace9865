#include "updater/update_installation.h"

#include "common/file_md5.h"
#include "common/json_value_text.h"
#include "common/paths.h"
#include "common/pending_replacements.h"
#include "common/report_registration.h"
#include "common/update_work_files.h"
#include "common/version_pair.h"
#include "platform/atomic_file.h"
#include "platform/class_registry.h"
#include "platform/gbk.h"
#include "platform/gbk_case.h"
#include "platform/native_path.h"
#include "platform/process.h"
#include "report/class_ids.h"
#include "updater/update_archive.h"
#include "updater/updater_http.h"

#include <json-c/json.h>
#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <memory>
#include <optional>
#include <thread>

namespace updater {

namespace {

namespace fs = std::filesystem;
using platform::GbkAsciiLower;

// GBK texts.
const char kDownloadFailed[] =  // 阿里云服务器文件下载失败，请打开网站主页下载！
    "\xB0\xA2\xC0\xEF\xD4\xC6\xB7\xFE\xCE\xF1\xC6\xF7\xCE\xC4\xBC\xFE\xCF\xC2\xD4\xD8\xCA\xA7\xB0\xDC\xA3\xAC"
    "\xC7\xEB\xB4\xF2\xBF\xAA\xCD\xF8\xD5\xBE\xD6\xF7\xD2\xB3\xCF\xC2\xD4\xD8\xA3\xA1";
const char kDownloadOk[] =  // 阿里云服务器文件下载成功！
    "\xB0\xA2\xC0\xEF\xD4\xC6\xB7\xFE\xCE\xF1\xC6\xF7\xCE\xC4\xBC\xFE\xCF\xC2\xD4\xD8\xB3\xC9\xB9\xA6\xA3\xA1";
const char kArchiveInvalid[] =  // 升级文件错误，请稍后再试 或者 从网站下载最新安装包！
    "\xC9\xFD\xBC\xB6\xCE\xC4\xBC\xFE\xB4\xED\xCE\xF3\xA3\xAC\xC7\xEB\xC9\xD4\xBA\xF3\xD4\xD9\xCA\xD4 "
    "\xBB\xF2\xD5\xDF \xB4\xD3\xCD\xF8\xD5\xBE\xCF\xC2\xD4\xD8\xD7\xEE\xD0\xC2\xB0\xB2\xD7\xB0\xB0\xFC\xA3\xA1";
const char kReplaced[] = "\xB8\xFC\xD0\xC2\xB3\xC9\xB9\xA6\xA3\xA1";  // 更新成功！
const char kIdentical[] =                                             // 文件相同，无需更新！
    "\xCE\xC4\xBC\xFE\xCF\xE0\xCD\xAC\xA3\xAC\xCE\xDE\xD0\xE8\xB8\xFC\xD0\xC2\xA3\xA1";
const char kScheduled[] =  // 需要重启更新文件！
    "\xD0\xE8\xD2\xAA\xD6\xD8\xC6\xF4\xB8\xFC\xD0\xC2\xCE\xC4\xBC\xFE\xA3\xA1";
const char kFailed[] = "\xB8\xFC\xD0\xC2\xCA\xA7\xB0\xDC\xA3\xA1";  // 更新失败！
const char kNoSpace[] =                                             // 磁盘空间不足，升级未完成！
    "\xB4\xC5\xC5\xCC\xBF\xD5\xBC\xE4\xB2\xBB\xD7\xE3\xA3\xAC\xC9\xFD\xBC\xB6\xCE\xB4\xCD\xEA\xB3\xC9\xA3\xA1";
const char kNotWritable[] =  // 程序目录无法写入，升级未完成！
    "\xB3\xCC\xD0\xF2\xC4\xBF\xC2\xBC\xCE\xDE\xB7\xA8\xD0\xB4\xC8\xEB\xA3\xAC\xC9\xFD\xBC\xB6\xCE\xB4\xCD\xEA"
    "\xB3\xC9\xA3\xA1";

// The system's executables; the platform has no executable suffix.
constexpr const char* kDeskExecutable = "vellumprint";
constexpr const char* kDeliveredDesk = "main";
constexpr const char* kManifestName = "update.json";
// Room for the settings and the registry store beside an update's files.
constexpr unsigned long long kSpaceMargin = 1024 * 1024;

std::string Trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    return first == std::string::npos ? "" : text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

void ProcessPendingEvents()
{
    if (QCoreApplication::instance() != nullptr) {
        QCoreApplication::processEvents();
    }
}

std::string OwnExecutablePath()
{
    return platform::ProcessExecutablePath(platform::CurrentProcessId());
}

// The segments of a GBK path written with "\" or "/"; a trail byte of a double-byte
// character is never taken for a separator.
std::vector<std::string> PathSegments(const std::string& path)
{
    std::vector<std::string> segments(1);
    for (std::size_t i = 0; i < path.size(); ++i) {
        const auto byte = static_cast<unsigned char>(path[i]);
        if (byte >= 0x81 && byte <= 0xFE && i + 1 < path.size()) {
            segments.back() += path.substr(i, 2);
            ++i;
        } else if (byte == '\\' || byte == '/') {
            segments.emplace_back();
        } else {
            segments.back() += path[i];
        }
    }
    return segments;
}

bool PlainName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find(':') == std::string::npos &&
           name.find('\0') == std::string::npos && PathSegments(name).size() == 1;
}

// --- Manifest ---

struct JsonPut {
    void operator()(json_object* object) const { json_object_put(object); }
};

}  // namespace

bool ParseManifest(const std::string& gbkText, std::vector<ManifestEntry>& entries)
{
    // Converted first: GBK trail bytes include "\", which JSON would take as escapes.
    std::unique_ptr<json_object, JsonPut> root(json_tokener_parse(platform::GbkToUtf8(gbkText).c_str()));
    if (!root || !json_object_is_type(root.get(), json_type_array)) {
        return false;
    }
    const auto member = [](json_object* element, const char* name) {
        json_object* value = nullptr;
        if (!json_object_is_type(element, json_type_object) || !json_object_object_get_ex(element, name, &value)) {
            value = nullptr;
        }
        return platform::Utf8ToGbk(common::JsonValueText(value));
    };
    const std::size_t count = json_object_array_length(root.get());
    for (std::size_t i = 0; i < count; ++i) {
        json_object* element = json_object_array_get_idx(root.get(), i);
        entries.push_back({member(element, "mdir"), member(element, "mfile"), member(element, "mmd5")});
    }
    return true;
}

namespace {

// --- Files ---

std::string InstalledPath(const std::string& relative)
{
    return common::ProgramDirectory() + relative;
}

std::string NewFilePath(const std::string& relative)
{
    return common::ProgramDirectory() + common::kUpdateUnpackFolder + relative;
}

// The file's MD5 is the listed one (in any case); a missing or unreadable file's never is.
bool Md5Matches(const std::string& path, const std::string& mmd5)
{
    const std::string md5 = FileMd5(path);
    return !md5.empty() && md5 == GbkAsciiLower(mmd5);
}

bool NewFileVerified(const std::string& relative, const std::string& mmd5)
{
    return Md5Matches(NewFilePath(relative), mmd5);
}

bool SameFile(const std::string& a, const std::string& b)
{
    std::error_code error;
    return fs::equivalent(platform::FsPath(a), platform::FsPath(b), error);
}

// The entry names the updater itself: compared in lower case, and by identity.
bool NamesOwnExecutable(const std::string& target)
{
    const std::string own = OwnExecutablePath();
    const std::string ownInFolder = common::ProgramDirectory() + common::FileNameOfPath(own);
    return platform::GbkEqualsIgnoreAsciiCase(target, own) || platform::GbkEqualsIgnoreAsciiCase(target, ownInFolder) ||
           SameFile(target, own);
}

// How a step of the update failed.
enum class Failure { None, NoSpace, NotWritable, Other };

// The failure of a file operation that ended with errno error.
Failure FileFailure(int error)
{
    switch (error) {
        case 0:
            return Failure::None;
        case ENOSPC:
        case EDQUOT:
            return Failure::NoSpace;
        case EROFS:
        case EACCES:
        case EPERM:
            return Failure::NotWritable;
        default:
            return Failure::Other;
    }
}

// Downloads on a worker while the calling thread keeps processing events (when it is
// the application's thread); progress arrives on the calling thread. options.fileError
// tells whether the file was the cause of a failure.
int DownloadArchive(const std::string& url, UpdateView& view, const DownloadOptions& options)
{
    const std::string folder = common::ProgramDirectory() + common::kUpdateWorkFolder;
    const QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr || QThread::currentThread() != app->thread()) {
        return HttpDownloadToFile(
            url, folder, common::kUpdateArchiveName,
            [&view](int total, int received, int, int) { view.OnDownloadProgress(total, received); }, 0, false, "",
            options);
    }
    QEventLoop loop;
    std::atomic<int> result = -1;
    std::thread worker([&] {
        result = HttpDownloadToFile(
            url, folder, common::kUpdateArchiveName,
            [&loop, &view](int total, int received, int, int) {
                QMetaObject::invokeMethod(
                    &loop, [&view, total, received] { view.OnDownloadProgress(total, received); },
                    Qt::QueuedConnection);
            },
            0, false, "", options);
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    worker.join();
    // Progress posted after the quit.
    QCoreApplication::sendPostedEvents(&loop);
    return result;
}

// A report library of the program directory: its class, and its registration.
struct ReportLibrary {
    const char* stem;
    bool (*available)();
    bool (*registerIfUnavailable)(const std::string& libraryPath);
};

const ReportLibrary kReportLibraries[] = {
    {report::kEngineLibraryStem, common::ReportEngineAvailable, common::RegisterReportEngine},
    {report::kDesignerLibraryStem, common::ReportDesignerAvailable, common::RegisterReportDesigner},
};

// The report library installed at relative (a path of the program directory), or
// nullptr.
const ReportLibrary* ReportLibraryAt(const std::string& relative)
{
    for (const ReportLibrary& library : kReportLibraries) {
        if (relative == std::string(library.stem) + platform::kLibrarySuffix) {
            return &library;
        }
    }
    return nullptr;
}

// The file programDirectory + relative replaced by its unpacked new version (see
// InstallUpdateFile); error receives the errno of a failed replacement, else 0.
int ReplaceInstalledFile(const std::string& relative, const std::string& mmd5, int& error)
{
    error = 0;
    const std::string target = InstalledPath(relative);
    if (Md5Matches(target, mmd5)) {
        return kFileIdentical;
    }
    if (!NewFileVerified(relative, mmd5)) {
        return kFileNotReplaced;
    }
    const fs::path source = platform::FsPath(NewFilePath(relative));
    const fs::path installed = platform::FsPath(target);
    std::error_code failed;
    const bool existed = fs::exists(fs::symlink_status(installed, failed));
    const auto bytes = platform::ReadWholeFile(source);
    if (!bytes) {
        return kFileNotReplaced;
    }
    if (!platform::ReplaceFileAtomically(installed, *bytes)) {
        error = errno;
        return kFileNotReplaced;
    }
    if (!existed) {
        fs::permissions(installed, fs::status(source, failed).permissions(), failed);
    }
    return kFileReplaced;
}

struct EntryResult {
    std::string status;  // the text of its row; "" when it could not be done
    Failure failure = Failure::None;
};

// Installs one manifest entry: replaced now, or recorded for the next start; not on a
// full disk, which ends the update. A report library is unregistered only when its
// file is about to be replaced and registered again right after, so no interruption
// leaves the classes of untouched libraries unregistered.
EntryResult InstallEntry(const ManifestEntry& entry, const std::string& relative, bool& scheduled)
{
    const std::string target = InstalledPath(relative);
    const ReportLibrary* library = ReportLibraryAt(relative);
    const bool replacingLibrary = library != nullptr && !Md5Matches(target, entry.mmd5);
    if (replacingLibrary && library->available()) {
        // The unregistration's own result is not examined.
        int result = 0;
        std::string error;
        common::RunComServerExport(target, platform::kUnregisterServerExport, result, error);
    }
    std::error_code failed;
    fs::create_directories(platform::FsPath(target).parent_path(), failed);
    EntryResult done;
    int error = 0;
    const int result = ReplaceInstalledFile(relative, entry.mmd5, error);
    if (result == kFileReplaced) {
        done.status = kReplaced;
    } else if (result == kFileIdentical) {
        done.status = kIdentical;
    } else if (FileFailure(error) == Failure::NoSpace || FileFailure(failed.value()) == Failure::NoSpace) {
        done.failure = Failure::NoSpace;
    } else if (ScheduleReplaceAtReboot(entry.mdir, entry.mfile, entry.mmd5)) {
        done.status = kScheduled;
        scheduled = true;
    }
    if (replacingLibrary) {
        library->registerIfUnavailable(target);
    }
    return done;
}

fs::path CanonicalFolder(const std::string& gbkFolder)
{
    std::error_code error;
    fs::path folder = fs::weakly_canonical(platform::FsPath(gbkFolder), error);
    if (error) {
        return {};
    }
    std::string text = folder.string();
    while (text.size() > 1 && text.back() == '/') {
        text.pop_back();
    }
    return text;
}

}  // namespace

std::string FileMd5(const std::string& gbkPath)
{
    return common::FileMd5Hex(gbkPath);
}

int ListProcessesInDirectory(std::vector<ListedProcess>& list, const std::string& directory, bool includeSubdirectories)
{
    list.clear();
    const fs::path folder = CanonicalFolder(directory);
    if (folder.empty()) {
        return 0;
    }
    const int self = platform::CurrentProcessId();
    for (const platform::ProcessRecord& process : platform::ListProcesses()) {
        if (process.id == self || process.executablePath.empty()) {
            continue;
        }
        std::error_code error;
        const fs::path executable = fs::weakly_canonical(platform::FsPath(process.executablePath), error);
        if (error) {
            continue;
        }
        const fs::path parent = executable.parent_path();
        const std::string prefix = folder.string() == "/" ? "/" : folder.string() + "/";
        const bool inside = includeSubdirectories ? (parent.string() + "/").rfind(prefix, 0) == 0 : parent == folder;
        if (inside) {
            list.push_back({process.id, process.executablePath});
        }
    }
    return static_cast<int>(list.size());
}

void EndProgramsOfInstallation(const std::string& programDirectory, const std::string& ownExecutableName)
{
    if (platform::IsSystemFolder(CanonicalFolder(programDirectory))) {
        return;  // a shared folder: its programs are not the installation's
    }
    std::vector<ListedProcess> processes;
    ListProcessesInDirectory(processes, programDirectory, true);
    for (const ListedProcess& process : processes) {
        if (!platform::GbkEqualsIgnoreAsciiCase(common::FileNameOfPath(process.executablePath), ownExecutableName)) {
            platform::TerminateProcess(process.id);
        }
    }
}

std::string ManifestRelativePath(const std::string& mdir, const std::string& mfile)
{
    if (!PlainName(mfile)) {
        return "";
    }
    std::string relative;
    if (!mdir.empty()) {
        std::vector<std::string> segments = PathSegments(mdir);
        // A folder text ends in its separator; the join is mdir + mfile directly.
        if (!segments.back().empty()) {
            return "";
        }
        segments.pop_back();
        for (const std::string& segment : segments) {
            if (!PlainName(segment)) {
                return "";
            }
            relative += segment + "/";
        }
    }
    return relative + mfile;
}

int InstallUpdateFile(const std::string& mdir, const std::string& mfile, const std::string& mmd5)
{
    const std::string relative = ManifestRelativePath(mdir, mfile);
    int error = 0;
    return relative.empty() ? kFileNotReplaced : ReplaceInstalledFile(relative, mmd5, error);
}

bool ScheduleReplaceAtReboot(const std::string& mdir, const std::string& mfile, const std::string& mmd5)
{
    const std::string relative = ManifestRelativePath(mdir, mfile);
    if (relative.empty()) {
        return false;
    }
    if (Md5Matches(InstalledPath(relative), mmd5)) {
        return true;
    }
    return NewFileVerified(relative, mmd5) &&
           common::SchedulePendingReplacement(NewFilePath(relative), InstalledPath(relative), GbkAsciiLower(mmd5));
}

bool RenameMainProgram()
{
    const fs::path delivered = platform::FsPath(common::ProgramDirectory() + kDeliveredDesk);
    const fs::path desk = platform::FsPath(common::ProgramDirectory() + kDeskExecutable);
    std::error_code error;
    if (!fs::is_regular_file(delivered, error) || !fs::exists(desk, error)) {
        return true;  // nothing delivered, or no desk to replace: the desk stays as it is
    }
    // rename() replaces the desk in one step, so it is never missing; the new desk
    // runs with the old one's permissions.
    fs::permissions(delivered, fs::status(desk, error).permissions(), error);
    fs::rename(delivered, desk, error);
    return !error;
}

std::optional<unsigned long long> FreeSpace(const std::string& folder)
{
    std::error_code error;
    const fs::space_info space = fs::space(platform::FsPath(folder), error);
    if (error || space.available == static_cast<std::uintmax_t>(-1)) {
        return std::nullopt;
    }
    return space.available;
}

namespace {

// One run of RunUpdate: its steps share the view, the limits and what was decided.
class UpdateRun {
public:
    UpdateRun(const ServerOffer& offer, UpdateView& view, const UpdateLimits& limits)
        : offer_(offer),
          view_(view),
          limits_(limits),
          cancel_(view.CancelRequest()),
          folder_(common::ProgramDirectory())
    {
    }
    UpdateRun(const UpdateRun&) = delete;
    UpdateRun& operator=(const UpdateRun&) = delete;

    UpdateOutcome Run();

private:
    bool Cancelled() const { return cancel_ != nullptr && cancel_->load(); }
    // Shows why a step failed and gives the outcome; otherRow and other for a failure of
    // another kind than a full disk or a folder that cannot be written.
    UpdateOutcome Fail(Failure failure, const char* otherRow, UpdateOutcome other);
    UpdateOutcome NoSpaceLeft();
    // Each step: nothing when the update goes on, else how it ended.
    std::optional<UpdateOutcome> Download();
    std::optional<UpdateOutcome> Unpack(std::vector<ManifestEntry>& entries);
    std::optional<UpdateOutcome> Install(const std::vector<ManifestEntry>& entries);

    const ServerOffer& offer_;
    UpdateView& view_;
    const UpdateLimits& limits_;
    const std::atomic<bool>* cancel_;
    const std::string folder_;
    bool scheduled_ = false;
};

UpdateOutcome UpdateRun::NoSpaceLeft()
{
    view_.AppendLogRow(kNoSpace);
    return UpdateOutcome::NoSpace;
}

UpdateOutcome UpdateRun::Fail(Failure failure, const char* otherRow, UpdateOutcome other)
{
    switch (failure) {
        case Failure::NoSpace:
            return NoSpaceLeft();
        case Failure::NotWritable:
            view_.AppendLogRow(kNotWritable);
            return UpdateOutcome::NotWritable;
        default:
            view_.AppendLogRow(otherRow);
            return other;
    }
}

std::optional<UpdateOutcome> UpdateRun::Download()
{
    // An update server reached over https must not hand out an archive over plain http.
    const std::string url = Trimmed(common::UpdateDescriptionValue(offer_.description, "alifile"));
    const bool secureServer = GbkAsciiLower(common::UpdateDescriptionUrl()).rfind("https://", 0) == 0;
    const bool urlAllowed = !secureServer || GbkAsciiLower(url).rfind("https://", 0) == 0;

    std::error_code error;
    fs::create_directories(platform::FsPath(folder_ + common::kUpdateWorkFolder), error);
    if (error) {
        // Whatever else keeps the folder from being made, the program directory is to blame.
        return Fail(FileFailure(error.value()), kNotWritable, UpdateOutcome::NotWritable);
    }
    const std::string archive = folder_ + common::kUpdateWorkFolder + common::kUpdateArchiveName;
    fs::remove(platform::FsPath(archive), error);
    DownloadOptions options;
    options.minBytesPerSecond = limits_.minBytesPerSecond;
    options.stallWindow = limits_.stallWindow;
    options.abandon = cancel_;
    int fileError = 0;
    options.fileError = &fileError;
    // A refused download fails even when the bytes it kept have the right MD5.
    const bool downloaded = urlAllowed && DownloadArchive(url, view_, options) == 0;
    if (Cancelled()) {
        return UpdateOutcome::Cancelled;
    }
    const std::string md5 = FileMd5(archive);
    if (!downloaded || md5.empty() || md5 != GbkAsciiLower(offer_.fileMd5)) {
        const UpdateOutcome outcome = Fail(FileFailure(fileError), kDownloadFailed, UpdateOutcome::DownloadFailed);
        ProcessPendingEvents();
        return outcome;
    }
    view_.AppendLogRow(kDownloadOk);
    ProcessPendingEvents();
    if (Cancelled()) {
        return UpdateOutcome::Cancelled;
    }
    return std::nullopt;
}

// Unpacks the archive and checks its manifest whole before anything installed
// changes: a too large archive, unsafe names, a manifest that is not an array, and new
// files that are missing or differ from their MD5 all stop here, as does a disk
// without room for the files and their installation.
std::optional<UpdateOutcome> UpdateRun::Unpack(std::vector<ManifestEntry>& entries)
{
    const fs::path archive = platform::FsPath(folder_ + common::kUpdateWorkFolder + common::kUpdateArchiveName);
    const std::optional<ArchiveListing> listing = ListArchive(archive);
    if (!listing || listing->unpackedBytes > limits_.maxUnpackedBytes) {
        view_.AppendLogRow(kArchiveInvalid);
        return UpdateOutcome::ArchiveInvalid;
    }
    const std::optional<unsigned long long> room = limits_.freeSpace(folder_ + common::kUpdateWorkFolder);
    if (room && *room < 2 * listing->unpackedBytes + kSpaceMargin) {
        return NoSpaceLeft();
    }
    const UnpackResult unpacked =
        UnpackArchive(archive, *listing, platform::FsPath(folder_ + common::kUpdateUnpackFolder), [this](int percent) {
            view_.OnUnzipProgress(percent);
            ProcessPendingEvents();
            return !Cancelled();
        });
    if (unpacked.status == UnpackResult::Status::Stopped) {
        return UpdateOutcome::Cancelled;
    }
    if (unpacked.status == UnpackResult::Status::FileFailed) {
        return Fail(FileFailure(unpacked.fileError), kArchiveInvalid, UpdateOutcome::ArchiveInvalid);
    }
    // The archive is no longer needed: its room goes to the installation.
    std::error_code error;
    fs::remove(archive, error);
    std::optional<std::string> manifestText;
    if (unpacked.status == UnpackResult::Status::Unpacked) {
        manifestText = platform::ReadWholeFile(platform::FsPath(folder_ + common::kUpdateUnpackFolder + kManifestName));
    }
    bool valid = manifestText && ParseManifest(*manifestText, entries);
    for (const ManifestEntry& entry : entries) {
        const std::string relative = ManifestRelativePath(entry.mdir, entry.mfile);
        valid = valid && !relative.empty() &&
                (NamesOwnExecutable(InstalledPath(relative)) || NewFileVerified(relative, entry.mmd5));
    }
    if (!valid) {
        view_.AppendLogRow(kArchiveInvalid);
        return UpdateOutcome::ArchiveInvalid;
    }
    if (Cancelled()) {
        return UpdateOutcome::Cancelled;
    }
    return std::nullopt;
}

// Installs the entries; the desk's own executable, whatever entry delivers it, goes
// last, after the version pair, and only when everything else is in place, so that an
// interrupted or failed update leaves the old desk, which offers the update again.
std::optional<UpdateOutcome> UpdateRun::Install(const std::vector<ManifestEntry>& entries)
{
    view_.OnInstallStarting();
    bool failed = false;
    const int count = static_cast<int>(entries.size());
    int done = 0;
    std::vector<const ManifestEntry*> desk;
    const auto install = [&](const ManifestEntry& entry) {
        const std::string relative = ManifestRelativePath(entry.mdir, entry.mfile);
        Failure failure = Failure::None;
        if (!NamesOwnExecutable(InstalledPath(relative))) {
            const int row = view_.AppendLogRow("");
            const EntryResult result = InstallEntry(entry, relative, scheduled_);
            view_.SetLogRow(row, entry.mfile, result.status.empty() ? kFailed : result.status);
            failed = result.status.empty() || failed;
            failure = result.failure;
        }
        view_.OnInstallProgress(++done, count);
        return failure;
    };
    for (const ManifestEntry& entry : entries) {
        if (ManifestRelativePath(entry.mdir, entry.mfile) == kDeskExecutable) {
            desk.push_back(&entry);
        } else if (install(entry) == Failure::NoSpace) {
            return NoSpaceLeft();
        }
    }
    if (failed) {
        view_.AppendLogRow(kArchiveInvalid);
        return UpdateOutcome::FilesFailed;
    }
    if (!common::WriteInstalledVersionPair({std::to_string(common::VersionCounter(offer_.version.ver1)),
                                            std::to_string(common::VersionCounter(offer_.version.ver2))})) {
        view_.AppendLogRow(kFailed);
        return UpdateOutcome::FilesFailed;
    }
    for (const ManifestEntry* entry : desk) {
        if (install(*entry) == Failure::NoSpace) {
            return NoSpaceLeft();
        }
    }
    if (!RenameMainProgram() || failed) {
        view_.AppendLogRow(kArchiveInvalid);
        return UpdateOutcome::FilesFailed;
    }
    return std::nullopt;
}

UpdateOutcome UpdateRun::Run()
{
    EndProgramsOfInstallation(folder_, common::FileNameOfPath(OwnExecutablePath()));
    common::RemoveTemporaryFileLeftovers();
    std::vector<ManifestEntry> entries;
    std::optional<UpdateOutcome> ended = Download();
    if (!ended) {
        ended = Unpack(entries);
    }
    if (!ended) {
        ended = Install(entries);
    }
    // However the run ended, the download and the unpacked files go before the last
    // question; unpacked files that replacements waiting for the next start take their
    // contents from stay.
    common::RemoveUpdateWorkFiles(scheduled_);
    if (ended) {
        return *ended;
    }
    if (scheduled_ && view_.AskReboot()) {
        common::EndWindowsSession(2, true);
        return UpdateOutcome::RebootRequested;
    }
    view_.ShowUpdateDone();
    return UpdateOutcome::Done;
}

}  // namespace

UpdateOutcome RunUpdate(const ServerOffer& offer, UpdateView& view, const UpdateLimits& limits)
{
    UpdateRun run(offer, view, limits);
    return run.Run();
}

}  // namespace updater
