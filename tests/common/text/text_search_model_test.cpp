#include "common/text.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

// The searches checked against a plain model of the character walk, over long
// generated texts full of double-byte characters whose bytes look like ASCII.
namespace {

bool IsLetter(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

unsigned char Lower(unsigned char c)
{
    return IsLetter(c) ? static_cast<unsigned char>(c | 0x20) : c;
}

bool ModelMatches(const std::string& text, size_t at, const std::string& what, bool ignoreCase)
{
    for (size_t j = 0; j < what.size(); ++j) {
        const auto want = static_cast<unsigned char>(what[j]);
        const auto have = static_cast<unsigned char>(text[at + j]);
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

// Walks the whole text from its first byte, one character at a time.
void ModelFind(const std::string& text, const std::string& what, int start, bool ignoreCase, int& first, int& last)
{
    first = -1;
    last = -1;
    for (size_t i = 0; i < text.size() && !what.empty(); i += static_cast<unsigned char>(text[i]) >= 0x80 ? 2 : 1) {
        if (i + what.size() <= text.size() && ModelMatches(text, i, what, ignoreCase)) {
            if (first < 0 && static_cast<int>(i) + 1 >= start) {
                first = static_cast<int>(i) + 1;
            }
            last = static_cast<int>(i) + 1;
        }
    }
}

TEST(TextSearchModel, AgreesWithTheCharacterWalk)
{
    // ASCII look-alikes of trail bytes ("\", "[", letters) next to lead bytes.
    const std::string alphabet = "aAbB<>\\[ \x81\xB0\xA1\x5C\x41\x61";
    std::mt19937 random(20240601);
    auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random); };
    for (int round = 0; round < 3000; ++round) {
        std::string text(pick(120), ' ');
        for (char& c : text) {
            c = alphabet[pick(alphabet.size())];
        }
        std::string what;
        if (!text.empty() && pick(2) == 0) {
            const size_t at = pick(text.size());
            what = text.substr(at, 1 + pick(4));
        } else {
            what.resize(1 + pick(3));
            for (char& c : what) {
                c = alphabet[pick(alphabet.size())];
            }
        }
        const bool ignoreCase = pick(2) == 0;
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
