// The designer library: serves the designer class and registers it in the class
// registry.

#include "platform/class_registry.h"
#include "report/class_ids.h"
#include "report/engine/factory.h"

#define LIBRARY_EXPORT extern "C" __attribute__((visibility("default")))

LIBRARY_EXPORT int DllRegisterServer();

LIBRARY_EXPORT int DllRegisterServer()
{
    const std::string path = platform::LibraryPathOf(reinterpret_cast<const void*>(&DllRegisterServer));
    return !path.empty() && platform::RegisterClasses(report::kDesignerClasses, path) ? 0 : -1;
}

LIBRARY_EXPORT int DllUnregisterServer()
{
    return platform::UnregisterClasses(report::kDesignerClasses) ? 0 : -1;
}

LIBRARY_EXPORT void* DllCreateObject(const char* clsid)
{
    return report::engine::CreateDesignerObject(clsid);
}
