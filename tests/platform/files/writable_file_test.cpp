// Files written through a handle of their own: creating only where nothing stands (a
// link neither followed nor replaced), writing emptied or at the end, and temporary
// files of unique names.
#include "platform/writable_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <QTemporaryDir>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Write(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// QTemporaryDir removes its folder when the fixture ends, so each test starts in a fresh, empty
// folder.
class WritableFileTest : public testing::Test {
protected:
    fs::path Folder() const { return folder_.path().toStdString(); }
    fs::path In(const std::string& name) const { return Folder() / name; }

    QTemporaryDir folder_;
};

TEST_F(WritableFileTest, CreateNewWritesOnlyWhereNothingStands)
{
    Write(In("target"), "kept");
    fs::create_symlink(In("target"), In("link"));
    // A dangling link is refused too; the check after the loop shows that its target "nowhere" was
    // never created through it.
    fs::create_symlink(In("nowhere"), In("dangling"));
    fs::create_directory(In("folder"));
    struct Case {
        const char* name;
        bool created;
    };
    const Case cases[] = {{"fresh", true}, {"target", false}, {"link", false}, {"dangling", false}, {"folder", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::WritableFile file = platform::WritableFile::CreateNew(In(c.name), 0640);
        ASSERT_EQ(file.IsOpen(), c.created);
        if (!c.created) {
            // Every refusal, including the one for a folder, reports EEXIST, not an error of its
            // own.
            EXPECT_EQ(errno, EEXIST);
            continue;
        }
        EXPECT_TRUE(file.Write("new bytes"));
        EXPECT_TRUE(file.Close());
        EXPECT_EQ(Read(In(c.name)), "new bytes");
        // Setting the umask is the only way to read it, so it is set back at once. The mode is
        // 0640 less the mask; with umask 077 that gives 0600.
        const mode_t mask = umask(0);
        umask(mask);
        EXPECT_EQ(fs::status(In(c.name)).permissions() & fs::perms::mask, fs::perms(0640 & ~mask));
    }
    EXPECT_EQ(Read(In("target")), "kept");
    EXPECT_FALSE(fs::exists(In("nowhere")));
}

TEST_F(WritableFileTest, OpenEmptiesOrAppends)
{
    Write(In("log"), "old");
    // The append pass makes "old+new", then the emptying pass leaves only "+new".
    for (const bool append : {true, false}) {
        platform::WritableFile file = platform::WritableFile::Open(In("log"), append);
        ASSERT_TRUE(file.IsOpen());
        EXPECT_TRUE(file.Write("+new"));
    }
    EXPECT_EQ(Read(In("log")), "+new");
    {
        platform::WritableFile file = platform::WritableFile::Open(In("log"), true);
        EXPECT_TRUE(file.Write("+more"));
    }
    EXPECT_EQ(Read(In("log")), "+new+more");
    // The folder does not exist, so opening fails with ENOENT, not by creating it.
    EXPECT_FALSE(platform::WritableFile::Open(In("missing/log"), false).IsOpen());
    EXPECT_EQ(errno, ENOENT);
}

TEST_F(WritableFileTest, TemporaryFilesAreNewOwnerOnlyFilesOfTheirOwnNames)
{
    std::set<fs::path> made;
    // Two suffixes times ten files give 20 paths, and the set's size proves that every name was
    // different.
    for (const std::string suffix : {"", ".pdf"}) {
        for (int i = 0; i < 10; ++i) {
            fs::path path;
            platform::WritableFile file = platform::WritableFile::CreateTemporary(Folder(), ".part-", suffix, path);
            ASSERT_TRUE(file.IsOpen());
            EXPECT_EQ(path.parent_path(), Folder());
            EXPECT_TRUE(path.filename().string().starts_with(".part-"));
            EXPECT_TRUE(path.filename().string().ends_with(suffix));
            // Six characters for ".part-", six for the unique part, then the suffix; ".pdf" gives
            // 16.
            EXPECT_EQ(path.filename().string().size(), 6 + 6 + suffix.size());
            // Exactly 0600, whatever the umask, since a mask can only remove bits.
            EXPECT_EQ(fs::status(path).permissions() & fs::perms::mask, fs::perms::owner_read | fs::perms::owner_write);
            EXPECT_TRUE(file.Write("part"));
            EXPECT_EQ(Read(path), "part");
            made.insert(path);
        }
    }
    EXPECT_EQ(made.size(), 20u);
    fs::path none = "unchanged";
    EXPECT_FALSE(platform::WritableFile::CreateTemporary(In("missing"), ".part-", "", none).IsOpen());
    // On failure the out path is emptied, even though it held a value before the call.
    EXPECT_TRUE(none.empty());
}

}  // namespace
