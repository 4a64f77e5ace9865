// Test helper: runs an update of a program directory as the updater does, and ends
// itself with SIGKILL at the nth thing the update reports to its window (a row, a
// row's result, progress, the final question or box), as a crash or a kill would.
//   interrupted_update <program directory (UTF-8, ending in "/")> <n>
// Exits 0 when the update ended before its nth report, 2 on wrong arguments.
#include "platform/gbk.h"
#include "platform/native_path.h"
#include "updater/update_installation.h"
#include "updater/version_check.h"

#include <QGuiApplication>
#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace {

class KillingView : public updater::UpdateView {
public:
    explicit KillingView(int reportsLeft) : reportsLeft_(reportsLeft) {}

    int AppendLogRow(const std::string&, const std::string&) override
    {
        Report();
        return 0;
    }
    void SetLogRow(int, const std::string&, const std::string&) override { Report(); }
    void OnDownloadProgress(int, int) override { Report(); }
    void OnUnzipProgress(int) override { Report(); }
    void OnInstallProgress(int, int) override { Report(); }
    bool AskReboot() override
    {
        Report();
        return false;
    }
    void ShowUpdateDone() override { Report(); }

private:
    void Report()
    {
        if (--reportsLeft_ == 0) {
            std::raise(SIGKILL);
        }
    }

    int reportsLeft_;
};

}  // namespace

int main(int argc, char* argv[])
{
    if (argc != 3 || std::atoi(argv[2]) <= 0) {
        std::fputs("usage: interrupted_update <program directory> <n>\n", stderr);
        return 2;
    }
    QGuiApplication app(argc, argv);
    platform::SetProgramDirectoryOverride(platform::Utf8ToGbk(argv[1]));
    KillingView view(std::atoi(argv[2]));
    updater::RunUpdate(updater::CheckServerVersion().offer, view);
    return 0;
}
