#include "platform/process.h"

#include "platform/gbk.h"

#include <limits.h>
#include <sys/types.h>
#include <unistd.h>
#include <QProcess>
#include <QStringList>
#include <cerrno>
#include <csignal>
#include <filesystem>

namespace platform {
namespace {

Replaceable<ProcessStarter, RealProcessStarter> starterInUse;

QStringList ArgumentsAfterProgram(const std::vector<std::string>& arguments)
{
    QStringList list;
    for (size_t i = 1; i < arguments.size(); ++i) {
        list.append(GbkToQString(arguments[i]));
    }
    return list;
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
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.setInputChannelMode(QProcess::ForwardedInputChannel);
    process.start(program, ArgumentsAfterProgram(arguments));
    if (!process.waitForStarted(-1)) {
        return result;
    }
    result.started = true;
    process.waitForFinished(-1);
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return result;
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

StartResult RecordingProcessStarter::Start(const std::vector<std::string>& arguments, bool wait)
{
    starts.push_back({arguments, wait});
    return result;
}

std::vector<ProcessRecord> ListProcesses()
{
    std::vector<ProcessRecord> records;
    std::error_code error;
    for (std::filesystem::directory_iterator it("/proc", error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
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
    if (length <= 0 || static_cast<size_t>(length) >= sizeof buffer) {
        return {};
    }
    std::string path(buffer, static_cast<size_t>(length));
    const std::string deleted = " (deleted)";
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
