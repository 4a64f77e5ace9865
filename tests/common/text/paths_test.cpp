/*
 * Checks splitting paths into directory, name, stem and extension with either separator, with
 * double-byte names whose trail byte equals a backslash, and with dots in odd places. It also
 * checks the program directory with and without an override, and the short path name of existing
 * and missing paths.
 */
#include "common/paths.h"

#include "platform/gbk.h"
#include "platform/native_path.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

#include <fstream>
#include <string>
#include <vector>

namespace {

// Stem is the name without its extension, and the extension keeps its leading dot.
struct PathCase {
    std::string path;
    std::string directory;
    std::string name;
    std::string stem;
    std::string extension;
};

TEST(PathParts, TakesPathsApart)
{
    const std::vector<PathCase> cases = {
        {"C:\\a\\b.txt", "C:\\a\\", "b.txt", "b", ".txt"},
        {"a/b", "a/", "b", "b", ""},
        {"b.txt", "", "b.txt", "b", ".txt"},
        {"C:\\a\\b.tar.gz", "C:\\a\\", "b.tar.gz", "b.tar", ".gz"},
        {"C:\\a.b\\c", "C:\\a.b\\", "c", "c", ""},
        {"/a.b/c", "/a.b/", "c", "c", ""},
        {"C:\\a\\", "C:\\a\\", "", "", ""},
        {"/home/u/Orders.XLS", "/home/u/", "Orders.XLS", "Orders", ".XLS"},
        {"/", "/", "", "", ""},
        {"", "", "", "", ""},
        // A "\" in a native name is part of the name.
        {"/home/u/a\\b.xls", "/home/u/", "a\\b.xls", "a\\b", ".xls"},
        // 乗 81 5C: its trail byte is not a separator.
        {"C:\\a\\\x81\x5C.txt", "C:\\a\\", "\x81\x5C.txt", "\x81\x5C", ".txt"},
        {"\x81\x5C.txt", "", "\x81\x5C.txt", "\x81\x5C", ".txt"},
        // A blank after the last dot: no extension; the stem still ends at that dot.
        {"/d/a.b c", "/d/", "a.b c", "a", ""},
        {"/d/a b.c", "/d/", "a b.c", "a b", ".c"},
        {"/d/x.", "/d/", "x.", "x", "."},
        {"/d/.hidden", "/d/", ".hidden", "", ".hidden"},
    };
    for (const PathCase& c : cases) {
        EXPECT_EQ(common::DirectoryOfPath(c.path), c.directory) << c.path;
        EXPECT_EQ(common::FileNameOfPath(c.path), c.name) << c.path;
        EXPECT_EQ(common::FileNameOfPath(c.path, false), c.stem) << c.path;
        EXPECT_EQ(common::FileExtension(c.path), c.extension) << c.path;
        // With its second argument set, FileExtension drops the leading dot: ".txt" becomes "txt",
        // and no extension stays empty.
        EXPECT_EQ(common::FileExtension(c.path, true), c.extension.empty() ? "" : c.extension.substr(1)) << c.path;
    }
}

// Every test clears the override at the end, so a directory set here does not leak into later
// tests.
class ProgramDirectoryTest : public testing::Test {
protected:
    void TearDown() override { platform::ClearProgramDirectoryOverride(); }
};

TEST_F(ProgramDirectoryTest, EndsInSeparatorAndAddressesOwnFiles)
{
    const std::string folder = "/opt/\xD6\xD0 x/";  // 中
    platform::SetProgramDirectoryOverride(folder);
    EXPECT_EQ(common::ProgramDirectory(), folder);
    // ProgramFile turns backslashes into slashes, but the 0x5C trail byte of a double-byte
    // character is left as it is.
    EXPECT_EQ(common::ProgramFile("data\\rebptmp.db"), folder + "data/rebptmp.db");
    EXPECT_EQ(common::ProgramFile("templet\\\x81\x5C.wmb"), folder + "templet/\x81\x5C.wmb");

    platform::SetProgramDirectoryOverride("/opt/app");
    // A directory without a trailing separator gets one appended, while "/" stays a single slash.
    EXPECT_EQ(common::ProgramDirectory(), "/opt/app/");
    platform::SetProgramDirectoryOverride("/");
    EXPECT_EQ(common::ProgramDirectory(), "/");
}

TEST_F(ProgramDirectoryTest, IsTheExecutablesFolderWithoutOverride)
{
    platform::ClearProgramDirectoryOverride();
    const std::string folder = common::ProgramDirectory();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '/');
    EXPECT_EQ(folder.front(), '/');
}

TEST(ShortPathName, IsThePathWhenItExists)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Paths here are GBK, so the temporary directory is converted to GBK, and FsPath converts the
    // name back for the file system.
    const std::string folder = platform::Utf8ToGbk(dir.path().toStdString());
    const std::string file = folder + "/\xB6\xA9\xB5\xA5.txt";  // 订单.txt
    std::ofstream(platform::FsPath(file)) << "x";

    // An existing file or folder gives its own path back; a missing or empty path gives empty
    // text.
    EXPECT_EQ(common::ShortPathName(file), file);
    EXPECT_EQ(common::ShortPathName(folder), folder);
    EXPECT_EQ(common::ShortPathName(folder + "/missing.txt"), "");
    EXPECT_EQ(common::ShortPathName(""), "");
}

}  // namespace
