#pragma once
// The updater's only window: a skinned window with a banner, the log list, the step
// and total progress bars and the Next and Cancel buttons. Its creation runs the
// version check; Next runs the update; closing it registers the report libraries
// whose classes are missing.

#include "platform/skin.h"
#include "updater/update_installation.h"
#include "updater/version_check.h"

#include <QString>
#include <atomic>
#include <functional>
#include <optional>
#include <string>

class QLabel;
class QTreeWidget;

namespace updater {

// The family of the updater's texts and the balloon's font size.
struct UiFontChoice {
    std::string name;         // GBK
    std::string balloonSize;  // "14pt" or "10pt"
};
// configured: [font] name of "inc\config.ini" ("" when missing). A missing or unusable
// family becomes "宋体"; the balloon size is "14pt" for a family whose name holds
// "雅黑" or "YaHei" (ASCII case ignored), else "10pt".
UiFontChoice ChooseUiFont(const std::string& configured, const std::function<bool(const std::string&)>& usable);

// Values of the step and the total bar.
struct BarValues {
    int step = 0;
    int total = 0;
};
// Download: received / total as a percentage (kept within 0-100), the total bar at
// half of it; nothing when the total length is unknown (0).
std::optional<BarValues> DownloadBarValues(int total, int received);
// Unpacking at percent: the total bar runs from 50 to 75.
BarValues UnzipBarValues(int percent);
// Installing item of count: the total bar runs from 75 to 100; nothing when count is 0.
std::optional<BarValues> InstallBarValues(int item, int count);
// A bar's text: the number followed by " %".
std::string ProgressText(int value);

// The balloon's text for a button: the ending in the given family and size.
QString BalloonText(const std::string& fontNameGbk, const std::string& balloonSize, const QString& ending);

// Paints the window body for kit window event 2 (a white to light grey gradient over
// the body, a blue 23-pixel strip along the bottom) and returns true; any other event
// paints nothing and returns false.
bool PaintUpdaterWindow(int event, QPainter& painter, int width, int height);

// The routines the window runs: the version check (abandoned when the flag is set)
// and the update.
struct UpdaterRoutines {
    std::function<VersionCheckResult(const std::atomic<bool>* cancel)> checkServerVersion = CheckServerVersion;
    std::function<UpdateOutcome(const ServerOffer&, UpdateView&)> runUpdate =
        [](const ServerOffer& offer, UpdateView& view) { return RunUpdate(offer, view); };
};

class UpdaterWindow : public platform::SkinnedWindow, public UpdateView {
public:
    explicit UpdaterWindow(UpdaterRoutines routines = {});
    // Runs OnDestroying.
    ~UpdaterWindow() override;

    // Starts the skin engine (a failure is reported in a message box and ends here,
    // with false), applies the configured font, builds the controls, skins and shows
    // the window and runs the version check. False also when the user closed the window
    // during the check: the program then ends.
    bool OnCreated();
    // A kit control's event: Next runs the update, Cancel closes the window (during the
    // check or an update that has not yet changed a file, it ends them first and then
    // closes; later it is inactive); entering a button shows its balloon (once until
    // the mouse leaves), leaving hides it.
    void OnButtonEvent(platform::SkinControlKind kind, platform::SkinEvent event, int index);

    // What the update shows (UpdateView).
    int AppendLogRow(const std::string& info, const std::string& progress = "") override;
    void SetLogRow(int row, const std::string& info, const std::string& progress) override;
    void OnDownloadProgress(int total, int received) override;
    void OnUnzipProgress(int percent) override;
    void OnInstallProgress(int item, int count) override;
    bool AskReboot() override;
    void ShowUpdateDone() override;
    const std::atomic<bool>* CancelRequest() override { return &cancelRequested_; }
    void OnInstallStarting() override;

    const std::string& UiFontName() const { return uiFontName_; }
    const std::string& BalloonSize() const { return balloonSize_; }
    bool UpdateRunning() const { return updateRunning_; }
    int StepProgressBar() const { return stepProgressBar_; }
    int TotalProgressBar() const { return totalProgressBar_; }
    int NextButton() const { return nextButton_; }
    int CancelButton() const { return cancelButton_; }
    QTreeWidget* LogList() const { return logList_; }
    // The balloon tip (hidden while no balloon shows).
    QLabel* Balloon() const { return balloon_; }

protected:
    // During the check, or an update that has not yet changed a file, a close ends them
    // and closes the window once they have ended; refused once files are changing.
    void closeEvent(QCloseEvent* event) override;

private:
    void ApplyConfiguredFont();
    void CreateUpdaterControls();
    void BindButtonEvents();
    void ShowVersionCheck(const VersionCheckResult& result);
    void RunUpdateOnce();
    // Asks the running check or update to end, when it still may.
    void RequestCancel();
    void PopBalloon(const QString& text);
    void SetBars(const BarValues& values);
    void OnDestroying();

    UpdaterRoutines routines_;
    // What the version check found; the update goes on from its offer.
    VersionCheckResult check_;
    std::string uiFontName_;
    std::string balloonSize_;
    bool balloonShown_ = false;
    bool checkRunning_ = false;
    bool updateRunning_ = false;
    // The running check or update may still be ended.
    bool cancellable_ = false;
    std::atomic<bool> cancelRequested_ = false;
    bool closeAfterUpdate_ = false;
    bool engineStarted_ = false;
    int stepProgressBar_ = -1;
    int totalProgressBar_ = -1;
    int nextButton_ = -1;
    int cancelButton_ = -1;
    QLabel* banner_ = nullptr;
    QTreeWidget* logList_ = nullptr;
    QLabel* balloon_ = nullptr;
};

}  // namespace updater
