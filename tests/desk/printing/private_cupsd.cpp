/*
 * Runs a private CUPS scheduler for the tests, with one PDF queue whose device is a file in a
 * temporary folder. The constructor checks its tools, picks a free loopback port, writes the
 * configuration, starts cupsd in the foreground, points the CUPS client at it through CUPS_SERVER
 * and cupsSetServer, and waits until the queue accepts jobs. Any failing step sets failure_ and
 * returns early. FinishedJobs polls the queue over IPP, Administer runs command-line tools against
 * the same server, and Pause and Resume freeze and continue the scheduler with signals. The
 * destructor resumes and stops the scheduler and puts back the previous CUPS_SERVER.
 */
#include "tests/desk/printing/private_cupsd.h"

#include "tests/support/stop_process.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QThread>

#include <arpa/inet.h>
#include <cups/cups.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string_view>

namespace printing_test {

namespace {

// The driver that makes the queue a PDF printer: its filter writes the job's pages
// as PDF to the device.
const char kPdfDriver[] = "/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd";

QString Program(const QString& name)
{
    const QString inPath = QStandardPaths::findExecutable(name);
    // When PATH has no such program, the listed system folders are searched instead.
    return inPath.isEmpty() ? QStandardPaths::findExecutable(name, {"/usr/sbin", "/sbin", "/usr/bin"}) : inPath;
}

bool WriteText(const QString& path, const QString& text)
{
    QFile file(path);
    // This succeeds only when the file opens and every UTF-8 byte of the text is written.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text.toUtf8()) == text.toUtf8().size();
}

// A port of 127.0.0.1 that nothing listens on now (0 when none is found).
quint16 FreePort()
{
    const int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // Binding to port 0 of the zero-initialised address lets the kernel choose a port, and
    // getsockname then reads the chosen one back.
    const bool bound = probe >= 0 && bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                       getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) == 0;
    if (probe >= 0) {
        close(probe);
    }
    return bound ? ntohs(address.sin_port) : 0;
}

// True when the scheduler answers for the queue and the queue accepts jobs.
bool QueueReady(const std::string& queue)
{
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(), "/printers/%s",
                     queue.c_str());
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    // The request goes to whichever server cupsSetServer last set, and cupsDoRequest frees the
    // request itself, so only the response is deleted here.
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    ipp_attribute_t* accepting =
        response != nullptr ? ippFindAttribute(response, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN) : nullptr;
    const bool ready = accepting != nullptr && ippGetBoolean(accepting, 0);
    ippDelete(response);
    return ready;
}

}  // namespace

PrivateCupsd::PrivateCupsd(const std::string& queue) : queue_(queue)
{
    const QString cupsd = Program("cupsd");
    const quint16 port = FreePort();
    // Nothing is started unless the temporary folder, cupsd, a port and the PDF driver are all
    // there.
    if (!dir_.isValid() || cupsd.isEmpty() || port == 0 || !QFile::exists(kPdfDriver)) {
        failure_ = "cannot prepare a scheduler: cupsd, a free port or the PDF driver is missing";
        return;
    }
    // The filters run as the scheduler's unprivileged user, which must reach the spool.
    QFile::setPermissions(dir_.path(),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther);
    const QString root = dir_.path();
    for (const char* folder : {"conf/ppd", "cache", "state", "spool/tmp", "log", "out"}) {
        QDir(root).mkpath(folder);
    }
    server_ = QStringLiteral("127.0.0.1:%1").arg(port);
    const QString q = QString::fromStdString(queue);
    const bool written =
        WriteText(root + "/cups-files.conf", QStringLiteral("ServerRoot %1/conf\nCacheDir %1/cache\nStateDir %1/state\n"
                                                            "RequestRoot %1/spool\nTempDir %1/spool/tmp\n"
                                                            "ErrorLog %1/log/error_log\nAccessLog %1/log/access_log\n"
                                                            "PageLog %1/log/page_log\nFileDevice Yes\n")
                                                 .arg(root)) &&
        WriteText(root + "/cupsd.conf", QStringLiteral("Listen %1\nLogLevel info\nBrowsing No\nWebInterface No\n"
                                                       "DefaultAuthType None\n"
                                                       "<Policy default>\n<Limit All>\nOrder allow,deny\nAllow all\n"
                                                       "</Limit>\n</Policy>\n")
                                            .arg(server_)) &&
        WriteText(
            root + "/conf/printers.conf",
            QStringLiteral("<Printer %1>\nDeviceURI file://%2\nState Idle\nAccepting Yes\nShared No\n</Printer>\n")
                .arg(q, QString::fromStdString(OutputFile()))) &&
        QFile::copy(kPdfDriver, root + "/conf/ppd/" + q + ".ppd");
    if (!written) {
        failure_ = "cannot write the scheduler's configuration";
        return;
    }

    // The scheduler ends with this process even when a test dies before stopping it.
    cupsd_.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
    cupsd_.setProcessChannelMode(QProcess::MergedChannels);
    // With "-f", cupsd stays in the foreground, so this QProcess is the scheduler itself and its
    // state and process id can be used by Pause, Resume and the destructor.
    cupsd_.start(cupsd, {"-f", "-c", root + "/cupsd.conf", "-s", root + "/cups-files.conf"});
    if (!cupsd_.waitForStarted(10000)) {
        failure_ = "cupsd did not start: " + cupsd_.errorString().toStdString();
        return;
    }
    // The previous value is kept as read: a null QByteArray means the variable was unset, and the
    // destructor then unsets it instead of restoring it.
    previousServer_ = qgetenv("CUPS_SERVER");
    qputenv("CUPS_SERVER", server_.toUtf8());
    cupsSetServer(server_.toUtf8().constData());

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The queue is polled every 50 ms for up to 20 s. An exited scheduler fails at once, with its
    // merged output and error log in the message.
    while (!QueueReady(queue_)) {
        if (cupsd_.state() == QProcess::NotRunning || std::chrono::steady_clock::now() > deadline) {
            failure_ = "cupsd did not come up with queue " + queue_ + ": " + cupsd_.readAll().toStdString() + Log();
            return;
        }
        QThread::msleep(50);
    }
}

PrivateCupsd::~PrivateCupsd()
{
    // A scheduler left stopped by Pause is continued first, so that it can act on the stop.
    Resume();
    testing_support::StopProcess(cupsd_);
    if (!server_.isEmpty()) {
        if (previousServer_.isNull()) {
            qunsetenv("CUPS_SERVER");
        } else {
            qputenv("CUPS_SERVER", previousServer_);
        }
        cupsSetServer(nullptr);
    }
}

std::string PrivateCupsd::OutputFile() const
{
    // This is the same path as the queue's DeviceURI, so it is where the PDF filter writes the
    // job's pages.
    return (dir_.path() + "/out/" + QString::fromStdString(queue_) + ".pdf").toStdString();
}

std::string PrivateCupsd::Administer(const QString& program, const QStringList& arguments) const
{
    QProcess run;
    run.setProcessChannelMode(QProcess::MergedChannels);
    // Passing "-h" with the private server sends the tool's request to this scheduler. An empty
    // result means success; otherwise the result is the failure text with the tool's output.
    run.start(Program(program), QStringList{"-h", server_} + arguments);
    if (!run.waitForFinished(20000)) {
        return program.toStdString() + " did not finish";
    }
    const std::string output = run.readAll().toStdString();
    if (run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0) {
        return program.toStdString() + " failed: " + output;
    }
    return "";
}

std::vector<QueueJob> PrivateCupsd::FinishedJobs() const
{
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(), "/printers/%s",
                     queue_.c_str());
    static const char* const kAsked[] = {"job-name", "job-state", "copies"};
    std::vector<QueueJob> result;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Each pass fetches every job again and rebuilds the result from scratch. An empty queue
    // counts as finished on the first pass, and after 30 s the last listing is returned even if
    // some jobs are still open.
    for (bool finished = false; !finished;) {
        ipp_t* request = ippNewRequest(IPP_OP_GET_JOBS);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, "all");
        // The scheduler shows a job's name only to its owner.
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
        ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 3, nullptr, kAsked);
        ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
        result.clear();
        // The answer lists each job's attributes in a group of its own; a nameless
        // attribute separates two groups.
        bool inJob = false;
        for (ipp_attribute_t* attribute = response != nullptr ? ippFirstAttribute(response) : nullptr;
             attribute != nullptr; attribute = ippNextAttribute(response)) {
            const char* name = ippGetName(attribute);
            // Attributes from outside the job group also end the current job, so the next job
            // attribute starts a new entry.
            if (name == nullptr || ippGetGroupTag(attribute) != IPP_TAG_JOB) {
                inJob = false;
                continue;
            }
            if (!inJob) {
                result.emplace_back();
                inJob = true;
            }
            const std::string_view attributeName(name);
            if (attributeName == "job-name") {
                result.back().title = ippGetString(attribute, 0, nullptr);
            } else if (attributeName == "job-state") {
                result.back().state = ippGetInteger(attribute, 0);
            } else if (attributeName == "copies") {
                result.back().copies = ippGetInteger(attribute, 0);
            }
        }
        ippDelete(response);
        // The job states from canceled upward count as finished here.
        finished = std::all_of(result.begin(), result.end(),
                               [](const QueueJob& job) { return job.state >= IPP_JSTATE_CANCELED; });
        if (!finished && std::chrono::steady_clock::now() > deadline) {
            break;
        }
        if (!finished) {
            QThread::msleep(50);
        }
    }
    return result;
}

void PrivateCupsd::Pause()
{
    if (cupsd_.state() == QProcess::Running) {
        // SIGSTOP freezes the whole scheduler process until Resume sends SIGCONT; neither does
        // anything once cupsd is no longer running.
        kill(static_cast<pid_t>(cupsd_.processId()), SIGSTOP);
    }
}

void PrivateCupsd::Resume()
{
    if (cupsd_.state() == QProcess::Running) {
        kill(static_cast<pid_t>(cupsd_.processId()), SIGCONT);
    }
}

std::string PrivateCupsd::Log() const
{
    QFile log(dir_.path() + "/log/error_log");
    // An unreadable log gives an empty string; otherwise the log starts on a new line so that it
    // can be appended to a failure message.
    return log.open(QIODevice::ReadOnly) ? "\n" + log.readAll().toStdString() : std::string();
}

}  // namespace printing_test
