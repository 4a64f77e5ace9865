#pragma once
// The launcher: before the desk opens its databases it makes sure the report
// component's classes can be created (registering them when they cannot) and offers
// a newer version from the update server, handing over to the updater. It sets
// the desk state's QuitAfterLauncher when the desk must end afterwards.

#include <QDialog>

namespace desk::state {
class DeskState;
class LauncherComponents;
}  // namespace desk::state

namespace desk::launcher {

class LauncherWindow : public QDialog {
    Q_OBJECT

public:
    LauncherWindow(state::DeskState& state, state::LauncherComponents& components);

    // Shows the window modally; its created handler runs inside and closes it.
    void RunModal();

    // The created handler: CheckReportComponents, then CheckForUpdate.
    void OnCreated();
    // Writes install.bat and uninstall.bat, registers the report libraries when a class
    // is missing, and asks for a reboot when that fails.
    void CheckReportComponents();
    // Shows the restart message after a registration, or looks for an update and
    // offers it; closes the window in every case.
    void CheckForUpdate();

private:
    state::DeskState& state_;
    state::LauncherComponents& components_;
};

// Runs the launcher window modally (component check, update offer); it may set the
// state's QuitAfterLauncher to 1.
void RunLauncher(state::DeskState& state);

}  // namespace desk::launcher
