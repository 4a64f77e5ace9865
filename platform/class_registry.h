#pragma once
// Class registry: the classes that libraries serve, kept in the registry store as
// HKCR\<ProgID>\CLSID = {clsid} and HKCR\CLSID\{clsid}\InprocServer32 = library path.
//
// An object is created by loading the class's library (absolute paths only, so the
// environment cannot choose the code) and calling its exported factory. A library
// registers its own classes from its exported DllRegisterServer.

#include <span>
#include <string>

namespace platform {

// Suffix of the platform's shared libraries, taking the place of ".dll".
inline constexpr const char* kLibrarySuffix = ".so";

// Exports of a class library (extern "C"):
//   int DllRegisterServer(); int DllUnregisterServer();   0 or more: success
//   void* DllCreateObject(const char* clsid);             null for an unknown class
inline constexpr const char* kRegisterServerExport = "DllRegisterServer";
inline constexpr const char* kUnregisterServerExport = "DllUnregisterServer";
inline constexpr const char* kFactoryExport = "DllCreateObject";
using RegisterServerFunction = int (*)();
using FactoryFunction = void* (*)(const char* clsid);

// One class a library serves; progId may be "" (a class created by CLSID only).
struct ClassEntry {
    const char* progId;
    const char* clsid;
};

// Writes the entries of every class of a library in one step of the registry store,
// so no interruption leaves some of them registered and others not.
bool RegisterClasses(std::span<const ClassEntry> classes, const std::string& libraryPath);
// Removes them, likewise in one step; true when nothing of the classes is left. A
// ProgID that another class has taken over since stays.
bool UnregisterClasses(std::span<const ClassEntry> classes);

// "" when the ProgID or the class is not registered.
std::string ClassIdFromProgId(const std::string& progId);
std::string ClassLibraryPath(const std::string& clsid);

// Creates an object of the class named by a ProgID or a "{...}" CLSID. Null on any
// failure (not registered, library missing or not loadable, no factory, factory
// refused); error then says which. The library stays loaded for the object's life.
void* CreateClassObject(const std::string& progIdOrClsid, std::string* error = nullptr);

// The absolute path of the library that contains address (for DllRegisterServer).
std::string LibraryPathOf(const void* address);

// A library loaded for a moment, as self-registration does; unloaded when destroyed.
class LoadedLibrary {
public:
    explicit LoadedLibrary(const std::string& path);
    ~LoadedLibrary();
    LoadedLibrary(const LoadedLibrary&) = delete;
    LoadedLibrary& operator=(const LoadedLibrary&) = delete;

    bool Loaded() const { return handle_ != nullptr; }
    // Null when the library has no such export.
    void* Export(const char* name) const;

private:
    void* handle_ = nullptr;
};

}  // namespace platform
