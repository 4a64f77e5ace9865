/*
 * Keeps a small registry of keys and typed values in one GBK text file, reading and rewriting the
 * whole file on every call. Each RegistryStore call runs through WithTree, which takes a flock on
 * a sibling ".lock" file (shared for reads, exclusive for changes), parses the file into three
 * root trees, hands the tree to a lambda and, for changes, writes the serialised tree back
 * atomically. Key and value names compare case-insensitively in ASCII only, and keep the spelling
 * and order they were first written with. The file's location comes from a process-wide override,
 * then an environment variable, then the user data folder.
 */
#include "platform/registry_store.h"

#include "platform/atomic_file.h"
#include "platform/desktop.h"
#include "platform/gbk.h"
#include "platform/gbk_case.h"
#include "platform/native_path.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>

// The file is GBK text with LF line ends:
//   ordwell-registry 1
//   key HKCU "Software" "Foo"
//   value "" string "the default value"
//   value "Count" dword 2
// A "key" line names a key by its root and its path components; the "value" lines
// after it belong to that key. Quoted texts escape "\", the double quote and control
// bytes byte by byte, so any GBK text round-trips.

namespace platform {
namespace {

// Serialise writes this as the first line, and Parse rejects any non-empty file whose first line
// differs from it exactly.
const char* const kHeader = "ordwell-registry 1";

// Guards fileOverride, which RegistryFilePath reads and the override functions change from any
// thread.
std::mutex overrideMutex;
std::optional<std::string> fileOverride;

// One key: its name as first spelled, its values in insertion order, and its subkeys. The three
// roots are Nodes with empty names.
struct Node {
    std::string name;
    std::vector<std::pair<std::string, RegistryValue>> values;
    std::vector<Node> subkeys;
};

using Tree = std::array<Node, 3>;

// Serialise names tree[i] by entry i, and RootFromName maps a name back to that same index.
const std::array<const char*, 3> kRootNames = {"HKCR", "HKCU", "HKLM"};

size_t RootIndex(RegistryRoot root)
{
    return static_cast<size_t>(root);
}

// Path components between "\" separators, found character by character; empty ones
// are dropped.
std::vector<std::string> SplitKeyPath(std::string_view path)
{
    std::vector<std::string> parts;
    std::string current;
    for (size_t i = 0; i < path.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(path[i]);
        // A byte of 0x80 or above opens a two-byte GBK character whose second byte may equal '\'
        // (0x5C), so both bytes are taken together and that trail byte never splits the path.
        // "\Software\\Foo\" gives {"Software", "Foo"}.
        if (c >= 0x80 && i + 1 < path.size()) {
            current.append(path.substr(i, 2));
            ++i;
        } else if (c == '\\') {
            if (!current.empty()) {
                parts.push_back(std::move(current));
            }
            current.clear();
        } else {
            current.push_back(static_cast<char>(c));
        }
    }
    if (!current.empty()) {
        parts.push_back(std::move(current));
    }
    return parts;
}

Node* FindChild(Node& node, std::string_view name)
{
    // Linear search; the first case-insensitive match wins.
    for (Node& child : node.subkeys) {
        if (GbkEqualsIgnoreAsciiCase(child.name, name)) {
            return &child;
        }
    }
    return nullptr;
}

Node* FindKey(Tree& tree, RegistryRoot root, const std::vector<std::string>& parts)
{
    // An empty parts list yields the root itself, so an empty path always exists.
    Node* node = &tree[RootIndex(root)];
    for (const std::string& part : parts) {
        node = FindChild(*node, part);
        if (!node) {
            return nullptr;
        }
    }
    return node;
}

Node& MakeKey(Node& root, const std::vector<std::string>& parts)
{
    Node* node = &root;
    for (const std::string& part : parts) {
        Node* child = FindChild(*node, part);
        if (!child) {
            // A missing component is created with the spelling given, so MakeKey never fails and
            // creates every missing level in one pass.
            node->subkeys.push_back(Node{part, {}, {}});
            child = &node->subkeys.back();
        }
        node = child;
    }
    return *node;
}

std::pair<std::string, RegistryValue>* FindValue(Node& node, std::string_view name)
{
    for (auto& entry : node.values) {
        if (GbkEqualsIgnoreAsciiCase(entry.first, name)) {
            return &entry;
        }
    }
    return nullptr;
}

// Sets the value of that name (any case), keeping an existing one's spelling and place.
void PutValue(Node& node, std::string_view name, RegistryValue value)
{
    if (auto* existing = FindValue(node, name)) {
        existing->second = std::move(value);
    } else {
        node.values.emplace_back(std::string(name), std::move(value));
    }
}

// ---- file format ----

void AppendQuoted(std::string& out, std::string_view text)
{
    // Escapes byte by byte, so GBK trail bytes equal to '\' or '"' are escaped too and Quoted
    // restores them; e.g. a tab becomes \x09.
    static const char* digits = "0123456789ABCDEF";
    out.push_back('"');
    for (const char ch : text) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c == '\\' || c == '"') {
            out.push_back('\\');
            out.push_back(ch);
        } else if (c < 0x20 || c == 0x7F) {
            out.append("\\x");
            out.push_back(digits[c >> 4]);
            out.push_back(digits[c & 0xF]);
        } else {
            out.push_back(ch);
        }
    }
    out.push_back('"');
}

// Writes a key line, its values, then each subkey depth first, using path as a stack of the
// components above; every node, roots and keys without values included, gets its own key line, so
// empty keys survive a round trip.
void WriteNode(std::string& out, const char* rootName, std::vector<std::string>& path, const Node& node)
{
    out.append("key ").append(rootName);
    for (const std::string& part : path) {
        out.push_back(' ');
        AppendQuoted(out, part);
    }
    out.push_back('\n');
    for (const auto& [name, value] : node.values) {
        out.append("value ");
        AppendQuoted(out, name);
        // Dwords are written in decimal, e.g. 2 as "dword 2"; every other type is written as a
        // quoted string.
        if (value.type == RegistryType::Dword) {
            out.append(" dword ").append(std::to_string(value.dword));
        } else {
            out.append(" string ");
            AppendQuoted(out, value.text);
        }
        out.push_back('\n');
    }
    for (const Node& child : node.subkeys) {
        path.push_back(child.name);
        WriteNode(out, rootName, path, child);
        path.pop_back();
    }
}

std::string Serialise(const Tree& tree)
{
    std::string out = std::string(kHeader) + "\n";
    for (size_t i = 0; i < tree.size(); ++i) {
        std::vector<std::string> path;
        WriteNode(out, kRootNames[i], path, tree[i]);
    }
    return out;
}

// Reads the tokens of one line: bare words and quoted texts.
class LineReader {
public:
    explicit LineReader(std::string_view line) : line_(line) {}

    bool AtEnd()
    {
        SkipSpaces();
        return position_ >= line_.size();
    }

    std::optional<std::string> Word()
    {
        SkipSpaces();
        const size_t start = position_;
        // A word ends only at a space; tabs and every other byte belong to it.
        while (position_ < line_.size() && line_[position_] != ' ') {
            ++position_;
        }
        if (start == position_) {
            return std::nullopt;
        }
        return std::string(line_.substr(start, position_ - start));
    }

    std::optional<std::string> Quoted()
    {
        SkipSpaces();
        if (position_ >= line_.size() || line_[position_] != '"') {
            return std::nullopt;
        }
        std::string text;
        // Begins past the opening quote; a backslash takes the next byte literally unless it is x,
        // which needs two hex digits after it.
        for (++position_; position_ < line_.size(); ++position_) {
            const char c = line_[position_];
            if (c == '"') {
                ++position_;
                return text;
            }
            if (c != '\\') {
                text.push_back(c);
                continue;
            }
            if (++position_ >= line_.size()) {
                return std::nullopt;
            }
            const char escaped = line_[position_];
            if (escaped == 'x') {
                // position_ is at the x, so the two digits sit at +1 and +2, and both must lie
                // inside the line.
                if (position_ + 2 >= line_.size()) {
                    return std::nullopt;
                }
                const std::string hex(line_.substr(position_ + 1, 2));
                char* end = nullptr;
                const long value = std::strtol(hex.c_str(), &end, 16);
                // strtol must consume both characters; "4G" stops after one and is refused.
                if (end != hex.c_str() + 2) {
                    return std::nullopt;
                }
                text.push_back(static_cast<char>(value));
                position_ += 2;
            } else {
                text.push_back(escaped);
            }
        }
        return std::nullopt;  // unterminated
    }

private:
    void SkipSpaces()
    {
        while (position_ < line_.size() && line_[position_] == ' ') {
            ++position_;
        }
    }

    std::string_view line_;
    size_t position_ = 0;
};

std::optional<size_t> RootFromName(std::string_view name)
{
    for (size_t i = 0; i < kRootNames.size(); ++i) {
        if (name == kRootNames[i]) {
            return i;
        }
    }
    return std::nullopt;
}

// False when the text is not a registry file.
bool Parse(std::string_view bytes, Tree& tree)
{
    // An empty file is an empty registry and needs no header.
    if (bytes.empty()) {
        return true;
    }
    size_t lineStart = 0;
    bool first = true;
    Node* current = nullptr;
    while (lineStart < bytes.size()) {
        // A last line without a newline runs to the end of the bytes.
        size_t lineEnd = bytes.find('\n', lineStart);
        if (lineEnd == std::string_view::npos) {
            lineEnd = bytes.size();
        }
        const std::string_view line = bytes.substr(lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 1;
        if (first) {
            if (line != kHeader) {
                return false;
            }
            first = false;
            continue;
        }
        // Blank lines after the header are skipped.
        if (line.empty()) {
            continue;
        }
        LineReader reader(line);
        const std::optional<std::string> kind = reader.Word();
        // Each key line selects the key its following values go to, creating it if absent, so a
        // file naming a key twice merges both sets of values.
        if (kind == "key") {
            const std::optional<std::string> rootName = reader.Word();
            const std::optional<size_t> root = rootName ? RootFromName(*rootName) : std::nullopt;
            if (!root) {
                return false;
            }
            std::vector<std::string> parts;
            while (!reader.AtEnd()) {
                std::optional<std::string> part = reader.Quoted();
                // Empty components are refused, as SplitKeyPath never yields them.
                if (!part || part->empty()) {
                    return false;
                }
                parts.push_back(std::move(*part));
            }
            current = &MakeKey(tree[*root], parts);
        } else if (kind == "value" && current) {
            std::optional<std::string> name = reader.Quoted();
            const std::optional<std::string> type = reader.Word();
            if (!name || !type) {
                return false;
            }
            RegistryValue value;
            if (*type == "string") {
                std::optional<std::string> text = reader.Quoted();
                if (!text) {
                    return false;
                }
                value.text = std::move(*text);
            } else if (*type == "dword") {
                const std::optional<std::string> number = reader.Word();
                // At most ten digits keeps stoull in range; the value must still fit 32 bits:
                // 4294967295 passes, 4294967296 fails.
                if (!number || number->find_first_not_of("0123456789") != std::string::npos || number->size() > 10) {
                    return false;
                }
                const unsigned long long parsed = std::stoull(*number);
                if (parsed > 0xFFFFFFFFull) {
                    return false;
                }
                value.type = RegistryType::Dword;
                value.dword = static_cast<uint32_t>(parsed);
            } else {
                return false;
            }
            // Any token after the value makes the line invalid.
            if (!reader.AtEnd()) {
                return false;
            }
            // A repeated value name (any case) keeps the later value under the first spelling.
            PutValue(*current, *name, std::move(value));
        } else {
            return false;
        }
    }
    return true;
}

// ---- locked access ----

// Holds flock on "<file>.lock" while alive.
class FileLock {
public:
    FileLock(const std::filesystem::path& file, bool exclusive)
    {
        // The lock file is created if missing and never removed; a failed open or flock leaves fd_
        // at -1, which Held reports.
        fd_ = open((file.string() + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        // Without LOCK_NB, flock blocks until the lock can be taken: readers share it, and a
        // writer waits for every other holder.
        if (fd_ >= 0 && flock(fd_, exclusive ? LOCK_EX : LOCK_SH) != 0) {
            close(fd_);
            fd_ = -1;
        }
    }
    ~FileLock()
    {
        if (fd_ >= 0) {
            close(fd_);  // releases the lock
        }
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool Held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

}  // namespace

// Runs `use` over the tree read from the file under a lock; when change is true and
// `use` returns true, the tree is written back. Returns use's result, false on any
// failure of the file (with lastError set).
template <typename Use>
static bool WithTree(const std::string& filePath, std::string& lastError, bool change, Use use)
{
    lastError.clear();
    const std::filesystem::path path = FsPath(filePath);
    std::error_code error;
    // A bare file name has an empty parent, so the current folder is checked instead.
    const bool folderExists =
        std::filesystem::is_directory(path.parent_path().empty() ? "." : path.parent_path(), error);
    // A read with no folder sees an empty tree without creating anything or taking a lock.
    if (!folderExists && !change) {
        Tree empty;
        return use(empty);  // no folder, no registry yet
    }
    if (!folderExists) {
        // The store and its folder are the user's own.
        if (!std::filesystem::create_directories(path.parent_path(), error)) {
            lastError = "cannot create the folder of " + filePath;
            return false;
        }
        // The new folder is made owner-only (0700); the outcome of this call does not affect the
        // result.
        std::filesystem::permissions(path.parent_path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::replace, error);
    }
    // Shared for reads, exclusive for changes, and held until the tree has been written back.
    FileLock lock(path, change);
    if (!lock.Held()) {
        lastError = "cannot lock " + filePath;
        return false;
    }
    Tree tree;
    // A missing file reads as an empty registry.
    if (std::filesystem::exists(path, error)) {
        const std::optional<std::string> bytes = ReadWholeFile(path);
        if (!bytes) {
            lastError = "cannot read " + filePath;
            return false;
        }
        if (!Parse(*bytes, tree)) {
            lastError = "not a registry file: " + filePath;
            return false;
        }
    }
    // A false from use leaves the file untouched; use sets lastError itself where it has a reason.
    if (!use(tree)) {
        return false;
    }
    // The file is rewritten whole from the tree, with owner-only access.
    if (change && !ReplaceFileAtomically(path, Serialise(tree), NewFileAccess::OwnerOnly)) {
        lastError = "cannot write " + filePath;
        return false;
    }
    return true;
}

RegistryStore::RegistryStore() : filePath_(RegistryFilePath())
{
}

RegistryStore::RegistryStore(std::string filePath) : filePath_(std::move(filePath))
{
}

bool RegistryStore::CreateKey(RegistryRoot root, std::string_view keyPath)
{
    const std::vector<std::string> parts = SplitKeyPath(keyPath);
    if (parts.empty()) {
        lastError_ = "no key named";
        return false;
    }
    return WithTree(filePath_, lastError_, true, [&](Tree& tree) {
        MakeKey(tree[RootIndex(root)], parts);
        return true;
    });
}

bool RegistryStore::DeleteKey(RegistryRoot root, std::string_view keyPath)
{
    std::vector<std::string> parts = SplitKeyPath(keyPath);
    if (parts.empty()) {
        lastError_ = "no key named";
        return false;
    }
    // The last component is removed from its parent's subkeys, so deleting "A\B" looks up A and
    // erases B with everything under it.
    const std::string last = parts.back();
    parts.pop_back();
    return WithTree(filePath_, lastError_, true, [&](Tree& tree) {
        if (Node* parent = FindKey(tree, root, parts)) {
            for (auto it = parent->subkeys.begin(); it != parent->subkeys.end(); ++it) {
                if (GbkEqualsIgnoreAsciiCase(it->name, last)) {
                    parent->subkeys.erase(it);
                    return true;
                }
            }
        }
        // WithTree cleared lastError_ before calling use, so this message is the one the caller
        // sees.
        lastError_ = "no such key";
        return false;
    });
}

bool RegistryStore::KeyExists(RegistryRoot root, std::string_view keyPath)
{
    const std::vector<std::string> parts = SplitKeyPath(keyPath);
    // An empty path names the root itself, so it exists; an unreadable file reports false, like a
    // missing key.
    return WithTree(filePath_, lastError_, false, [&](Tree& tree) { return FindKey(tree, root, parts) != nullptr; });
}

std::vector<std::string> RegistryStore::SubkeyNames(RegistryRoot root, std::string_view keyPath)
{
    const std::vector<std::string> parts = SplitKeyPath(keyPath);
    std::vector<std::string> names;
    // The result of WithTree is dropped: a file that cannot be read gives an empty list, told
    // apart from no subkeys only by lastError_.
    WithTree(filePath_, lastError_, false, [&](Tree& tree) {
        if (Node* node = FindKey(tree, root, parts)) {
            for (const Node& child : node->subkeys) {
                names.push_back(child.name);
            }
        }
        return true;
    });
    return names;
}

static bool SetValue(const std::string& filePath, std::string& lastError, RegistryRoot root, std::string_view keyPath,
                     std::string_view valueName, RegistryValue value)
{
    const std::vector<std::string> parts = SplitKeyPath(keyPath);
    return WithTree(filePath, lastError, true, [&](Tree& tree) {
        // MakeKey creates the key path as needed, so setting a value also creates its key; an
        // empty keyPath puts the value on the root itself.
        PutValue(MakeKey(tree[RootIndex(root)], parts), valueName, std::move(value));
        return true;
    });
}

bool RegistryStore::SetString(RegistryRoot root, std::string_view keyPath, std::string_view valueName,
                              std::string_view text)
{
    return SetValue(filePath_, lastError_, root, keyPath, valueName,
                    RegistryValue{RegistryType::String, std::string(text), 0});
}

bool RegistryStore::SetDword(RegistryRoot root, std::string_view keyPath, std::string_view valueName, uint32_t value)
{
    return SetValue(filePath_, lastError_, root, keyPath, valueName, RegistryValue{RegistryType::Dword, {}, value});
}

std::optional<RegistryValue> RegistryStore::GetValue(RegistryRoot root, std::string_view keyPath,
                                                     std::string_view valueName)
{
    const std::vector<std::string> parts = SplitKeyPath(keyPath);
    std::optional<RegistryValue> found;
    WithTree(filePath_, lastError_, false, [&](Tree& tree) {
        if (Node* node = FindKey(tree, root, parts)) {
            if (auto* entry = FindValue(*node, valueName)) {
                // The value is copied out while the lock is still held.
                found = entry->second;
            }
        }
        return true;
    });
    return found;
}

bool RegistryStore::DeleteValue(RegistryRoot root, std::string_view keyPath, std::string_view valueName)
{
    const std::vector<std::string> parts = SplitKeyPath(keyPath);
    return WithTree(filePath_, lastError_, true, [&](Tree& tree) {
        if (Node* node = FindKey(tree, root, parts)) {
            for (auto it = node->values.begin(); it != node->values.end(); ++it) {
                if (GbkEqualsIgnoreAsciiCase(it->first, valueName)) {
                    node->values.erase(it);
                    return true;
                }
            }
        }
        lastError_ = "no such value";
        return false;
    });
}

bool RegistryStore::Apply(const std::vector<RegistryChange>& changes)
{
    // Every change is applied to one tree under one exclusive lock and written once, so when any
    // change is refused, nothing is written.
    return WithTree(filePath_, lastError_, true, [&](Tree& tree) {
        for (const RegistryChange& change : changes) {
            std::vector<std::string> parts = SplitKeyPath(change.keyPath);
            if (parts.empty()) {
                lastError_ = "no key named";
                return false;
            }
            if (change.kind == RegistryChange::Kind::SetString) {
                PutValue(MakeKey(tree[RootIndex(change.root)], parts), change.valueName,
                         RegistryValue{RegistryType::String, change.text, 0});
                continue;
            }
            // Any kind other than SetString removes the named key with its subtree; a missing key
            // is not an error here, unlike in DeleteKey.
            const std::string last = parts.back();
            parts.pop_back();
            if (Node* parent = FindKey(tree, change.root, parts)) {
                // erase_if removes every subkey whose name matches in any case.
                std::erase_if(parent->subkeys,
                              [&](const Node& child) { return GbkEqualsIgnoreAsciiCase(child.name, last); });
            }
        }
        return true;
    });
}

std::string RegistryFilePath()
{
    {
        std::lock_guard lock(overrideMutex);
        if (fileOverride) {
            return *fileOverride;
        }
    }
    // An empty variable counts as unset; its bytes are taken as UTF-8 and converted to GBK like
    // the other paths.
    if (const char* file = std::getenv("ORDWELL_REGISTRY_FILE"); file && *file) {
        return Utf8ToGbk(file);
    }
    // The default is the file "registry" in an "ordwell" folder under the user data folder.
    return GbkPathOf(UserDataFolder() / "ordwell" / "registry");
}

void SetRegistryFileOverride(std::string filePath)
{
    std::lock_guard lock(overrideMutex);
    // Only RegistryStores made with the default constructor after this call use it, since each
    // store fixes its path when it is constructed.
    fileOverride = std::move(filePath);
}

void ClearRegistryFileOverride()
{
    std::lock_guard lock(overrideMutex);
    fileOverride.reset();
}

}  // namespace platform
