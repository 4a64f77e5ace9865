// The engine library: serves the report class (by ProgID and CLSID) and the viewer
// class (by CLSID), and registers them in the class registry.

#include "platform/class_registry.h"
#include "report/class_ids.h"
#include "report/engine/factory.h"

#define LIBRARY_EXPORT extern "C" __attribute__((visibility("default")))

LIBRARY_EXPORT int DllRegisterServer();

LIBRARY_EXPORT int DllRegisterServer()
{
    const std::string path = platform::LibraryPathOf(reinterpret_cast<const void*>(&DllRegisterServer));
    const bool registered = !path.empty() &&
                            platform::RegisterClass(report::kReportProgId, report::kReportClsid, path) &&
                            platform::RegisterClass("", report::kViewerClsid, path);
    return registered ? 0 : -1;
}

LIBRARY_EXPORT int DllUnregisterServer()
{
    const bool removed = platform::UnregisterClass(report::kReportProgId, report::kReportClsid) &&
                         platform::UnregisterClass("", report::kViewerClsid);
    return removed ? 0 : -1;
}

LIBRARY_EXPORT void* DllCreateObject(const char* clsid)
{
    return report::engine::CreateEngineObject(clsid);
}
