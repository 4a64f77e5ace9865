#pragma once
// A CUPS scheduler of the test's own, apart from any scheduler of the machine: its
// configuration, spool, state, cache and logs in a temporary folder, listening only on
// a free port of 127.0.0.1, with one PDF queue whose device is a file of that folder.
// While the object lives, this process's libcups (and every program it starts) talks
// to it; the scheduler is stopped with the object, and also dies with the process.

#include <QProcess>
#include <QTemporaryDir>

#include <string>
#include <vector>

namespace printing_test {

// One job as the scheduler reports it.
struct QueueJob {
    std::string title;
    int state = 0;   // an ipp_jstate_t
    int copies = 1;  // the job's copies attribute
};

class PrivateCupsd {
public:
    explicit PrivateCupsd(const std::string& queue);
    ~PrivateCupsd();
    PrivateCupsd(const PrivateCupsd&) = delete;
    PrivateCupsd& operator=(const PrivateCupsd&) = delete;

    // Empty when the scheduler runs and its queue accepts jobs; else what went wrong,
    // with the scheduler's log.
    const std::string& Failure() const { return failure_; }
    // The file the queue's device writes each job into.
    std::string OutputFile() const;
    // Runs an administration program of CUPS (cupsreject, lpadmin, ...) against the
    // scheduler; "" on success, else its output.
    std::string Administer(const QString& program, const QStringList& arguments) const;
    // Every job the queue has had, once none is pending or printing any more (or 30 s
    // have passed).
    std::vector<QueueJob> FinishedJobs() const;
    // Stops the scheduler as a hung one is (SIGSTOP): it takes connections and answers
    // nothing. Resume lets it go on; the destructor resumes it too.
    void Pause();
    void Resume();

private:
    std::string Log() const;

    std::string queue_;
    QTemporaryDir dir_;
    QString server_;  // "127.0.0.1:<port>"
    QProcess cupsd_;
    QByteArray previousServer_;
    std::string failure_;
};

}  // namespace printing_test
