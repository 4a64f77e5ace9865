#include "platform/ado/text_codec.h"
#include "platform/gbk.h"

#include <gtest/gtest.h>

namespace {

// The fast converters must give exactly what the general ones give.
TEST(TextCodec, MatchesTheGeneralConversionOnEveryCharacter)
{
    std::string allGbk;
    for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
        for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
            allGbk.push_back(static_cast<char>(lead));
            allGbk.push_back(static_cast<char>(trail));
            allGbk.push_back('a');
        }
    }
    EXPECT_EQ(platform::ado::Utf8Of(allGbk), platform::GbkToUtf8(allGbk));

    std::string allUtf8;
    for (unsigned cp = 0x20; cp <= 0xFFFF; ++cp) {
        if (cp >= 0xD800 && cp <= 0xDFFF) {
            continue;
        }
        if (cp < 0x80) {
            allUtf8.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            allUtf8.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            allUtf8.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            allUtf8.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            allUtf8.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            allUtf8.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    EXPECT_EQ(platform::ado::GbkOf(allUtf8), platform::Utf8ToGbk(allUtf8));
}

TEST(TextCodec, BadInputFallsBackToQuestionMarks)
{
    const char* gbk[] = {("a\xFF" "b"), "a\xB6", "\x80", "\xB6\x20x", "\xA1\xA1"};
    for (const char* text : gbk) {
        EXPECT_EQ(platform::ado::Utf8Of(text), platform::GbkToUtf8(text)) << text;
    }
    const char* utf8[] = {("a\xF0\x9F\x98\x80" "b"), "\xE8\xAE", "\xC0\x80", "\xED\xA0\x80", "\xE2\x82\xAC", "x\x80y"};
    for (const char* text : utf8) {
        EXPECT_EQ(platform::ado::GbkOf(text), platform::Utf8ToGbk(text)) << text;
    }
}

}  // namespace
