/*
 * Table-driven checks of the text helpers on GBK bytes: find, find-last, replace, trim and split.
 * The cases pin that matches are taken only at character starts reached by walking from the first
 * byte. A trail byte that looks like ASCII, or a code spanning two characters, therefore never
 * matches. Case folding touches only ASCII letters, positions are 1-based, and -1 means no hit.
 */
#include "common/text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// GBK bytes used below:
//   啊 B0 A1   “ A1 B0   乗 81 5C (trail byte looks like "\")   乕 81 5B (like "[")
//   丄 81 41 (like "A")   乤 81 61 (like "a")   中文 D6 D0 CE C4   full-width space A1 A1
//   𠀀 95 32 82 36 and 😀 94 39 FC 36 (four bytes, walked as two units; "2", "6", "9")
namespace {

// start is the 1-based byte where the search begins; expected is the 1-based hit, or -1.
struct FindCase {
    const char* name;
    std::string text;
    std::string what;
    int start;
    bool ignoreCase;
    int expected;
};

TEST(TextFind, WalksCharactersAndFoldsOnlyAsciiLetters)
{
    // Trace of "across, found later": the walk starts characters at bytes 1, 3, 5 and 6. The A1 B0
    // at bytes 2-3 spans two characters and is skipped, while the A1 B0 starting at byte 6 is a
    // character start, giving 6.
    const std::vector<FindCase> cases = {
        {"first hit", "abcabc", "c", 1, false, 3},
        {"from start", "abcabc", "c", 4, false, 6},
        {"start on the hit", "abcabc", "c", 6, false, 6},
        {"start 0 counts as 1", "abcabc", "a", 0, false, 1},
        {"negative start", "abcabc", "a", -5, false, 1},
        {"start past end", "abcabc", "c", 7, false, -1},
        {"overlapping", "aaa", "aa", 1, false, 1},
        {"needle longer than text", "ab", "abc", 1, false, -1},
        {"empty needle", "abc", "", 1, false, -1},
        {"empty text", "", "a", 1, false, -1},
        {"across two characters", "\xB0\xA1\xB0\xA1", "\xA1\xB0", 1, false, -1},
        {"across, found later", "\xB0\xA1\xB0\xA1x\xA1\xB0", "\xA1\xB0", 1, false, 6},
        {"trail byte like backslash", "\x81\x5C\\", "\\", 1, false, 3},
        {"trail byte like bracket", "\x81\x5B[", "[", 1, false, 3},
        {"trail byte like a letter", "x\x81\x41", "A", 1, false, -1},
        {"start on a trail byte", "\x81\x5C\\", "\\", 2, false, 3},
        {"start on a trail byte, across", "\xB0\xA1\xB0\xA1\xB0", "\xA1\xB0", 2, false, -1},
        {"start after a Chinese run", "\xD6\xD0\xCE\xC4\\", "\\", 3, false, 5},
        {"start inside a Chinese run", "\xD6\xD0\xCE\xC4\\", "\xD0\xCE", 2, false, -1},
        {"ignore case", "<VER1>1</VER1>", "<ver1>", 1, true, 1},
        {"case matters", "<VER1>1</VER1>", "<ver1>", 1, false, -1},
        {"ignore case, only letters", "xxVeR", "vEr", 1, true, 3},
        {"ignore case, letters after a near miss", "vx Ve vER", "ver", 1, true, 7},
        {"ignore case, letter after a trail byte",
         "\x81\x41"
         "a",
         "A", 1, true, 3},
        {"ignore case, trail bytes compare exactly", "\x81\x41", "\x81\x61", 1, true, -1},
        {"ignore case, trail byte is not a letter", "\x81\x61", "A", 1, true, -1},
        {"ignore case, Chinese and letters",
         "x\xCA\xD5"
         "aB\xCA\xD5"
         "Ab",
         "\xCA\xD5"
         "ab",
         1, true, 2},
        {"ignore case, no letters in needle", "\x81\x5C\\", "\\", 1, true, 3},
        {"ignore case, candidate on a trail byte", "\x81[x[X", "[x", 1, true, 4},
        {"ignore case, from start", "AbAB", "ab", 2, true, 3},
        {"ignore case, at the very end", "xxAB", "ab", 1, true, 3},
        {"four-byte character found whole", "a\x95\x32\x82\x36", "\x95\x32\x82\x36", 1, false, 2},
        {"digits inside a four-byte character",
         "\x95\x32\x82\x36"
         "62",
         "2", 1, false, 6},
        {"start on a digit of a four-byte character",
         "\x95\x32\x82\x36"
         "6",
         "6", 4, false, 5},
        {"across the halves of a four-byte character", "\x95\x32\x82\x36", "\x32\x82", 1, false, -1},
        {"a four-byte code across two characters", "\x95\x32\x82\x36\x94\x39\xFC\x36", "\x82\x36\x94\x39", 1, false,
         -1},
        {"start inside a four-byte character",
         "\x95\x32\x82\x36"
         "\x82\x36\x94\x39",
         "\x82\x36\x94\x39", 2, false, 5},
        {"the second half of a four-byte character", "\x95\x32\x82\x36\x82\x36", "\x82\x36", 1, false, 5},
        {"marker after a four-byte character", "\x94\x39\xFC\x36\\", "\\", 1, false, 5},
        {"ignore case, letters after a four-byte character",
         "\x94\x39\xFC\x36"
         "aB",
         "Ab", 1, true, 5},
    };
    // EXPECT rather than ASSERT lets every case run, and the name marks which one failed.
    for (const FindCase& c : cases) {
        EXPECT_EQ(common::TextFind(c.text, c.what, c.start, c.ignoreCase), c.expected) << c.name;
    }
}

TEST(TextFindLast, KeepsTheLastHitOfTheSameWalk)
{
    // Backslashes stand at bytes 3 and 5; bytes 6-7 (81 5C) form one character, so its 5C is no
    // hit and the last hit is 5.
    EXPECT_EQ(common::TextFindLast("C:\\a\\\x81\x5C.txt", "\\"), 5);
    // Overlapping hits count: "aa" matches at 1 and 2, so the last is 2.
    EXPECT_EQ(common::TextFindLast("aaa", "aa"), 2);
    EXPECT_EQ(common::TextFindLast("abcABC", "b", true), 5);
    EXPECT_EQ(common::TextFindLast("abcABC", "b"), 2);
    // A code spanning two characters is missed here as in TextFind.
    EXPECT_EQ(common::TextFindLast("\xB0\xA1\xB0\xA1", "\xA1\xB0"), -1);
    EXPECT_EQ(common::TextFindLast("abc", ""), -1);
    EXPECT_EQ(common::TextFindLast("abc", "x"), -1);
}

TEST(TextReplace, ReplacesLeftToRightWithoutRescanning)
{
    // After each replacement the search resumes past the matched text, so inserting "aa" for "a"
    // cannot loop. A count of 1 replaces only the first hit, 0 replaces none, and -1 replaces all.
    EXPECT_EQ(common::TextReplace("aaa", "a", "aa"), "aaaaaa");
    EXPECT_EQ(common::TextReplace("aaa", "a", "aa", 1), "aaaa");
    EXPECT_EQ(common::TextReplace("aaa", "a", "b", 0), "aaa");
    // Hits do not overlap: "aa" is taken at bytes 1 and 3, giving "bb".
    EXPECT_EQ(common::TextReplace("aaaa", "aa", "b"), "bb");
    EXPECT_EQ(common::TextReplace("abc", "", "x"), "abc");
    EXPECT_EQ(common::TextReplace("\xB0\xA1\xB0\xA1", "\xA1\xB0", "X"), "\xB0\xA1\xB0\xA1");
    // The 5C inside 81 5C is a trail byte and stays; only the two standalone backslashes are
    // removed.
    EXPECT_EQ(common::TextReplace("\x81\x5C\\a\\", "\\", ""),
              "\x81\x5C"
              "a");
    EXPECT_EQ(common::TextReplace("A&NBSP;b&nbsp;c", "&nbsp;", "", -1, true), "Abc");
    EXPECT_EQ(common::TextReplace("A&NBSP;b&nbsp;c", "&nbsp;", ""), "A&NBSP;bc");
    // 𠀀😀: the middle four bytes form no character of the text.
    EXPECT_EQ(common::TextReplace("\x95\x32\x82\x36\x94\x39\xFC\x36", "\x82\x36\x94\x39", "X"),
              "\x95\x32\x82\x36\x94\x39\xFC\x36");
    // The first 82 36 lies inside the four-byte character; the second is its own two-byte
    // character and is replaced.
    EXPECT_EQ(common::TextReplace("\x95\x32\x82\x36\x82\x36", "\x82\x36", "X"), "\x95\x32\x82\x36X");
}

TEST(TextTrim, RemovesOnlySpacesAndFullWidthSpaces)
{
    // Only ' ' and the full-width space A1 A1 are trimmed, at both ends; tabs and line breaks
    // stay. A1 A1 counts only at a character start: B0 A1 A1 walks as B0 A1 plus a lone A1, so
    // nothing is trimmed, while B0 A1 A1 A1 ends in a whole A1 A1.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {" \xA1\xA1"
         "a b\t\xA1\xA1 ",
         "a b\t"},
        {"\tx ", "\tx"},
        {" \r\n ", "\r\n"},
        {"\xA1\xA1\xA1\xA1", ""},
        {"   ", ""},
        {"", ""},
        {"a\xA1\xA1"
         "b",
         "a\xA1\xA1"
         "b"},
        // 啊 followed by a lone A1: the last two bytes are not a full-width space.
        {"\xB0\xA1\xA1", "\xB0\xA1\xA1"},
        // A full-width space after a trail byte A1.
        {"\xB0\xA1\xA1\xA1", "\xB0\xA1"},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(common::TextTrim(text), expected) << text;
    }
}

TEST(TextSplit, KeepsEmptyFirstAndMiddlePiecesDropsEmptyLast)
{
    using Pieces = std::vector<std::string>;
    // A single empty last piece is dropped, but empty first and middle pieces are kept. An empty
    // text gives no pieces, and an empty separator returns the whole text. The separator is
    // matched by exact case and never inside a character.
    EXPECT_EQ(common::TextSplit("a,,b,", ","), (Pieces{"a", "", "b"}));
    EXPECT_EQ(common::TextSplit(",a", ","), (Pieces{"", "a"}));
    EXPECT_EQ(common::TextSplit(",,", ","), (Pieces{"", ""}));
    EXPECT_EQ(common::TextSplit("", ","), Pieces{});
    EXPECT_EQ(common::TextSplit("abc", ","), Pieces{"abc"});
    EXPECT_EQ(common::TextSplit("abc", ""), Pieces{"abc"});
    EXPECT_EQ(common::TextSplit("a<tr>b<TR>c<tr>", "<tr>"), (Pieces{"a", "b<TR>c"}));
    EXPECT_EQ(common::TextSplit("\x81\x5C\\x", "\\"), (Pieces{"\x81\x5C", "x"}));
    // The '6' inside the four-byte code is no separator; only the '6' after it splits.
    EXPECT_EQ(common::TextSplit("\x95\x32\x82\x36"
                                "6x",
                                "6"),
              (Pieces{"\x95\x32\x82\x36", "x"}));
}

}  // namespace
