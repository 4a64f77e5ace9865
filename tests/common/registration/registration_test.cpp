// Registration of the report libraries through the class registry, with the real
// engine library of the assembled installation and small fixture libraries, in a
// registry store of the test's own; and the session end through the recording
// session control.

#include "common/report_registration.h"
#include "platform/class_registry.h"
#include "platform/gbk.h"
#include "platform/registry_store.h"
#include "platform/session_control.h"
#include "report/class_ids.h"
#include "report/create.h"
#include "tests/support/temp_program_directory.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>
#include <QWidget>

#include <dlfcn.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

namespace {

using testing_support::TempProgramDirectory;

// Converts a UTF-8 literal to GBK, so the expected error texts compare byte for byte with the
// texts RegisterComServer writes into its error argument.
std::string Gbk(const char* utf8)
{
    return platform::Utf8ToGbk(utf8);
}

// Fixture libraries sit in a test-fixtures folder reached through ".." from the assembled
// distribution directory.
std::string Fixture(const char* name)
{
    return testing_support::DistDirectory() + "/../test-fixtures/" + name;
}

// weakly_canonical resolves the ".." into an absolute path. The "bare name" case shows that a
// relative library name is not searched for, so fixture libraries are always passed in this
// absolute form.
std::string AbsoluteFixture(const char* name)
{
    return std::filesystem::weakly_canonical(Fixture(name)).string();
}

// Each test gets a fresh temporary directory that holds the registry store file and the count
// file, so no test sees another test's registrations.
class Registration : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp.isValid());
        // Through the environment, so that the libraries' own code sees the same store.
        setenv("ORDWELL_REGISTRY_FILE", temp.filePath("registry").toStdString().c_str(), 1);
        // Registrations counts the lines of this file, and the cases expect one line after a
        // successful registration through countreg.so. The path is kept so each case can delete
        // the file and start again from zero.
        countFile = temp.filePath("count").toStdString();
        setenv("ORDWELL_FIXTURE_COUNT_FILE", countFile.c_str(), 1);
    }

    // Both variables point into temp, which is removed after this fixture, so they are unset
    // before later tests run.
    void TearDown() override
    {
        unsetenv("ORDWELL_FIXTURE_COUNT_FILE");
        unsetenv("ORDWELL_REGISTRY_FILE");
    }

    // A missing count file reads as zero: the stream fails to open and the first getline ends the
    // loop.
    int Registrations() const
    {
        std::ifstream file(countFile);
        int lines = 0;
        for (std::string line; std::getline(file, line);) {
            ++lines;
        }
        return lines;
    }

    QTemporaryDir temp;
    std::string countFile;
};

// Each case expects a failure to leave a specific error text and no registration; only the
// loadable library that exports a working registration reports success with an empty error.
TEST_F(Registration, RegisterComServerReportsWhatWentWrong)
{
    const struct {
        const char* what;
        std::string path;
        bool result;
        std::string error;
        int registrations;
    } cases[] = {
        {"missing file", temp.filePath("missing.so").toStdString(), false, Gbk("LoadLibrary失败"), 0},
        {"bare name, never searched for", "countreg.so", false, Gbk("LoadLibrary失败"), 0},
        {"not a library", countFile, false, Gbk("LoadLibrary失败"), 0},
        {"no DllRegisterServer", AbsoluteFixture("noexport.so"), false, Gbk("GetProcAddress失败"), 0},
        {"registration fails", AbsoluteFixture("failreg.so"), false, Gbk("DllRegisterServer失败"), 0},
        {"registration succeeds", AbsoluteFixture("countreg.so"), true, "", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Resets the count to zero before each case.
        std::filesystem::remove(countFile);
        // The "not a library" case passes the count file itself as the library, after filling it
        // with a line of text. Its count is therefore skipped further down, because that line
        // would read as one registration.
        if (std::string(c.what) == "not a library") {
            std::ofstream(countFile) << "text\n";
        }
        // The error starts as "stale", so the expectations show that success clears it to empty
        // and failure overwrites it.
        std::string error = "stale";
        EXPECT_EQ(common::RegisterComServer(c.path, error), c.result);
        EXPECT_EQ(error, c.error);
        if (std::string(c.what) != "not a library") {
            EXPECT_EQ(Registrations(), c.registrations);
        }
    }
    // The library without the export was unloaded again.
    EXPECT_EQ(dlopen(AbsoluteFixture("noexport.so").c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr);
}

TEST_F(Registration, EngineAndDesignerRegisterFromTheProgramDirectory)
{
    // The registry store starts empty, so neither class is available and creating a report gives
    // null until the engine is registered.
    TempProgramDirectory program;
    EXPECT_FALSE(common::ReportEngineAvailable());
    EXPECT_FALSE(common::ReportDesignerAvailable());
    EXPECT_EQ(report::CreateReport(), nullptr);

    EXPECT_TRUE(common::RegisterReportEngine());
    EXPECT_TRUE(common::ReportEngineAvailable());
    EXPECT_FALSE(common::ReportDesignerAvailable());
    // The class entry records the engine library inside the program directory, which shows the
    // registration took that library from there.
    EXPECT_EQ(platform::ClassLibraryPath(report::kReportClsid), program.Path() + "vrpteng.so");
    EXPECT_TRUE(common::RegisterReportDesigner());
    EXPECT_TRUE(common::ReportDesignerAvailable());

    // The desk's objects come from the registered library.
    auto listReport = report::CreateReport();
    ASSERT_NE(listReport, nullptr);
    EXPECT_TRUE(listReport->LoadFromFile(program.File("grs\\bp1f.grf"))) << listReport->LastError();
    EXPECT_FALSE(listReport->ControlByName("PictureBox1").IsNull());
    auto viewer = report::CreateViewer();
    ASSERT_NE(viewer, nullptr);
    viewer->SetReport(listReport.get());
    // Grabbing the widget renders the viewer, so drawing the loaded report runs the registered
    // library's code.
    viewer->Widget()->grab();
    EXPECT_NE(report::CreateDesigner(), nullptr);
    // An object created from the designer class is not a report, so AsReport gives null.
    EXPECT_EQ(report::CreateObject(report::kDesignerClsid)->AsReport(), nullptr);

    // Availability asks by ProgID; the program creates its reports by CLSID.
    platform::RegistryStore store;
    ASSERT_TRUE(store.DeleteKey(platform::RegistryRoot::ClassesRoot, report::kReportProgId));
    EXPECT_FALSE(common::ReportEngineAvailable());
    EXPECT_NE(report::CreateReport(), nullptr);
    // Restores the ProgID entry so that the unregistration below starts from a complete
    // registration.
    ASSERT_TRUE(platform::RegisterClasses(report::kEngineClasses, program.Path() + "vrpteng.so"));

    // Unregistering takes the classes away again.
    platform::LoadedLibrary engine(program.Path() + "vrpteng.so");
    // Calls the library's unregister export directly; a return of 0 is the success the test
    // expects.
    auto unregister =
        reinterpret_cast<platform::RegisterServerFunction>(engine.Export(platform::kUnregisterServerExport));
    ASSERT_NE(unregister, nullptr);
    EXPECT_EQ(unregister(), 0);
    EXPECT_FALSE(common::ReportEngineAvailable());
    // Only the engine's classes are removed: the viewer can no longer be created, while the
    // designer stays available.
    EXPECT_EQ(report::CreateViewer(), nullptr);
    EXPECT_TRUE(common::ReportDesignerAvailable());
}

TEST_F(Registration, AnAvailableClassIsNotRegisteredAgain)
{
    TempProgramDirectory program;
    ASSERT_TRUE(common::RegisterReportEngine());
    // The engine is already available, so this call returns true without touching the given
    // library, and the count stays at zero.
    EXPECT_TRUE(common::RegisterReportEngine(AbsoluteFixture("countreg.so")));
    EXPECT_EQ(Registrations(), 0);
    // Not available: the given library is registered (and its result counts).
    EXPECT_FALSE(common::RegisterReportDesigner(AbsoluteFixture("failreg.so")));
    EXPECT_TRUE(common::RegisterReportDesigner(AbsoluteFixture("countreg.so")));
    EXPECT_EQ(Registrations(), 1);
    EXPECT_FALSE(common::ReportDesignerAvailable());  // that library serves no designer class
}

// In each case the registry names the engine classes but points at a library that cannot create
// them. Availability is judged by creating the object, not by whether the registry entry exists.
TEST_F(Registration, ClassesThatCannotBeCreatedAreNotAvailable)
{
    TempProgramDirectory program;
    const struct {
        const char* what;
        std::string library;
    } cases[] = {
        {"library missing", program.Path() + "gone/vrpteng.so"},
        {"relative library path", "vrpteng.so"},
        {"library without a factory", AbsoluteFixture("countreg.so")},
        {"library that serves another class", program.Path() + "vrptdes.so"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(platform::RegisterClasses(report::kEngineClasses, c.library));
        EXPECT_FALSE(common::ReportEngineAvailable());
        std::string error;
        EXPECT_EQ(platform::CreateClassObject(report::kReportProgId, &error), nullptr);
        // A failed creation must leave an explanation in error.
        EXPECT_FALSE(error.empty());
    }
    // The registration from the program directory mends it.
    EXPECT_TRUE(common::RegisterReportEngine());
    EXPECT_TRUE(common::ReportEngineAvailable());
}

// What an interruption between the writes of a library's registration used to leave:
// some of the classes it serves registered, others not.
TEST_F(Registration, ALibraryIsAvailableOnlyWhenEveryClassItServesCanBeCreated)
{
    TempProgramDirectory program;
    const std::string engine = program.Path() + "vrpteng.so";
    const struct {
        const char* what;
        std::vector<platform::ClassEntry> registered;
    } cases[] = {
        {"viewer missing", {{report::kReportProgId, report::kReportClsid}}},
        {"report class missing", {{"", report::kViewerClsid}}},
        {"report ProgID missing", {{"", report::kReportClsid}, {"", report::kViewerClsid}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Deleting the store file gives each case an empty registry before its partial
        // registration.
        std::filesystem::remove(temp.filePath("registry").toStdString());
        ASSERT_TRUE(platform::RegisterClasses(c.registered, engine));
        EXPECT_FALSE(common::ReportEngineAvailable());
        // The partial entries do not count as available, so this call registers the engine again
        // and repairs every class it serves.
        EXPECT_TRUE(common::RegisterReportEngine());
        EXPECT_TRUE(common::ReportEngineAvailable());
        EXPECT_NE(report::CreateReport(), nullptr);
        EXPECT_NE(report::CreateViewer(), nullptr);
    }
}

// Replacements of the store while run runs: each renames a temporary file of its own
// name into the store's place, so one rename is one step that no interruption can
// split. (Renames are counted by their sources, whose distinct names keep the system
// from merging the events.)
int StoreReplacements(const QTemporaryDir& folder, const std::function<void()>& run)
{
    // The watch is non-blocking, so once the queued events are drained, read returns -1 and the
    // loop ends instead of waiting.
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    EXPECT_GE(watch, 0);
    // IN_MOVED_FROM raises one event for each rename out of the watched folder, including a
    // temporary file renamed onto the store.
    EXPECT_GE(inotify_add_watch(watch, folder.path().toStdString().c_str(), IN_MOVED_FROM), 0);
    run();
    int renames = 0;
    // The buffer is aligned for inotify_event, so the cast below reads each event header at a
    // properly aligned address.
    alignas(inotify_event) char buffer[4096];
    for (ssize_t length; (length = read(watch, buffer, sizeof buffer)) > 0;) {
        // Each event is the fixed header followed by len name bytes. Stepping by that total moves
        // to the next event, and each step counts one rename.
        for (ssize_t at = 0; at < length; ++renames) {
            at +=
                static_cast<ssize_t>(sizeof(inotify_event) + reinterpret_cast<const inotify_event*>(buffer + at)->len);
        }
    }
    close(watch);
    return renames;
}

// Exactly one store replacement for registering, and one for unregistering, shows that all of a
// library's classes are written or removed by a single rename.
TEST_F(Registration, ALibraryRegistersAndUnregistersAllItsClassesInOneStep)
{
    TempProgramDirectory program;
    for (const char* library : {"vrpteng.so", "vrptdes.so"}) {
        SCOPED_TRACE(library);
        const std::string path = program.Path() + library;
        std::string error;
        EXPECT_EQ(StoreReplacements(temp, [&] { EXPECT_TRUE(common::RegisterComServer(path, error)); }), 1);
        int result = -1;
        EXPECT_EQ(StoreReplacements(temp,
                                    [&] {
                                        // RunComServerExport calls the named export and stores its
                                        // return value in result, which starts at -1 so that a 0
                                        // proves the call happened.
                                        EXPECT_TRUE(common::RunComServerExport(path, platform::kUnregisterServerExport,
                                                                               result, error));
                                    }),
                  1);
        EXPECT_EQ(result, 0);
    }
    // After both libraries have unregistered, neither the engine nor the designer is available.
    EXPECT_FALSE(common::ReportEngineAvailable());
    EXPECT_FALSE(common::ReportDesignerAvailable());
}

// Each test installs the recording control and puts back the one that was installed before, so
// requests are recorded instead of carried out and later tests see the previous control.
class SessionEnd : public testing::Test {
protected:
    void SetUp() override { previous = platform::SetSessionControl(&recording); }
    void TearDown() override { platform::SetSessionControl(previous); }

    platform::RecordingSessionControl recording;
    platform::SessionControl* previous = nullptr;
};

// The cases map mode 1 to shutdown, 2 to reboot and 3 to log off, and any other mode (0, 7) to
// shutdown. A forced request also enables the shutdown privilege, except for log off.
TEST_F(SessionEnd, ModeAndForceChooseTheRequestAndThePrivilege)
{
    using platform::SessionAction;
    const struct {
        int mode;
        bool force;
        SessionAction action;
        bool privilege;
    } cases[] = {
        {1, false, SessionAction::Shutdown, false}, {1, true, SessionAction::Shutdown, true},
        {2, false, SessionAction::Reboot, false},   {2, true, SessionAction::Reboot, true},
        {3, false, SessionAction::LogOff, false},   {3, true, SessionAction::LogOff, false},
        {0, true, SessionAction::Shutdown, true},   {7, false, SessionAction::Shutdown, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + (c.force ? " forced" : ""));
        recording.requests.clear();
        // Privileges enabled earlier stay enabled, so the count is taken before the call. The list
        // must grow by one only when this call enables the privilege.
        const size_t enabled = common::EnabledPrivileges().size();
        common::EndWindowsSession(c.mode, c.force);
        ASSERT_EQ(recording.requests.size(), 1u);
        EXPECT_EQ(recording.requests[0].action, c.action);
        EXPECT_EQ(recording.requests[0].force, c.force);
        const auto privileges = common::EnabledPrivileges();
        // For example, mode 2 forced with 3 privileges already enabled expects 4, the last being
        // SeShutdownPrivilege.
        ASSERT_EQ(privileges.size(), enabled + (c.privilege ? 1 : 0));
        if (c.privilege) {
            EXPECT_EQ(privileges.back(), "SeShutdownPrivilege");
        }
    }
    recording.requests.clear();
    // With no arguments, the request is an unforced shutdown.
    common::EndWindowsSession();
    ASSERT_EQ(recording.requests.size(), 1u);
    EXPECT_EQ(recording.requests[0].action, SessionAction::Shutdown);
    EXPECT_FALSE(recording.requests[0].force);
}

TEST(Privileges, EnablingWithoutANameEnablesTheDebugPrivilege)
{
    // Each enable appends to the list, so back() is the most recently enabled name.
    EXPECT_TRUE(common::EnablePrivilege());
    EXPECT_EQ(common::EnabledPrivileges().back(), "SeDebugPrivilege");
    EXPECT_TRUE(common::EnablePrivilege("SeShutdownPrivilege"));
    EXPECT_EQ(common::EnabledPrivileges().back(), "SeShutdownPrivilege");
}

}  // namespace
