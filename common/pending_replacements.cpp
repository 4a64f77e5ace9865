/*
 * Keeps pending file replacements as registry subkeys under one key, each subkey holding source,
 * target and md5 values. SchedulePendingReplacement adds a subkey. ApplyPendingReplacements walks
 * every subkey, copies a verified source's bytes over its target, and deletes the subkey unless
 * reading or replacing failed. Entries whose target lies outside the given program directory are
 * skipped and left in place.
 */
#include "common/pending_replacements.h"

#include "common/file_md5.h"
#include "platform/atomic_file.h"
#include "platform/native_path.h"
#include "platform/process.h"
#include "platform/registry_store.h"

#include <atomic>
#include <chrono>
#include <filesystem>

namespace common {

namespace {

constexpr auto kRoot = platform::RegistryRoot::CurrentUser;
constexpr const char* kKey = "Software\\Ordwell\\PendingFileReplacements";

std::string EntryKey(const std::string& name)
{
    return std::string(kKey) + "\\" + name;
}

std::string TextValue(platform::RegistryStore& store, const std::string& key, const char* name)
{
    const auto value = store.GetValue(kRoot, key, name);
    return value ? value->text : "";
}

bool IsBelow(const std::string& path, const std::string& folder)
{
    // Requires a strictly longer path that starts with the folder's bytes. With folder "C:/app/",
    // "C:/app/x.dll" matches while "C:/app2/x.dll" and "C:/app/" do not; an empty folder matches
    // nothing.
    return !folder.empty() && path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0;
}

}  // namespace

bool SchedulePendingReplacement(const std::string& source, const std::string& target, const std::string& md5)
{
    // Names unique across processes and calls; SubkeyNames keeps the order of creation.
    static std::atomic<unsigned> counter = 0;
    // The key joins the clock's tick count, the process id and this process's counter; the counter
    // separates calls made within the same tick.
    const auto now = std::chrono::system_clock::now().time_since_epoch().count();
    const std::string key = EntryKey(std::to_string(now) + "-" + std::to_string(platform::CurrentProcessId()) + "-" +
                                     std::to_string(counter++));
    platform::RegistryStore store;
    // The three values are written one after another, and writing stops at the first failure.
    return store.SetString(kRoot, key, "source", source) && store.SetString(kRoot, key, "target", target) &&
           store.SetString(kRoot, key, "md5", md5);
}

int ApplyPendingReplacements(const std::string& programDirectory, std::vector<std::string>* stillPending)
{
    platform::RegistryStore store;
    int replaced = 0;
    for (const std::string& name : store.SubkeyNames(kRoot, kKey)) {
        const std::string key = EntryKey(name);
        const std::string source = TextValue(store, key, "source");
        const std::string target = TextValue(store, key, "target");
        if (!IsBelow(target, programDirectory)) {
            continue;  // another installation's entry
        }
        const std::string md5 = TextValue(store, key, "md5");
        // An empty md5 never passes, so an entry recorded without one is deleted below rather than
        // applied.
        if (FileMd5Hex(source) == md5 && !md5.empty()) {
            const auto bytes = platform::ReadWholeFile(platform::FsPath(source));
            // A failed read or replace skips the deletion, so the next start retries this entry.
            if (!bytes || !platform::ReplaceFileAtomically(platform::FsPath(target), *bytes)) {
                if (stillPending != nullptr) {
                    stillPending->push_back(target);
                }
                continue;  // kept for the next start
            }
            ++replaced;
        }
        // Applied, or its source is gone or changed: the target stays as it is.
        store.DeleteKey(kRoot, key);
    }
    return replaced;
}

}  // namespace common
