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
    const bool registered =
        !path.empty() && platform::RegisterClass(report::kDesignerProgId, report::kDesignerClsid, path);
    return registered ? 0 : -1;
}

LIBRARY_EXPORT int DllUnregisterServer()
{
    return platform::UnregisterClass(report::kDesignerProgId, report::kDesignerClsid) ? 0 : -1;
}

LIBRARY_EXPORT void* DllCreateObject(const char* clsid)
{
    return report::engine::CreateDesignerObject(clsid);
}
