/*
 * Checks whether the report engine's and designer's classes can be created, and registers their
 * library when they cannot by loading it and calling its registration export. Availability means
 * one object of each listed class could be created; registration is skipped when all succeed. It
 * also maps session-end requests onto the session control, and keeps an in-process list of the
 * privilege names that EnablePrivilege records.
 */
#include "common/report_registration.h"

#include "common/paths.h"
#include "platform/class_registry.h"
#include "platform/session_control.h"
#include "report/class_ids.h"
#include "report/create.h"

#include <algorithm>
#include <mutex>
#include <span>

namespace common {

namespace {

// GBK texts.
const char kLoadFailed[] = "LoadLibrary\xCA\xA7\xB0\xDC";                // LoadLibrary失败
const char kExportMissing[] = "GetProcAddress\xCA\xA7\xB0\xDC";          // GetProcAddress失败
const char kRegistrationFailed[] = "DllRegisterServer\xCA\xA7\xB0\xDC";  // DllRegisterServer失败

// Every class the library serves can be created: by its ProgID when it has one (which
// also goes through its CLSID), else by its CLSID.
bool ClassesAvailable(std::span<const platform::ClassEntry> classes)
{
    // all_of yields true for an empty class list and stops at the first class that cannot be
    // created.
    return std::all_of(classes.begin(), classes.end(), [](const platform::ClassEntry& entry) {
        // An empty progId (its first character '\0') falls back to the CLSID.
        return report::CreateObject(*entry.progId != '\0' ? entry.progId : entry.clsid) != nullptr;
    });
}

// Registers the library (default: the program directory's library of that stem)
// unless its classes can already be created.
bool RegisterIfUnavailable(std::span<const platform::ClassEntry> classes, const char* stem,
                           const std::string& libraryPath)
{
    if (ClassesAvailable(classes)) {
        return true;
    }
    std::string ignored;
    // The error text is discarded here; only the boolean result is passed on.
    return RegisterComServer(libraryPath.empty() ? ProgramDirectory() + stem + platform::kLibrarySuffix : libraryPath,
                             ignored);
}

// Both are guarded by privilegesMutex, so concurrent EnablePrivilege and EnabledPrivileges calls
// see a consistent list.
std::mutex privilegesMutex;
std::vector<std::string> privileges;

}  // namespace

bool ReportEngineAvailable()
{
    return ClassesAvailable(report::kEngineClasses);
}

bool ReportDesignerAvailable()
{
    return ClassesAvailable(report::kDesignerClasses);
}

bool RegisterReportEngine(const std::string& libraryPath)
{
    return RegisterIfUnavailable(report::kEngineClasses, report::kEngineLibraryStem, libraryPath);
}

bool RegisterReportDesigner(const std::string& libraryPath)
{
    return RegisterIfUnavailable(report::kDesignerClasses, report::kDesignerLibraryStem, libraryPath);
}

bool RegisterComServer(const std::string& libraryPath, std::string& errorText)
{
    int result = 0;
    if (!RunComServerExport(libraryPath, platform::kRegisterServerExport, result, errorText)) {
        return false;
    }
    // A registration that reports a failure (a negative result) did not register.
    if (result < 0) {
        errorText = kRegistrationFailed;
        return false;
    }
    return true;
}

bool RunComServerExport(const std::string& libraryPath, const char* exportName, int& result, std::string& errorText)
{
    errorText.clear();
    // The library stays loaded for the lifetime of this object, which covers the export call
    // below.
    const platform::LoadedLibrary library(libraryPath);
    if (!library.Loaded()) {
        errorText = kLoadFailed;
        return false;
    }
    // Whatever export is named, it is called as RegisterServerFunction, a function taking nothing
    // and returning int.
    auto serverExport = reinterpret_cast<platform::RegisterServerFunction>(library.Export(exportName));
    if (serverExport == nullptr) {
        errorText = kExportMissing;
        return false;
    }
    result = serverExport();
    return true;
}

void EndWindowsSession(int mode, bool force)
{
    platform::SessionAction action = platform::SessionAction::Shutdown;
    if (mode == 3) {
        action = platform::SessionAction::LogOff;
    } else if (mode == 2) {
        action = platform::SessionAction::Reboot;
    }
    // Log-off never enables the privilege, even when forced; for the other actions the privilege
    // is only recorded, before the request is made.
    if (force && action != platform::SessionAction::LogOff) {
        EnablePrivilege("SeShutdownPrivilege");
    }
    platform::RequestSessionEnd(action, force);
}

bool EnablePrivilege(const std::string& privilegeName)
{
    const std::lock_guard<std::mutex> lock(privilegesMutex);
    // Each call appends, so a name enabled twice is listed twice.
    privileges.push_back(privilegeName);
    return true;
}

std::vector<std::string> EnabledPrivileges()
{
    const std::lock_guard<std::mutex> lock(privilegesMutex);
    // Returns a copy made while holding the lock.
    return privileges;
}

}  // namespace common
