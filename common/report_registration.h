#pragma once
// Registration of the report libraries, and ending the session.
//
// The report classes are served by vrpteng and vrptdes in the program directory and
// found through the class registry. "Available" means an object of the class can be
// created now. Ending the session goes through the session control, never directly
// to the system.

#include <string>
#include <vector>

namespace common {

// An object of every class the engine library serves ("vellumrpt.report" and the
// order-list viewer; the designer library: "vellumrpt.designer") can be created; each
// is released at once.
bool ReportEngineAvailable();
bool ReportDesignerAvailable();

// When the classes are available, true without loading anything; otherwise the result of
// RegisterComServer on the library (default: ProgramDirectory() + "vrpteng" or
// "vrptdes" with the platform's library suffix).
bool RegisterReportEngine(const std::string& libraryPath = "");
bool RegisterReportDesigner(const std::string& libraryPath = "");

// Loads the library (an absolute GBK path), runs its DllRegisterServer and unloads
// it. errorText: "LoadLibrary失败" when it cannot be loaded, "GetProcAddress失败"
// when the export is missing, "DllRegisterServer失败" when the registration reports a
// failure; "" on success.
bool RegisterComServer(const std::string& libraryPath, std::string& errorText);

// Loads the library (an absolute GBK path), runs the named export (an int() such as
// DllRegisterServer or DllUnregisterServer) and unloads it; result receives what the
// export returned. False with errorText "LoadLibrary失败" or "GetProcAddress失败" when
// the export could not be run; errorText "" when it ran.
bool RunComServerExport(const std::string& libraryPath, const char* exportName, int& result, std::string& errorText);

// mode 3 logs off, 2 reboots, anything else shuts down; with force the request is
// forced. A forced shutdown or reboot enables "SeShutdownPrivilege" first.
void EndWindowsSession(int mode = 1, bool force = false);

// Enables a privilege of this process. On this system the session control decides
// what a request may do, so enabling is recorded and always succeeds.
bool EnablePrivilege(const std::string& privilegeName = "SeDebugPrivilege");
// The privileges enabled so far, in order of the calls.
std::vector<std::string> EnabledPrivileges();

}  // namespace common
