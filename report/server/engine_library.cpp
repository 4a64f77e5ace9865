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
    return !path.empty() && platform::RegisterClasses(report::kEngineClasses, path) ? 0 : -1;
}

LIBRARY_EXPORT int DllUnregisterServer()
{
    return platform::UnregisterClasses(report::kEngineClasses) ? 0 : -1;
}

LIBRARY_EXPORT void* DllCreateObject(const char* clsid)
{
    return report::engine::CreateEngineObject(clsid);
}
