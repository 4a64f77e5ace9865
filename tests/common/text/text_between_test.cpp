/*
 * Checks TextBetween, which returns the text after a left marker and before the next right marker,
 * searching from a 1-based start, and reports through an out parameter where the right marker
 * ends. The cases cover case folding, escape words in markers, trimming, and double-byte and
 * four-byte text, where markers must match only on character boundaries. The last test walks
 * successive pieces by starting each search just after the previous end.
 */
#include "common/text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// "#引号" and "#换行符" in GBK.
const std::string kQuote = "#\xD2\xFD\xBA\xC5";
const std::string kLineBreak = "#\xBB\xBB\xD0\xD0\xB7\xFB";

// The defaults describe a case-insensitive search from byte 1, without escapes or trimming, that
// expects no piece and an end of 0.
struct BetweenCase {
    const char* name = "";
    std::string text{};
    std::string left{};
    std::string right{};
    int start = 1;
    bool caseSensitive = false;
    bool escapes = false;
    bool strip = false;
    std::string expected{};
    int expectedEnd = 0;
};

// The end is the 1-based position of the right marker's last byte: in "ab<x>12</x>cd", "</x>"
// covers bytes 8 to 11, so the end is 11. With an empty right marker the piece runs to the end of
// the text and the end stays 0. In the quote-escape case, the quote that closes "7" in "x id=\"7\"
// y" is byte 8.
TEST(TextBetween, CutsThePieceBetweenMarkers)
{
    const std::vector<BetweenCase> cases = {
        {.name = "plain", .text = "ab<x>12</x>cd", .left = "<x>", .right = "</x>", .expected = "12", .expectedEnd = 11},
        {.name = "empty piece keeps the end", .text = "<x></x>", .left = "<x>", .right = "</x>", .expectedEnd = 7},
        {.name = "ignores case",
         .text = "<VER1>1</VER1>",
         .left = "<ver1>",
         .right = "</ver1>",
         .expected = "1",
         .expectedEnd = 14},
        {.name = "case-sensitive",
         .text = "<VER1>1</VER1>",
         .left = "<ver1>",
         .right = "</ver1>",
         .caseSensitive = true},
        {.name = "empty left marker", .text = "ab</x>", .left = "", .right = "</x>"},
        {.name = "empty right marker", .text = "ab<x>12", .left = "<x>", .right = "", .expected = "12"},
        {.name = "right marker missing", .text = "ab<x>12", .left = "<x>", .right = "</x>"},
        {.name = "left marker missing", .text = "ab12</x>", .left = "<x>", .right = "</x>"},
        {.name = "right marker only before left", .text = "</x><x>1", .left = "<x>", .right = "</x>"},
        {.name = "left marker at the end", .text = "ab<x>", .left = "<x>", .right = "", .expected = ""},
        {.name = "start 0",
         .text = "<x>1</x>",
         .left = "<x>",
         .right = "</x>",
         .start = 0,
         .expected = "1",
         .expectedEnd = 8},
        {.name = "start skips a hit",
         .text = "<x>1</x><x>2</x>",
         .left = "<x>",
         .right = "</x>",
         .start = 2,
         .expected = "2",
         .expectedEnd = 16},
        {.name = "start past the end", .text = "<x>1</x>", .left = "<x>", .right = "</x>", .start = 9},
        {.name = "four-byte characters between markers",
         .text = "<x>\x95\x32\x82\x36</x>\x94\x39\xFC\x36",
         .left = "<x>",
         .right = "</x>",
         .expected = "\x95\x32\x82\x36",
         .expectedEnd = 11},
        {.name = "digit marker not inside a four-byte character",
         .text = "1\x94\x39\xFC\x36"
                 "9",
         .left = "1",
         .right = "9",
         .expected = "\x94\x39\xFC\x36",
         .expectedEnd = 6},
        {.name = "left marker across two four-byte characters",
         .text = "\x95\x32\x82\x36\x94\x39\xFC\x36|\x82\x36\x94\x39x|",
         .left = "\x82\x36\x94\x39",
         .right = "|",
         .expected = "x",
         .expectedEnd = 15},
        {.name = "strip",
         .text = "<x>\t a\r\nb\xA1\xA1</x>",
         .left = "<x>",
         .right = "</x>",
         .strip = true,
         .expected = "ab",
         .expectedEnd = 15},
        {.name = "no strip",
         .text = "<x>\t a\r\nb\xA1\xA1</x>",
         .left = "<x>",
         .right = "</x>",
         .expected = "\t a\r\nb\xA1\xA1",
         .expectedEnd = 15},
        {.name = "strip keeps inner blanks",
         .text = "<x> a b </x>",
         .left = "<x>",
         .right = "</x>",
         .strip = true,
         .expected = "a b",
         .expectedEnd = 12},
        {.name = "quote escape",
         .text = "x id=\"7\" y",
         .left = "id=" + kQuote,
         .right = kQuote,
         .escapes = true,
         .expected = "7",
         .expectedEnd = 8},
        {.name = "escape text taken literally", .text = "x id=\"7\" y", .left = "id=" + kQuote, .right = kQuote},
        {.name = "escape text found literally",
         .text = "id=" + kQuote + "7" + kQuote,
         .left = "id=" + kQuote,
         .right = kQuote,
         .expected = "7",
         .expectedEnd = 14},
        {.name = "line-break escape",
         .text = "a\r\nb\r\n",
         .left = kLineBreak,
         .right = kLineBreak,
         .escapes = true,
         .expected = "b",
         .expectedEnd = 6},
        {.name = "escape in empty right marker",
         .text = "id=\"7",
         .left = "id=" + kQuote,
         .right = "",
         .escapes = true,
         .expected = "7"},
        // 乗 81 5C: a "\" right marker must not end the piece inside it.
        {.name = "right marker like a trail byte",
         .text = "<a>\x81\x5Cz\\!",
         .left = "<a>",
         .right = "\\",
         .expected = "\x81\x5Cz",
         .expectedEnd = 7},
        {.name = "bracket like a trail byte",
         .text = "<a>\x81\x5B[",
         .left = "<a>",
         .right = "[",
         .expected = "\x81\x5B",
         .expectedEnd = 6},
        // 啊 B0 A1 appears only across “ A1 B0 pairs before the real one.
        {.name = "marker across characters", .text = "\xA1\xB0\xA1\xB0\xB0\xA1X", .left = "\xB0\xA1", .expected = "X"},
        {.name = "marker only across characters", .text = "\xA1\xB0\xA1\xB0", .left = "\xB0\xA1"},
        {.name = "Chinese markers",
         .text = "\xCA\xD5\xBB\xF5:\xD6\xD0\xCE\xC4<td>",
         .left = "\xCA\xD5\xBB\xF5:",
         .right = "<TD>",
         .expected = "\xD6\xD0\xCE\xC4",
         .expectedEnd = 13},
        {.name = "letter marker after a look-alike trail byte",
         .text = "\x81\x58=0;x=1;",
         .left = "X=",
         .right = ";",
         .expected = "1",
         .expectedEnd = 9},
    };
    for (const BetweenCase& c : cases) {
        // End starts at -1, so each case shows that the call always sets it, to 0 when no right
        // marker ends the piece.
        int end = -1;
        EXPECT_EQ(common::TextBetween(c.text, c.left, c.right, c.start, &end, c.caseSensitive, c.escapes, c.strip),
                  c.expected)
            << c.name;
        EXPECT_EQ(end, c.expectedEnd) << c.name;
    }
}

TEST(TextBetween, DefaultsSearchWholeTextWithoutCase)
{
    // By default the search starts at byte 1 and ignores case. Leaving out the right marker
    // returns everything after the left marker.
    EXPECT_EQ(common::TextBetween("A<P>x</p>", "<p>", "</P>"), "x");
    EXPECT_EQ(common::TextBetween("A<P>x</p>", "<p>"), "x</p>");
}

TEST(TextBetween, WalksSuccessivePiecesWithTheEndPosition)
{
    const std::string page = "<i>\xD6\xD0</i><i>a</i><i>\x81\x5C</i>";
    std::vector<std::string> pieces;
    int end = 0;
    // Each search starts one byte after the previous right marker; an end of 0 means no further
    // piece was found.
    for (int start = 1;; start = end + 1) {
        std::string piece = common::TextBetween(page, "<i>", "</i>", start, &end);
        if (end == 0) {
            break;
        }
        pieces.push_back(piece);
    }
    EXPECT_EQ(pieces, (std::vector<std::string>{"\xD6\xD0", "a", "\x81\x5C"}));
}

}  // namespace
