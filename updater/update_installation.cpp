#include "updater/update_installation.h"

#include "common/file_md5.h"
#include "common/json_value_text.h"
#include "common/paths.h"
#include "common/pending_replacements.h"
#include "common/report_registration.h"
#include "common/version_pair.h"
#include "platform/atomic_file.h"
#include "platform/class_registry.h"
#include "platform/gbk.h"
#include "platform/gbk_case.h"
#include "platform/native_path.h"
#include "platform/process.h"
#include "report/class_ids.h"
#include "updater/updater_http.h"
#include "updater/version_check.h"

#include <fcntl.h>
#include <json-c/json.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unzip.h>
#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <algorithm>
#include <atomic>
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

// The system's executables; the platform has no executable suffix.
constexpr const char* kDeskExecutable = "vellumprint";
constexpr const char* kDeliveredDesk = "main";
constexpr const char* kWorkFolder = "update/";
constexpr const char* kArchiveName = "tmp.zip";
constexpr const char* kUnpackFolder = "update/tmp/";
constexpr const char* kManifestName = "update.json";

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
    return platform::ProcessExecutablePath(static_cast<int>(getpid()));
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

// --- Unpacking ---

struct ZipCloser {
    void operator()(void* zip) const { unzClose(zip); }
};

// The entry's name as a relative "/" path (UTF-8), or "" when it is unsafe: absolute,
// with a drive, an empty, "." or ".." segment.
std::string SafeEntryName(const std::string& raw, bool utf8)
{
    std::string name = utf8 ? raw : platform::GbkToUtf8(raw);
    std::replace(name.begin(), name.end(), '\\', '/');
    const bool folder = !name.empty() && name.back() == '/';
    if (folder) {
        name.pop_back();
    }
    if (name.empty() || name.front() == '/' || name.find(':') != std::string::npos ||
        name.find('\0') != std::string::npos) {
        return "";
    }
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string::npos) {
            end = name.size();
        }
        const std::string segment = name.substr(start, end - start);
        if (segment.empty() || segment == "." || segment == "..") {
            return "";
        }
        start = end + 1;
    }
    return folder ? name + "/" : name;
}

bool WriteAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = write(fd, data, size);
        if (written < 0) {
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// Unpacks the archive into folder (which it creates empty). Regular files and folders
// only; an entry that is a link or whose name would leave the folder refuses the
// whole archive. percent reports the bytes written so far.
bool UnpackArchive(const fs::path& archive, const fs::path& folder, const std::function<void(int)>& percent)
{
    std::error_code error;
    fs::remove_all(folder, error);
    if (!fs::create_directories(folder, error)) {
        return false;
    }
    std::unique_ptr<void, ZipCloser> zip(unzOpen64(archive.c_str()));
    if (!zip) {
        return false;
    }
    struct Entry {
        std::string name;
        int mode;
        unsigned long long size;
    };
    std::vector<Entry> entries;
    unsigned long long total = 0;
    for (int at = unzGoToFirstFile(zip.get()); at == UNZ_OK; at = unzGoToNextFile(zip.get())) {
        unz_file_info64 info{};
        char raw[4096];
        if (unzGetCurrentFileInfo64(zip.get(), &info, raw, sizeof raw, nullptr, 0, nullptr, 0) != UNZ_OK ||
            info.size_filename >= sizeof raw) {
            return false;
        }
        const bool unixHost = (info.version >> 8) == 3;
        const unsigned long unixMode = info.external_fa >> 16;
        if (unixHost && S_ISLNK(unixMode)) {
            return false;
        }
        const std::string name = SafeEntryName(std::string(raw, info.size_filename), (info.flag & 0x800) != 0);
        if (name.empty()) {
            return false;
        }
        const int mode = unixHost && (unixMode & 0777) != 0 ? static_cast<int>(unixMode & 0755) : 0644;
        entries.push_back({name, mode, info.uncompressed_size});
        total += info.uncompressed_size;
    }
    unsigned long long written = 0;
    int shown = -1;
    int index = 0;
    std::vector<char> buffer(64 * 1024);
    for (int at = unzGoToFirstFile(zip.get()); at == UNZ_OK; at = unzGoToNextFile(zip.get()), ++index) {
        const Entry& entry = entries[static_cast<std::size_t>(index)];
        const fs::path target = folder / fs::path(entry.name);
        if (entry.name.back() == '/') {
            fs::create_directories(target, error);
            continue;
        }
        fs::create_directories(target.parent_path(), error);
        // A fresh file in the emptied folder: never an existing file or a link.
        const int fd = open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, entry.mode);
        if (fd < 0) {
            return false;
        }
        bool ok = unzOpenCurrentFile(zip.get()) == UNZ_OK;
        while (ok) {
            const int read = unzReadCurrentFile(zip.get(), buffer.data(), static_cast<unsigned>(buffer.size()));
            if (read <= 0) {
                ok = read == 0;
                break;
            }
            ok = WriteAll(fd, buffer.data(), static_cast<std::size_t>(read));
            written += static_cast<unsigned long long>(read);
            const int now = total == 0 ? 100 : static_cast<int>(std::min(written * 100 / total, 100ULL));
            if (now != shown && percent) {
                shown = now;
                percent(now);
            }
        }
        // unzCloseCurrentFile checks the entry's CRC.
        ok = unzCloseCurrentFile(zip.get()) == UNZ_OK && ok;
        ok = close(fd) == 0 && ok;
        if (!ok) {
            return false;
        }
    }
    if (percent && shown != 100) {
        percent(100);
    }
    return true;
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
    return common::ProgramDirectory() + kUnpackFolder + relative;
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

// Downloads on a worker while the calling thread keeps processing events (when it is
// the application's thread); progress arrives on the calling thread.
int DownloadArchive(const std::string& url, UpdateView& view)
{
    const std::string folder = common::ProgramDirectory() + kWorkFolder;
    const QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr || QThread::currentThread() != app->thread()) {
        return HttpDownloadToFile(url, folder, kArchiveName, [&view](int total, int received, int, int) {
            view.OnDownloadProgress(total, received);
        });
    }
    QEventLoop loop;
    std::atomic<int> result = -1;
    std::thread worker([&] {
        result = HttpDownloadToFile(url, folder, kArchiveName, [&loop, &view](int total, int received, int, int) {
            QMetaObject::invokeMethod(
                &loop, [&view, total, received] { view.OnDownloadProgress(total, received); }, Qt::QueuedConnection);
        });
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

// Installs one manifest entry: replaced now, or recorded for the next start. Returns
// the status text of its row, or "" when it could not be done. A report library is
// unregistered only when its file is about to be replaced and registered again right
// after, so no interruption leaves the classes of untouched libraries unregistered.
std::string InstallEntry(const ManifestEntry& entry, const std::string& relative, bool& rebootNeeded)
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
    std::error_code error;
    fs::create_directories(platform::FsPath(target).parent_path(), error);
    std::string status;
    const int result = InstallUpdateFile(entry.mdir, entry.mfile, entry.mmd5);
    if (result == kFileReplaced) {
        status = kReplaced;
    } else if (result == kFileIdentical) {
        status = kIdentical;
    } else if (ScheduleReplaceAtReboot(entry.mdir, entry.mfile, entry.mmd5)) {
        status = kScheduled;
        rebootNeeded = true;
    }
    if (replacingLibrary) {
        library->registerIfUnavailable(target);
    }
    return status;
}

// Removes the temporary files that an interrupted earlier run left in the program
// directory (and below): those whose writer no longer runs, or is this process, which
// writes none at this point.
void RemoveLeftoverTemporaryFiles(const std::string& programDirectory)
{
    std::error_code error;
    fs::recursive_directory_iterator walk(platform::FsPath(programDirectory),
                                          fs::directory_options::skip_permission_denied, error);
    for (const fs::recursive_directory_iterator end; !error && walk != end; walk.increment(error)) {
        const std::optional<int> writer = platform::TemporaryFileWriter(walk->path().filename().string());
        std::error_code ignored;
        if (writer && walk->symlink_status(ignored).type() == fs::file_type::regular &&
            (*writer == static_cast<int>(getpid()) || !platform::ProcessRunning(*writer))) {
            fs::remove(walk->path(), ignored);
        }
    }
}

bool SystemFolder(const fs::path& folder)
{
    static const char* const kFolders[] = {"/",         "/bin",           "/sbin",           "/usr", "/usr/bin",
                                           "/usr/sbin", "/usr/local/bin", "/usr/local/sbin", "/lib", "/usr/lib"};
    const std::string text = folder.string();
    return std::any_of(std::begin(kFolders), std::end(kFolders), [&](const char* system) { return text == system; });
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
    const int self = static_cast<int>(getpid());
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
    if (SystemFolder(CanonicalFolder(programDirectory))) {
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
    if (relative.empty()) {
        return kFileNotReplaced;
    }
    const std::string target = InstalledPath(relative);
    if (Md5Matches(target, mmd5)) {
        return kFileIdentical;
    }
    if (!NewFileVerified(relative, mmd5)) {
        return kFileNotReplaced;
    }
    const fs::path source = platform::FsPath(NewFilePath(relative));
    const fs::path installed = platform::FsPath(target);
    std::error_code error;
    const bool existed = fs::exists(fs::symlink_status(installed, error));
    const auto bytes = platform::ReadWholeFile(source);
    if (!bytes || !platform::ReplaceFileAtomically(installed, *bytes)) {
        return kFileNotReplaced;
    }
    if (!existed) {
        fs::permissions(installed, fs::status(source, error).permissions(), error);
    }
    return kFileReplaced;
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

UpdateOutcome RunUpdate(UpdateView& view)
{
    const std::string programDirectory = common::ProgramDirectory();
    EndProgramsOfInstallation(programDirectory, common::FileNameOfPath(OwnExecutablePath()));
    RemoveLeftoverTemporaryFiles(programDirectory);

    // An update server reached over https must not hand out an archive over plain http.
    const std::string url = Trimmed(common::UpdateDescriptionValue(UpdateXmlText, "alifile"));
    const bool secureServer = GbkAsciiLower(common::UpdateDescriptionUrl()).rfind("https://", 0) == 0;
    const bool urlAllowed = !secureServer || GbkAsciiLower(url).rfind("https://", 0) == 0;

    std::error_code error;
    fs::create_directories(platform::FsPath(programDirectory + kWorkFolder), error);
    const std::string archive = programDirectory + kWorkFolder + kArchiveName;
    fs::remove(platform::FsPath(archive), error);
    // A refused download fails even when the bytes it kept have the right MD5.
    const bool downloaded = urlAllowed && DownloadArchive(url, view) == 0;
    const std::string md5 = FileMd5(archive);
    if (!downloaded || md5.empty() || md5 != GbkAsciiLower(ServerFileMd5)) {
        view.AppendLogRow(kDownloadFailed);
        ProcessPendingEvents();
        return UpdateOutcome::DownloadFailed;
    }
    view.AppendLogRow(kDownloadOk);
    ProcessPendingEvents();

    // The archive is unpacked and its manifest checked whole before anything installed
    // changes: unsafe names, a manifest that is not an array, and new files that are
    // missing or differ from their MD5 all stop here.
    std::vector<ManifestEntry> entries;
    const std::string manifest = programDirectory + kUnpackFolder + kManifestName;
    const bool unpacked = UnpackArchive(platform::FsPath(archive), platform::FsPath(programDirectory + kUnpackFolder),
                                        [&view](int percent) { view.OnUnzipProgress(percent); });
    std::optional<std::string> manifestText;
    if (unpacked) {
        manifestText = platform::ReadWholeFile(platform::FsPath(manifest));
    }
    bool valid = manifestText && ParseManifest(*manifestText, entries);
    for (const ManifestEntry& entry : entries) {
        const std::string relative = ManifestRelativePath(entry.mdir, entry.mfile);
        valid = valid && !relative.empty() &&
                (NamesOwnExecutable(InstalledPath(relative)) || NewFileVerified(relative, entry.mmd5));
    }
    if (!valid) {
        view.AppendLogRow(kArchiveInvalid);
        return UpdateOutcome::ArchiveInvalid;
    }

    bool rebootNeeded = false;
    bool failed = false;
    const int count = static_cast<int>(entries.size());
    for (int i = 0; i < count; ++i) {
        const ManifestEntry& entry = entries[static_cast<std::size_t>(i)];
        const std::string relative = ManifestRelativePath(entry.mdir, entry.mfile);
        if (!NamesOwnExecutable(InstalledPath(relative))) {
            const int row = view.AppendLogRow("");
            const std::string status = InstallEntry(entry, relative, rebootNeeded);
            view.SetLogRow(row, entry.mfile, status.empty() ? kFailed : status);
            failed = status.empty() || failed;
        }
        view.OnInstallProgress(i + 1, count);
    }

    // The version is recorded last and only when everything is in place (or waits for
    // the next start), so an incomplete update is offered again.
    failed = !RenameMainProgram() || failed;
    if (failed) {
        view.AppendLogRow(kArchiveInvalid);
        return UpdateOutcome::FilesFailed;
    }
    common::WriteInstalledVersionPair(
        {std::to_string(common::VersionCounter(ServerVer1)), std::to_string(common::VersionCounter(ServerVer2))});
    if (rebootNeeded && view.AskReboot()) {
        common::EndWindowsSession(2, true);
        return UpdateOutcome::RebootRequested;
    }
    view.ShowUpdateDone();
    return UpdateOutcome::Done;
}

}  // namespace updater
