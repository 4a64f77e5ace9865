#pragma once
// The registry: a file-backed store of keys and values under the roots HKCR, HKCU and
// HKLM.
//
// - A key path names keys below a root, separated by "\" ("Software\Foo\Bar"); empty
//   components (a leading, trailing or doubled "\") are ignored. The "\" is found
//   character by character, so the second byte of a GBK character is never taken for
//   one.
// - A key holds named values and the default value (value name ""). Types: String
//   (REG_SZ, GBK text) and Dword (REG_DWORD).
// - Key and value names compare without ASCII letter case; the spelling they were
//   created with is kept (and reported by SubkeyNames).
// - Every operation reads the file anew and every change replaces it atomically
//   (temporary file, then rename) under an exclusive lock on "<file>.lock", so
//   several programs see each other's writes and never lose one.
// - The file: ORDWELL_REGISTRY_FILE when set, else $XDG_DATA_HOME/ordwell/registry
//   (~/.local/share when XDG_DATA_HOME is unset); SetRegistryFileOverride wins over
//   both. A missing file is an empty registry; its folder is created on the first
//   change. A file that cannot be parsed is never overwritten: changes fail then.
// - Failures return false (or nothing) and leave a text in LastError().

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class RegistryRoot { ClassesRoot, CurrentUser, LocalMachine };
enum class RegistryType { String, Dword };

struct RegistryValue {
    RegistryType type = RegistryType::String;
    std::string text;    // String: the GBK text
    uint32_t dword = 0;  // Dword: the number
};

// One change of RegistryStore::Apply: a string value to set (creating its key), or a
// key to delete with everything below it.
struct RegistryChange {
    enum class Kind { SetString, DeleteKey };
    Kind kind = Kind::SetString;
    RegistryRoot root = RegistryRoot::ClassesRoot;
    std::string keyPath;
    std::string valueName;  // SetString only
    std::string text;       // SetString only
};

class RegistryStore {
public:
    // The store at RegistryFilePath() (resolved now).
    RegistryStore();
    // The store in the given file (GBK path).
    explicit RegistryStore(std::string filePath);

    const std::string& FilePath() const { return filePath_; }
    const std::string& LastError() const { return lastError_; }

    // Creates the key and any missing keys above it; true when it exists afterwards.
    // An empty path (the root itself) gives false.
    bool CreateKey(RegistryRoot root, std::string_view keyPath);
    // Deletes the key with all its subkeys and values; false when it does not exist.
    bool DeleteKey(RegistryRoot root, std::string_view keyPath);
    bool KeyExists(RegistryRoot root, std::string_view keyPath);
    // Names of the key's direct subkeys in the order they were created; empty when
    // the key does not exist.
    std::vector<std::string> SubkeyNames(RegistryRoot root, std::string_view keyPath);

    // Set a value, creating the key (and the keys above it) when missing. A value of
    // the same name (any case) is replaced, keeping its spelling and its place.
    bool SetString(RegistryRoot root, std::string_view keyPath, std::string_view valueName, std::string_view text);
    bool SetDword(RegistryRoot root, std::string_view keyPath, std::string_view valueName, uint32_t value);
    // The value, or nothing when the key or the value does not exist.
    std::optional<RegistryValue> GetValue(RegistryRoot root, std::string_view keyPath, std::string_view valueName);
    // False when the key or the value does not exist.
    bool DeleteValue(RegistryRoot root, std::string_view keyPath, std::string_view valueName);

    // Makes the changes, in order, in one replacement of the file: another program, or
    // what a kill at any moment leaves, sees all of them or none. A key to delete that
    // does not exist is no failure; a key path that names no key is.
    bool Apply(const std::vector<RegistryChange>& changes);

private:
    std::string filePath_;
    std::string lastError_;
};

// Where RegistryStore() keeps the registry (GBK path).
std::string RegistryFilePath();
// For tests: use this file instead (GBK path); Clear returns to the normal rule.
void SetRegistryFileOverride(std::string filePath);
void ClearRegistryFileOverride();

}  // namespace platform
