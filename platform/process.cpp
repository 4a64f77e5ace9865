/*
 * Starts programs through QProcess (detached, or waited for with the standard channels forwarded),
 * or, when their end must be reported, through posix_spawnp plus a Linux pidfd that a
 * QSocketNotifier watches in the application's event loop. Argument texts arrive in GBK and are
 * converted before they reach the system. Every start goes through the starter held in
 * starterInUse, so a test can swap in a recording double. Process listing, path lookup and
 * signalling read /proc and call kill directly, without the starter.
 */
#include "platform/process.h"

#include "platform/gbk.h"

#include <limits.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QProcess>
#include <QSocketNotifier>
#include <QStringList>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <thread>

namespace platform {
namespace {

Replaceable<ProcessStarter, RealProcessStarter> starterInUse;

// QProcess takes the program apart from its arguments, so index 0 is skipped and the rest are
// converted from GBK.
QStringList ArgumentsAfterProgram(const std::vector<std::string>& arguments)
{
    QStringList list;
    for (size_t i = 1; i < arguments.size(); ++i) {
        list.append(GbkToQString(arguments[i]));
    }
    return list;
}

// Runs the program as a child of this process; its id, or -1 when it could not be run.
pid_t SpawnChild(const std::vector<std::string>& arguments)
{
    std::vector<std::string> utf8;
    for (const std::string& argument : arguments) {
        utf8.push_back(GbkToUtf8(argument));
    }
    std::vector<char*> argv;
    for (std::string& argument : utf8) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    pid_t child = -1;
    // posix_spawnp searches PATH for argv[0] and passes this process's environment; a nonzero
    // result means nothing was started, which is reported as -1.
    return posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) == 0 ? child : -1;
}

StartResult EndedChild(pid_t child)
{
    int status = 0;
    // Called only after the pidfd has signalled the end, so the wait returns at once; a failed
    // wait still counts as started, with exit code -1.
    if (waitpid(child, &status, 0) != child) {
        return {true, -1};
    }
    // A child killed by a signal has no exit status, so it also reports -1.
    return {true, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

}  // namespace

StartResult RealProcessStarter::Start(const std::vector<std::string>& arguments, bool wait)
{
    StartResult result;
    if (arguments.empty() || arguments.front().empty()) {
        return result;
    }
    const QString program = GbkToQString(arguments.front());
    if (!wait) {
        // Started detached (Qt forks twice), so no child is left to reap; the call
        // reports whether the program could be executed.
        result.started = QProcess::startDetached(program, ArgumentsAfterProgram(arguments));
        return result;
    }
    QProcess process;
    // Forwarding lets the program read and write this process's terminal while it is waited for.
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.setInputChannelMode(QProcess::ForwardedInputChannel);
    process.start(program, ArgumentsAfterProgram(arguments));
    // A timeout of -1 waits without limit; when the program cannot start, started stays false.
    if (!process.waitForStarted(-1)) {
        return result;
    }
    result.started = true;
    process.waitForFinished(-1);
    // A crash or signal gives -1 rather than whatever exitCode() holds.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return result;
}

void RealProcessStarter::StartWatched(const std::vector<std::string>& arguments, ProgramEnded ended)
{
    // An empty program name is treated like a spawn failure, so ended is called at once with
    // started false.
    const pid_t child = arguments.empty() || arguments.front().empty() ? -1 : SpawnChild(arguments);
    if (child < 0) {
        ended({});
        return;
    }
    // The process's descriptor becomes readable when it ends, which the event loop
    // sees without polling.
    const int descriptor = static_cast<int>(syscall(SYS_pidfd_open, child, 0));
    // The syscall is made directly; where the kernel lacks pidfd_open it fails and the reaping
    // fallback below applies.
    QCoreApplication* application = QCoreApplication::instance();
    if (descriptor < 0 || application == nullptr) {
        // Nothing can report the end: the child is only reaped.
        if (descriptor >= 0) {
            close(descriptor);
        }
        // A detached thread waits so the child is not left a zombie; ended is never called on this
        // path.
        std::thread([child] { waitpid(child, nullptr, 0); }).detach();
        return;
    }
    auto* notifier = new QSocketNotifier(descriptor, QSocketNotifier::Read, application);
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [notifier, descriptor, child, ended] {
        // Disabled first so a still-readable descriptor cannot fire again before deleteLater takes
        // effect; the descriptor is closed before ended runs.
        notifier->setEnabled(false);
        notifier->deleteLater();
        close(descriptor);
        ended(EndedChild(child));
    });
}

ProcessStarter& CurrentProcessStarter()
{
    return starterInUse.Current();
}

ProcessStarter* SetProcessStarter(ProcessStarter* starter)
{
    return starterInUse.Install(starter);
}

StartResult StartProgram(const std::vector<std::string>& arguments, bool wait)
{
    if (arguments.empty()) {
        return {};
    }
    return CurrentProcessStarter().Start(arguments, wait);
}

void StartProgramWatched(const std::vector<std::string>& arguments, ProgramEnded ended)
{
    if (arguments.empty()) {
        ended({});
        return;
    }
    CurrentProcessStarter().StartWatched(arguments, std::move(ended));
}

StartResult RecordingProcessStarter::Start(const std::vector<std::string>& arguments, bool wait)
{
    starts.push_back({arguments, wait});
    return result;
}

void RecordingProcessStarter::StartWatched(const std::vector<std::string>& arguments, ProgramEnded ended)
{
    starts.push_back({arguments, false});
    ended(result);
}

int CurrentProcessId()
{
    return static_cast<int>(getpid());
}

std::vector<ProcessRecord> ListProcesses()
{
    std::vector<ProcessRecord> records;
    std::error_code error;
    for (std::filesystem::directory_iterator it("/proc", error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        // Only all-digit names are process entries; at most nine digits keeps stoi within int
        // range.
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos || name.size() > 9) {
            continue;
        }
        const int id = std::stoi(name);
        std::string path = ProcessExecutablePath(id);
        if (!path.empty()) {
            records.push_back({id, std::move(path)});
        }
    }
    return records;
}

std::string ProcessExecutablePath(int processId)
{
    if (processId <= 0) {
        return {};
    }
    const std::string link = "/proc/" + std::to_string(processId) + "/exe";
    char buffer[PATH_MAX];
    const ssize_t length = readlink(link.c_str(), buffer, sizeof buffer);
    // A length that fills the whole buffer may be truncated, so such paths are refused, as are
    // failed reads.
    if (length <= 0 || static_cast<size_t>(length) >= sizeof buffer) {
        return {};
    }
    std::string path(buffer, static_cast<size_t>(length));
    const std::string deleted = " (deleted)";
    // Example: "/usr/bin/tool (deleted)" becomes "/usr/bin/tool"; a path that is nothing but the
    // mark is kept as it is.
    if (path.size() > deleted.size() && path.compare(path.size() - deleted.size(), deleted.size(), deleted) == 0) {
        path.resize(path.size() - deleted.size());
    }
    return Utf8ToGbk(path);
}

bool ProcessRunning(int processId)
{
    // The signal 0 checks only; a process of another user refuses it with EPERM.
    return processId > 0 && (kill(static_cast<pid_t>(processId), 0) == 0 || errno == EPERM);
}

bool TerminateProcess(int processId)
{
    if (processId <= 0) {
        return false;
    }
    return kill(static_cast<pid_t>(processId), SIGKILL) == 0;
}

}  // namespace platform
