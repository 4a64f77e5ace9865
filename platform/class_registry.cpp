/*
 * Keeps the mapping from classes to the libraries that serve them in the registry store's classes
 * root, and creates objects by loading a class's library and calling its factory export.
 * Registration and removal each build a list of changes and apply it in one Apply call. Lookups
 * read a key's default value and treat anything but a string as absent. CreateClassObject resolves
 * a ProgID to a CLSID, then the CLSID to a library path, and loads the library through a
 * process-wide cache that never unloads. LoadedLibrary, by contrast, unloads its library when it
 * is destroyed.
 */
#include "platform/class_registry.h"

#include "platform/native_path.h"
#include "platform/registry_store.h"

#include <dlfcn.h>

#include <algorithm>
#include <map>
#include <mutex>

namespace platform {
namespace {

// For example, "{A}" gives "CLSID\{A}", and ServerKey adds "\InprocServer32" to that.
std::string ClassKey(const std::string& clsid)
{
    return "CLSID\\" + clsid;
}

std::string ServerKey(const std::string& clsid)
{
    return ClassKey(clsid) + "\\InprocServer32";
}

std::string StringValue(RegistryStore& store, const std::string& key)
{
    // The empty value name reads the key's default value.
    const auto value = store.GetValue(RegistryRoot::ClassesRoot, key, "");
    return value && value->type == RegistryType::String ? value->text : std::string();
}

bool IsClassId(const std::string& text)
{
    // Only the braces are checked: "{x}" counts as a class id, and anything else is looked up as a
    // ProgID.
    return text.size() > 2 && text.front() == '{' && text.back() == '}';
}

void SetError(std::string* error, const std::string& text)
{
    if (error != nullptr) {
        *error = text;
    }
}

// Libraries that created objects stay loaded: their objects' code lives in them.
void* KeepLoaded(const std::string& path)
{
    // The cache lives across calls, so lookups and inserts hold the mutex. A failed dlopen is not
    // cached, so a later call tries again.
    static std::mutex mutex;
    static std::map<std::string, void*> loaded;
    const std::lock_guard<std::mutex> lock(mutex);
    auto found = loaded.find(path);
    if (found != loaded.end()) {
        return found->second;
    }
    // RTLD_NOW resolves every symbol at load, so a missing dependency fails here rather than
    // during a later call; RTLD_LOCAL keeps the library's symbols from resolving symbols in
    // libraries loaded afterwards.
    void* handle = dlopen(FsPath(path).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle != nullptr) {
        loaded.emplace(path, handle);
    }
    return handle;
}

}  // namespace

bool RegisterClasses(std::span<const ClassEntry> classes, const std::string& libraryPath)
{
    std::vector<RegistryChange> changes;
    for (const ClassEntry& entry : classes) {
        const std::string clsid = entry.clsid;
        changes.push_back(
            {RegistryChange::Kind::SetString, RegistryRoot::ClassesRoot, ServerKey(clsid), "", libraryPath});
        // An empty ProgID writes only the server key; otherwise the class-to-ProgID and
        // ProgID-to-class keys are written as well.
        if (*entry.progId != '\0') {
            changes.push_back({RegistryChange::Kind::SetString, RegistryRoot::ClassesRoot, ClassKey(clsid) + "\\ProgID",
                               "", entry.progId});
            changes.push_back({RegistryChange::Kind::SetString, RegistryRoot::ClassesRoot,
                               std::string(entry.progId) + "\\CLSID", "", clsid});
        }
    }
    RegistryStore store;
    return store.Apply(changes);
}

bool UnregisterClasses(std::span<const ClassEntry> classes)
{
    RegistryStore store;
    std::vector<RegistryChange> changes;
    for (const ClassEntry& entry : classes) {
        changes.push_back({RegistryChange::Kind::DeleteKey, RegistryRoot::ClassesRoot, ClassKey(entry.clsid), "", ""});
        // The ProgID key is removed only when it still names this class, as read before Apply.
        if (*entry.progId != '\0' && StringValue(store, std::string(entry.progId) + "\\CLSID") == entry.clsid) {
            changes.push_back({RegistryChange::Kind::DeleteKey, RegistryRoot::ClassesRoot, entry.progId, "", ""});
        }
    }
    // Apply's result is not used; success is judged by reading the keys back, so a class that was
    // already absent counts as removed.
    store.Apply(changes);
    return std::all_of(classes.begin(), classes.end(), [&](const ClassEntry& entry) {
        return !store.KeyExists(RegistryRoot::ClassesRoot, ClassKey(entry.clsid)) &&
               (*entry.progId == '\0' || StringValue(store, std::string(entry.progId) + "\\CLSID") != entry.clsid);
    });
}

std::string ClassIdFromProgId(const std::string& progId)
{
    if (progId.empty()) {
        return {};
    }
    RegistryStore store;
    return StringValue(store, progId + "\\CLSID");
}

std::string ClassLibraryPath(const std::string& clsid)
{
    if (clsid.empty()) {
        return {};
    }
    RegistryStore store;
    return StringValue(store, ServerKey(clsid));
}

void* CreateClassObject(const std::string& progIdOrClsid, std::string* error)
{
    // A braced string is used as it is, without checking that it is registered.
    const std::string clsid = IsClassId(progIdOrClsid) ? progIdOrClsid : ClassIdFromProgId(progIdOrClsid);
    if (clsid.empty()) {
        SetError(error, "class not registered: " + progIdOrClsid);
        return nullptr;
    }
    const std::string path = ClassLibraryPath(clsid);
    if (path.empty()) {
        SetError(error, "no library registered for " + clsid);
        return nullptr;
    }
    // Relative paths are refused, so the loader's search path never picks the file.
    if (path.front() != '/') {
        SetError(error, "library path is not absolute: " + path);
        return nullptr;
    }
    void* handle = KeepLoaded(path);
    if (handle == nullptr) {
        // The handle is null only when dlopen failed, so dlerror still describes that failure.
        const char* why = dlerror();
        SetError(error, "cannot load " + path + (why != nullptr ? std::string(": ") + why : std::string()));
        return nullptr;
    }
    // dlsym's void* is cast to the factory's function type, which POSIX permits.
    auto factory = reinterpret_cast<FactoryFunction>(dlsym(handle, kFactoryExport));
    if (factory == nullptr) {
        SetError(error, path + " has no " + kFactoryExport);
        return nullptr;
    }
    void* object = factory(clsid.c_str());
    if (object == nullptr) {
        SetError(error, path + " does not create " + clsid);
    }
    return object;
}

std::string LibraryPathOf(const void* address)
{
    Dl_info info{};
    if (dladdr(address, &info) == 0 || info.dli_fname == nullptr) {
        return {};
    }
    std::error_code failed;
    // absolute resolves against the working directory and lexically_normal removes "." and ".."
    // without resolving links; the result is then converted by GbkPathOf.
    const std::filesystem::path path = std::filesystem::absolute(info.dli_fname, failed);
    return failed ? std::string() : GbkPathOf(path.lexically_normal());
}

LoadedLibrary::LoadedLibrary(const std::string& path)
{
    // The same absolute-path rule as CreateClassObject applies; otherwise no library is loaded and
    // Loaded returns false.
    if (!path.empty() && path.front() == '/') {
        handle_ = dlopen(FsPath(path).c_str(), RTLD_NOW | RTLD_LOCAL);
    }
}

LoadedLibrary::~LoadedLibrary()
{
    if (handle_ != nullptr) {
        dlclose(handle_);
    }
}

void* LoadedLibrary::Export(const char* name) const
{
    return handle_ == nullptr ? nullptr : dlsym(handle_, name);
}

}  // namespace platform
