/*
 * Checks common::TextFind and common::TextFindLast against a slow model that walks the text from
 * byte 0, one character at a time. The model takes one byte for ASCII, four for a lead, digit,
 * lead, digit run, and two for any other byte of 0x80 or more. Each of 3000 seeded rounds builds a
 * random text from look-alike pieces and picks a needle, a case mode and a start. Both functions
 * must return the model's 1-based positions, with -1 meaning no hit.
 */
#include "common/text.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

// The searches checked against a plain model of the character walk, over long
// generated texts full of double-byte and four-byte characters whose bytes look like
// ASCII.
namespace {

bool IsLetter(unsigned char c)
{
    // Only ASCII letters count, so a byte of 0x80 or more never folds.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

unsigned char Lower(unsigned char c)
{
    // Setting bit 0x20 lowers 'A'..'Z' (for example 'B' 0x42 becomes 'b' 0x62); lowercase letters
    // already carry the bit.
    return IsLetter(c) ? static_cast<unsigned char>(c | 0x20) : c;
}

bool ModelMatches(const std::string& text, size_t at, const std::string& what, bool ignoreCase)
{
    for (size_t j = 0; j < what.size(); ++j) {
        const auto want = static_cast<unsigned char>(what[j]);
        const auto have = static_cast<unsigned char>(text[at + j]);
        // A needle byte of 0x80 or more is compared exactly together with the byte after it, and
        // the ++j skips that second byte. A trail byte that looks like a letter is therefore never
        // folded; a needle ending on such a byte compares only that byte.
        if (want >= 0x80) {
            if (have != want || (j + 1 < what.size() && text[at + j + 1] != what[j + 1])) {
                return false;
            }
            ++j;
        } else if (ignoreCase ? Lower(have) != Lower(want) : have != want) {
            return false;
        }
    }
    return true;
}

// A four-byte code is lead, digit, lead, digit; any other byte >= 0x80 takes one more.
size_t ModelCharLength(const std::string& text, size_t i)
{
    const auto at = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const auto lead = [](unsigned char c) { return c >= 0x81 && c <= 0xFE; };
    const auto digit = [](unsigned char c) { return c >= '0' && c <= '9'; };
    if (at(i) < 0x80) {
        return 1;
    }
    // Four only when all four bytes fit and match the pattern: "\x95\x32\x82\x36" gives 4, while
    // "\x95\x32" at the text's end, or a lead byte followed by a non-digit, gives 2.
    return i + 3 < text.size() && lead(at(i)) && digit(at(i + 1)) && lead(at(i + 2)) && digit(at(i + 3)) ? 4 : 2;
}

// Walks the whole text from its first byte, one character at a time.
void ModelFind(const std::string& text, const std::string& what, int start, bool ignoreCase, int& first, int& last)
{
    first = -1;
    last = -1;
    // Only character starts are candidates, so a needle lying inside a character or spanning two
    // never matches; an empty needle leaves both results at -1.
    for (size_t i = 0; i < text.size() && !what.empty(); i += ModelCharLength(text, i)) {
        // The bounds test keeps ModelMatches from reading past the text.
        if (i + what.size() <= text.size() && ModelMatches(text, i, what, ignoreCase)) {
            // first is the earliest hit whose 1-based position is at least start, so any start of
            // 1 or less searches from the beginning; last ignores start.
            if (first < 0 && static_cast<int>(i) + 1 >= start) {
                first = static_cast<int>(i) + 1;
            }
            last = static_cast<int>(i) + 1;
        }
    }
}

TEST(TextSearchModel, AgreesWithTheCharacterWalk)
{
    // ASCII look-alikes of trail bytes ("\", "[", letters, digits) next to lead bytes,
    // and four-byte codes (𠀀, and the code that 𠀀😀 shows across its two characters).
    const std::vector<std::string> pieces = {"a",
                                             "A",
                                             "b",
                                             "B",
                                             "<",
                                             ">",
                                             "\\",
                                             "[",
                                             " ",
                                             "0",
                                             "6",
                                             "\x81",
                                             "\xB0",
                                             "\xA1",
                                             "\x95",
                                             "\x5C",
                                             "\x41",
                                             "\x61",
                                             "\x95\x32\x82\x36",
                                             "\x82\x36\x94\x39"};
    std::mt19937 random(20240601);
    // pick(n) returns 0..n-1 and needs n above zero; pick(100) allows an empty text.
    auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random); };
    auto piecesOf = [&](size_t count) {
        std::string text;
        for (size_t n = 0; n < count; ++n) {
            text += pieces[pick(pieces.size())];
        }
        return text;
    };
    for (int round = 0; round < 3000; ++round) {
        const std::string text = piecesOf(pick(100));
        std::string what;
        // A needle cut from the text may begin or end mid-character, which exercises the
        // straddling cases; substr shortens it at the text's end.
        if (!text.empty() && pick(2) == 0) {
            const size_t at = pick(text.size());
            what = text.substr(at, 1 + pick(4));
        } else {
            what = piecesOf(1 + pick(2));
        }
        const bool ignoreCase = pick(2) == 0;
        // The start runs from -1 to text.size()+1, covering the values below 1 and past the end.
        const int start = static_cast<int>(pick(text.size() + 3)) - 1;
        int first = 0;
        int last = 0;
        ModelFind(text, what, start, ignoreCase, first, last);
        ASSERT_EQ(common::TextFind(text, what, start, ignoreCase), first)
            << "round " << round << " start " << start << " ignoreCase " << ignoreCase;
        ASSERT_EQ(common::TextFindLast(text, what, ignoreCase), last) << "round " << round;
    }
}

}  // namespace
