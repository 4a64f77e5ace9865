#pragma once
// What every launcher and beacon test stands on: a fresh program directory, recorded
// message boxes, process starts and session requests, stand-in report classes, and
// a local HTTP server for the update description and the beacon.

#include "desk/state/desk_state.h"
#include "desk/state/launcher_components.h"
#include "platform/message_box.h"
#include "platform/process.h"
#include "platform/session_control.h"
#include "tests/support/local_http_server.h"
#include "tests/support/temp_program_directory.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

// Report classes that are present or missing, with registrations that succeed or fail.
// A registration of a present class returns true at once, as the real one does.
class FakeComponents : public desk::state::LauncherComponents {
public:
    bool engine = true;
    bool designer = true;
    bool engineRegistrationWorks = true;
    bool designerRegistrationWorks = true;
    // "engine" / "designer" for each library whose registration was attempted.
    std::vector<std::string> registrations;

    bool EngineAvailable() override { return engine; }
    bool DesignerAvailable() override { return designer; }
    bool RegisterEngine() override { return Register(engine, engineRegistrationWorks, "engine"); }
    bool RegisterDesigner() override { return Register(designer, designerRegistrationWorks, "designer"); }

private:
    bool Register(bool& present, bool works, const char* name)
    {
        if (present) {
            return true;
        }
        registrations.push_back(name);
        present = works;
        return works;
    }
};

class LauncherTest : public testing::Test {
protected:
    LauncherTest();
    ~LauncherTest() override;

    // Replaces inc\config.ini with these bytes.
    void WriteConfig(const std::string& bytes);
    // The bytes of a file of the program directory ("inc\config.ini").
    std::string ReadProgramFile(const std::string& relative) const;
    // A config.ini naming this update server (or none) and the test server as beacon host.
    std::string Config(const std::string& updateServer) const;

    testing_support::TempProgramDirectory dir_;
    testing_support::LocalHttpServer server_;
    platform::RecordingMessageBoxes boxes_;
    platform::ScopedMessageBoxes scopedBoxes_{boxes_};
    platform::RecordingProcessStarter starter_;
    platform::ScopedProcessStarter scopedStarter_{starter_};
    platform::RecordingSessionControl session_;
    FakeComponents components_;
    desk::state::DeskState state_;

private:
    platform::SessionControl* previousSession_ = nullptr;
};

inline constexpr const char* kSiteId = "0123456789abcdef0123456789abcdef";
