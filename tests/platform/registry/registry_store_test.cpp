// The file-backed registry store.
#include "platform/registry_store.h"
#include "platform/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QTemporaryDir>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

using platform::RegistryRoot;
using platform::RegistryStore;
using platform::RegistryType;

// "提取订单" and a name whose second byte is "\" (0x81 0x5C): a byte-wise split of a
// key path would cut it in two.
const std::string kExtract = "\xCC\xE1\xC8\xA1\xB6\xA9\xB5\xA5";
const std::string kBackslashTrail = "\x81\x5C";

// Each test gets a fresh temporary folder; QTemporaryDir removes it with its contents, so no store
// file carries over to another test.
class RegistryStoreTest : public testing::Test {
protected:
    // The name may include subfolders that do not exist yet, as in "sub/registry".
    std::string FileIn(const std::string& name) const { return folder.path().toStdString() + "/" + name; }
    static std::string Read(const std::string& path) { return platform::ReadWholeFile(path).value_or(""); }

    QTemporaryDir folder;
};

TEST_F(RegistryStoreTest, ValuesAndKeysIgnoreCaseAndKeepTheirSpelling)
{
    // The store's folder does not exist yet; the first write must create it.
    RegistryStore store(FileIn("sub/registry"));
    // The first two writes spell the same key differently, and the third adds Shell under it.
    // SubkeyNames later returns Shell with the spelling used when it was created. An empty value
    // name addresses the key's default value.
    ASSERT_TRUE(store.SetString(RegistryRoot::ClassesRoot, "kestrelprinter", "", "kestrelprinter Protocol"));
    ASSERT_TRUE(store.SetDword(RegistryRoot::ClassesRoot, "KestrelPrinter", "EditFlags", 2));
    ASSERT_TRUE(store.SetString(RegistryRoot::ClassesRoot, "kestrelprinter\\Shell\\open\\command", "", "\"x\" %1"));
    ASSERT_TRUE(store.SetString(RegistryRoot::CurrentUser, "Software\\" + kExtract + kBackslashTrail, "Path", "p"));

    // A fresh object reads the file anew.
    RegistryStore again(FileIn("sub/registry"));
    const auto flags = again.GetValue(RegistryRoot::ClassesRoot, "KESTRELPRINTER", "editflags");
    ASSERT_TRUE(flags);
    EXPECT_EQ(flags->type, RegistryType::Dword);
    EXPECT_EQ(flags->dword, 2u);
    // A trailing backslash names the same key. The empty value name reads the default value set by
    // the first write.
    const auto byDefault = again.GetValue(RegistryRoot::ClassesRoot, "kestrelprinter\\", "");
    ASSERT_TRUE(byDefault);
    EXPECT_EQ(byDefault->type, RegistryType::String);
    EXPECT_EQ(byDefault->text, "kestrelprinter Protocol");
    EXPECT_EQ(again.GetValue(RegistryRoot::ClassesRoot, "kestrelprinter\\shell\\OPEN\\command", "")->text, "\"x\" %1");
    // SubkeyNames returns only direct children: Shell, not open or command.
    EXPECT_EQ(again.SubkeyNames(RegistryRoot::ClassesRoot, "kestrelprinter"), std::vector<std::string>{"Shell"});
    // The name that ends in a backslash trail byte comes back as one subkey, not split at its
    // second byte.
    EXPECT_EQ(again.SubkeyNames(RegistryRoot::CurrentUser, "SOFTWARE"),
              std::vector<std::string>{kExtract + kBackslashTrail});
    EXPECT_EQ(again.GetValue(RegistryRoot::CurrentUser, "software\\" + kExtract + kBackslashTrail, "path")->text, "p");

    // Roots are separate; a missing value, key or default value is nothing.
    EXPECT_FALSE(again.GetValue(RegistryRoot::LocalMachine, "kestrelprinter", "EditFlags"));
    // shell was made only as a step of a longer path, so it has no default value.
    EXPECT_FALSE(again.GetValue(RegistryRoot::ClassesRoot, "kestrelprinter\\shell", ""));
    EXPECT_FALSE(again.GetValue(RegistryRoot::ClassesRoot, "kestrelprinter", "URL Protocol"));
    // The double-byte name without its last character is not a key of its own.
    EXPECT_FALSE(again.KeyExists(RegistryRoot::CurrentUser, "Software\\" + kExtract));
}

TEST_F(RegistryStoreTest, ReplacingAValueKeepsItsSpellingAndType)
{
    RegistryStore store(FileIn("registry"));
    ASSERT_TRUE(store.SetDword(RegistryRoot::CurrentUser, "K", "Count", 1));
    // The second write changes the type from DWORD to string. The name keeps the spelling Count
    // from the first write, and the file is searched for both quoted spellings to show which one
    // is stored.
    ASSERT_TRUE(store.SetString(RegistryRoot::CurrentUser, "k", "COUNT", "text now"));
    const auto value = store.GetValue(RegistryRoot::CurrentUser, "K", "count");
    ASSERT_TRUE(value);
    EXPECT_EQ(value->type, RegistryType::String);
    EXPECT_EQ(value->text, "text now");
    EXPECT_NE(Read(FileIn("registry")).find("\"Count\""), std::string::npos);
    EXPECT_EQ(Read(FileIn("registry")).find("\"COUNT\""), std::string::npos);
}

TEST_F(RegistryStoreTest, DeletingKeysAndValues)
{
    RegistryStore store(FileIn("registry"));
    ASSERT_TRUE(store.SetString(RegistryRoot::ClassesRoot, "p\\shell\\open\\command", "", "c"));
    ASSERT_TRUE(store.SetString(RegistryRoot::ClassesRoot, "p", "URL Protocol", "p"));
    // CreateKey makes a key that has no values.
    ASSERT_TRUE(store.CreateKey(RegistryRoot::ClassesRoot, "p\\empty"));

    EXPECT_TRUE(store.DeleteValue(RegistryRoot::ClassesRoot, "P", "url protocol"));
    // Deleting the same value again fails and leaves a message in LastError.
    EXPECT_FALSE(store.DeleteValue(RegistryRoot::ClassesRoot, "p", "url protocol"));
    EXPECT_FALSE(store.LastError().empty());
    // Deleting shell removes open and command beneath it, but not its sibling empty.
    EXPECT_TRUE(store.DeleteKey(RegistryRoot::ClassesRoot, "p\\SHELL"));  // with its subkeys
    EXPECT_FALSE(store.KeyExists(RegistryRoot::ClassesRoot, "p\\shell\\open"));
    EXPECT_TRUE(store.KeyExists(RegistryRoot::ClassesRoot, "p\\empty"));
    EXPECT_FALSE(store.DeleteKey(RegistryRoot::ClassesRoot, "p\\shell"));
    EXPECT_FALSE(store.DeleteKey(RegistryRoot::ClassesRoot, ""));  // a root is never deleted
    EXPECT_TRUE(store.DeleteKey(RegistryRoot::ClassesRoot, "p"));
    EXPECT_TRUE(store.SubkeyNames(RegistryRoot::ClassesRoot, "").empty());
}

TEST_F(RegistryStoreTest, AnyTextRoundTrips)
{
    // Every byte value from 1 to 255. The name holds quotes, a backslash, CR and LF, so the file's
    // escaping must carry all of them back unchanged.
    std::string every;
    for (int c = 1; c < 256; ++c) {
        every.push_back(static_cast<char>(c));
    }
    const std::string name = "a \"quoted\" \\ name\r\nwith lines";
    RegistryStore store(FileIn("registry"));
    // The backslash inside name also adds levels to the key path; reading with the same path must
    // still find the value.
    ASSERT_TRUE(store.SetString(RegistryRoot::LocalMachine, "k\\" + name, name, every));
    // 0xFFFFFFFF is the largest 32-bit DWORD, read back through a fresh store.
    ASSERT_TRUE(store.SetDword(RegistryRoot::LocalMachine, "k", "max", 0xFFFFFFFFu));
    RegistryStore again(FileIn("registry"));
    EXPECT_EQ(again.GetValue(RegistryRoot::LocalMachine, "k\\" + name, name)->text, every);
    EXPECT_EQ(again.GetValue(RegistryRoot::LocalMachine, "k", "max")->dword, 0xFFFFFFFFu);
}

TEST_F(RegistryStoreTest, AForeignFileIsNeverOverwritten)
{
    const std::string path = FileIn("registry");
    // The file lacks the store's format. The store refuses to write, reports in LastError, reads
    // no value from it and leaves its bytes as they were.
    std::ofstream(path, std::ios::binary) << "something else\n";
    RegistryStore store(path);
    EXPECT_FALSE(store.SetDword(RegistryRoot::CurrentUser, "k", "v", 1));
    EXPECT_FALSE(store.LastError().empty());
    EXPECT_FALSE(store.GetValue(RegistryRoot::CurrentUser, "k", "v"));
    EXPECT_EQ(Read(path), "something else\n");
}

TEST_F(RegistryStoreTest, ChangesReplaceTheFileAtomically)
{
    const std::string path = FileIn("registry");
    RegistryStore store(path);
    ASSERT_TRUE(store.SetDword(RegistryRoot::CurrentUser, "k", "v", 1));
    const auto before = std::filesystem::status(path).permissions();
    // The inode recorded before the second write lets the test tell an in-place rewrite from a new
    // file renamed over the name. The permissions must carry over to the new file.
    struct stat first {};
    ASSERT_EQ(stat(path.c_str(), &first), 0);
    ASSERT_TRUE(store.SetDword(RegistryRoot::CurrentUser, "k", "v", 2));
    struct stat after {};
    ASSERT_EQ(stat(path.c_str(), &after), 0);
    EXPECT_NE(after.st_ino, first.st_ino);  // a new file took the name
    EXPECT_EQ(std::filesystem::status(path).permissions(), before);
    // Only the store file and its lock may be left in the folder, so no temporary file survives
    // the replace.
    for (const auto& entry : std::filesystem::directory_iterator(folder.path().toStdString())) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "registry" || name == "registry.lock") << name;  // no temporary left
    }
}

TEST_F(RegistryStoreTest, ConcurrentWritersLoseNothing)
{
    const std::string path = FileIn("registry");
    // Each of the three writers puts 20 values under its own prefix into one key. A writer that
    // wrote back a copy read before another writer's change would drop that writer's values, and
    // the final loop would miss them.
    const int perWriter = 20;
    // Two processes and two threads write values of their own at the same time.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // gtest assertions made in a forked child do not reach the parent's report, so the child sums
    // its results into its exit code.
    if (child == 0) {
        RegistryStore store(path);
        bool ok = true;
        for (int i = 0; i < perWriter; ++i) {
            ok = store.SetDword(RegistryRoot::CurrentUser, "shared", "child" + std::to_string(i), i) && ok;
        }
        _exit(ok ? 0 : 1);
    }
    // The threads' results go unchecked here; only the final read decides the test.
    const auto write = [&](const std::string& prefix) {
        RegistryStore store(path);
        for (int i = 0; i < perWriter; ++i) {
            store.SetDword(RegistryRoot::CurrentUser, "shared", prefix + std::to_string(i), i);
        }
    };
    std::thread first(write, "a");
    std::thread second(write, "b");
    first.join();
    second.join();
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    RegistryStore store(path);
    for (const std::string prefix : {"child", "a", "b"}) {
        for (int i = 0; i < perWriter; ++i) {
            EXPECT_TRUE(store.GetValue(RegistryRoot::CurrentUser, "shared", prefix + std::to_string(i))) << prefix << i;
        }
    }
}

// The store holds the user's own registrations: its folder, the file and its lock are
// the owner's alone, whatever the umask lets.
TEST_F(RegistryStoreTest, TheStoreIsItsOwnersAlone)
{
    namespace fs = std::filesystem;
    // The umask is widened to 022, so modes stricter than it allows show that the store sets them
    // itself.
    const mode_t umaskBefore = umask(022);
    RegistryStore store(FileIn("ordwell/registry"));
    const bool written = store.SetString(RegistryRoot::CurrentUser, "Software\\Kestrel", "name", "value");
    umask(umaskBefore);
    ASSERT_TRUE(written) << store.LastError();
    // The folder must be 0700, and both the file and its lock 0600.
    EXPECT_EQ(fs::status(FileIn("ordwell")).permissions(), fs::perms(0700));
    EXPECT_EQ(fs::status(FileIn("ordwell/registry")).permissions(), fs::perms(0600));
    EXPECT_EQ(fs::status(FileIn("ordwell/registry.lock")).permissions(), fs::perms(0600));
}

TEST_F(RegistryStoreTest, LocationFollowsOverrideThenEnvironmentThenDataHome)
{
    // The test expects XDG_DATA_HOME to be set in its environment. The default path is that folder
    // plus the store's subpath.
    const std::string dataHome = std::getenv("XDG_DATA_HOME");
    EXPECT_EQ(platform::RegistryFilePath(), dataHome + "/ordwell/registry");
    // The environment variable takes precedence over the data home.
    setenv("ORDWELL_REGISTRY_FILE", FileIn("from-env").c_str(), 1);
    EXPECT_EQ(platform::RegistryFilePath(), FileIn("from-env"));
    // The override set in code takes precedence over the environment variable, and a
    // default-constructed store uses it for reading and for writing.
    platform::SetRegistryFileOverride(FileIn("from-setter"));
    EXPECT_EQ(RegistryStore().FilePath(), FileIn("from-setter"));
    ASSERT_TRUE(RegistryStore().CreateKey(RegistryRoot::CurrentUser, "x"));
    EXPECT_TRUE(std::filesystem::exists(FileIn("from-setter")));
    // Clearing the override and the variable restores the default path, so later tests see it
    // again.
    platform::ClearRegistryFileOverride();
    unsetenv("ORDWELL_REGISTRY_FILE");
    EXPECT_EQ(platform::RegistryFilePath(), dataHome + "/ordwell/registry");
}

}  // namespace
