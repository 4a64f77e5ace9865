// INI files: profile-API reading and writing over GBK files, every other byte kept.
#include "platform/ini_file.h"
#include "platform/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>

namespace {

// GBK characters whose second byte is "]" (0x81 0x5D), "A" (0x81 0x41) and "a"
// (0x81 0x61): a byte-wise scan would end a section name early or fold the two
// characters into one.
const std::string kBracketTrail = "\x81\x5D";
const std::string kUpperTrail = "\x81\x41";
const std::string kLowerTrail = "\x81\x61";
const std::string kReceiver = "\xCA\xD5\xBB\xF5\xC8\xCB";  // 收货人

class IniFileTest : public testing::Test {
protected:
    // Writes in binary mode, so CR LF pairs and GBK bytes reach the disk exactly as given. The
    // stream is a temporary, so it is flushed and closed before the path is returned and before
    // the code under test opens the file.
    std::string Write(const std::string& name, const std::string& bytes)
    {
        const std::string path = folder.path().toStdString() + "/" + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    // A file that cannot be read comes back as an empty string, so a comparison with expected text
    // fails instead of throwing.
    static std::string Read(const std::string& path) { return platform::ReadWholeFile(path).value_or(""); }

    QTemporaryDir folder;
};

// The sample holds what the reader must get past: a comment line, padding around a name and a
// value, a quoted value and a blank line. It also has a GBK value, a section named by one
// double-byte character, and a second [update] section. Its ver1=9 loses to the first section's 1,
// and its ver3 is never found.
const std::string kSample =
    "; settings\r\n"
    "[Update]\r\n"
    "  ver1 = 1 \r\n"
    "Ver2=\"92727\"\r\n"
    "\r\n"
    "[bulkprint]\r\n"
    "name=" +
    kReceiver +
    "\r\n"
    "[" +
    kBracketTrail +
    "]\r\n"
    "key" +
    kUpperTrail +
    "=upper\r\n"
    "[update]\r\n"
    "ver1=9\r\n"
    "ver3=from the second section\r\n";

TEST_F(IniFileTest, ReadsLikeTheProfileApi)
{
    const std::string path = Write("config.ini", kSample);
    struct Case {
        std::string section, key, defaultValue, expected;
    };
    // Each default differs from any stored value, so a lookup that falls back to the default
    // cannot pass by matching stored text.
    const Case cases[] = {
        {"update", "VER1", "d", "1"},                          // any case; name and value trimmed
        {"UPDATE", "ver2", "", "92727"},                       // quotes removed
        {"update", "ver3", "dflt", "dflt"},                    // only the first matching section counts
        {"nosuch", "ver1", "dflt", "dflt"},                    // missing section
        {"bulkprint", "missing", "-1", "-1"},                  // missing key
        {"BULKPRINT", "NAME", "", kReceiver},                  // GBK value
        {kBracketTrail, "key" + kUpperTrail, "", "upper"},     // "]" as a trail byte
        {kBracketTrail, "key" + kLowerTrail, "none", "none"},  // trail bytes are not folded
        {"settings", "; settings", "none", "none"},            // comments are no entries
    };
    // The message names the section and key, so a failure points at its case.
    for (const Case& c : cases) {
        EXPECT_EQ(platform::ReadIniText(path, c.section, c.key, c.defaultValue), c.expected)
            << "[" << c.section << "] " << c.key;
    }
}

TEST_F(IniFileTest, MissingFileGivesTheDefault)
{
    EXPECT_EQ(platform::ReadIniText(folder.path().toStdString() + "/none.ini", "a", "b", "0"), "0");
    // A folder is no file either; its own default shows that this call, and not the one above,
    // gave the result.
    EXPECT_EQ(platform::ReadIniText(folder.path().toStdString(), "a", "b", "dir"), "dir");
}

TEST_F(IniFileTest, WritesChangeOnlyTheirLine)
{
    struct Case {
        const char* what;
        std::string before, section, key, value, after;
    };
    // Each case compares every byte after the write, so any change to a line other than the
    // written one fails. A key found in any case keeps its stored spelling, and a new key goes
    // after the section's last entry, before a blank line. A missing line end or a lone CR is
    // completed as CR LF before appending. An LF-only file keeps LF, even on the line that was
    // rewritten.
    const Case cases[] = {
        {"existing key, stored spelling kept", "[A]\r\nKey=1\r\nother=2\r\n", "a", "KEY", "7",
         "[A]\r\nKey=7\r\nother=2\r\n"},
        {"new key after the section's last entry", "[a]\r\nx=1\r\n\r\n[b]\r\ny=2\n", "A", "z", "3",
         "[a]\r\nx=1\r\nz=3\r\n\r\n[b]\r\ny=2\n"},
        {"new key in a last section without a line end", "[a]\r\nx=1", "a", "y", "2", "[a]\r\nx=1\r\ny=2\r\n"},
        {"new section at the end", "; c\r\n[a]\r\nx=1", "b", "k", kReceiver,
         "; c\r\n[a]\r\nx=1\r\n[b]\r\nk=" + kReceiver + "\r\n"},
        {"empty file", "", "s", "k", "v", "[s]\r\nk=v\r\n"},
        {"new key after a last line ending in CR alone", "[a]\r\nx=1\r", "a", "y", "2", "[a]\r\nx=1\r\ny=2\r\n"},
        {"new key after a section line ending in CR alone", "[a]\r", "A", "y", "2", "[a]\r\ny=2\r\n"},
        {"new section after a last line ending in CR alone", "[a]\r\nx=1\r", "b", "k", "v",
         "[a]\r\nx=1\r\n[b]\r\nk=v\r\n"},
        {"LF file keeps its other lines", "[a]\nx=1\ny=2\n", "a", "x", "", "[a]\nx=\ny=2\n"},
    };
    for (const Case& c : cases) {
        // Every case uses the same file name; Write truncates it first, so no case sees the
        // previous case's bytes.
        const std::string path = Write("w.ini", c.before);
        ASSERT_TRUE(platform::WriteIniText(path, c.section, c.key, c.value)) << c.what;
        EXPECT_EQ(Read(path), c.after) << c.what;
    }
}

TEST_F(IniFileTest, WriteCreatesAMissingFileAndReadsBack)
{
    const std::string path = folder.path().toStdString() + "/new.ini";
    ASSERT_TRUE(platform::WriteIniText(path, "update", "ver1", "1"));
    // The second write spells the section Update, yet its key joins the [update] section made by
    // the first write, and that section keeps its first spelling.
    ASSERT_TRUE(platform::WriteIniText(path, "Update", "ver2", "92727"));
    ASSERT_TRUE(platform::WriteIniText(path, "bulkprint", "name", kReceiver));
    EXPECT_EQ(Read(path), "[update]\r\nver1=1\r\nver2=92727\r\n[bulkprint]\r\nname=" + kReceiver + "\r\n");
    EXPECT_EQ(platform::ReadIniText(path, "BulkPrint", "Name"), kReceiver);
}

// Settings are the user's own: a new file is readable by its owner alone, whatever the
// umask lets; a file that exists keeps the permissions it has.
TEST_F(IniFileTest, NewFilesAreTheOwnersAloneAndOthersKeepTheirPermissions)
{
    namespace fs = std::filesystem;
    // With umask 022 alone a new file would be readable by group and others, so 0600 on the
    // created file shows that the writer sets the mode itself.
    const mode_t umaskBefore = umask(022);
    const std::string created = folder.path().toStdString() + "/config.ini";
    ASSERT_TRUE(platform::WriteIniText(created, "update", "ver1", "1"));
    const std::string kept = Write("kept.ini", kSample);
    // The existing file starts at 0644, so the check after the rewrite shows that its mode
    // survives the write.
    fs::permissions(kept, fs::perms(0644));
    ASSERT_TRUE(platform::WriteIniText(kept, "update", "ver1", "2"));
    umask(umaskBefore);
    EXPECT_EQ(fs::status(created).permissions(), fs::perms(0600));
    EXPECT_EQ(fs::status(kept).permissions(), fs::perms(0644));
}

TEST_F(IniFileTest, RefusedWritesLeaveTheFileAlone)
{
    const std::string path = Write("keep.ini", kSample);
    // A value with a line break would add lines of its own, here a new section, so the write is
    // refused. An empty section name and a key of only spaces are refused as well.
    EXPECT_FALSE(platform::WriteIniText(path, "update", "ver1", "a\r\n[evil]"));
    EXPECT_FALSE(platform::WriteIniText(path, "", "ver1", "1"));
    EXPECT_FALSE(platform::WriteIniText(path, "update", " ", "1"));
    // After all the refused writes the file still equals the sample byte for byte.
    EXPECT_EQ(Read(path), kSample);
    // A write into a folder that does not exist fails, and the folder is not created on the way.
    EXPECT_FALSE(platform::WriteIniText(folder.path().toStdString() + "/no/such/folder.ini", "a", "b", "c"));
    EXPECT_FALSE(std::filesystem::exists(folder.path().toStdString() + "/no"));
}

}  // namespace
