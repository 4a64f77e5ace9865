/*
 * Checks that the fast converters in platform::ado (Utf8Of, GbkOf) agree byte for byte with the
 * general GBK/UTF-8 routines. The first test walks every one-byte and two-byte GBK code, a range
 * of four-byte codes built by FourByteCode, and every Unicode scalar value. The second test feeds
 * malformed input in both directions. Each sample sits between "a" and "b", so the neighbouring
 * ASCII bytes must come through unchanged as well.
 */
#include "platform/ado/text_codec.h"
#include "platform/gbk.h"

#include <gtest/gtest.h>
#include <QString>
#include <string>
#include <vector>

namespace {

// Splits index in mixed radix, starting from the last byte. Bytes 3 and 1 take base 10 over 0x30,
// and bytes 2 and 0 take base 126 over 0x81. For index 10, byte 3 is 0x30 and the carry of 1 makes
// byte 2 0x82, giving 81 30 82 30.
std::string FourByteCode(unsigned index)
{
    std::string code(4, '\0');
    for (int i = 3; i >= 0; --i) {
        const unsigned base = i % 2 == 0 ? 126 : 10;
        code[static_cast<size_t>(i)] = static_cast<char>((i % 2 == 0 ? 0x81 : 0x30) + index % base);
        index /= base;
    }
    return code;
}

// The fast converters must give exactly what the general ones give, code by code (a
// text that the tables cannot take goes whole to the general routine).
TEST(TextCodec, MatchesTheGeneralConversionOnEveryCharacter)
{
    std::vector<std::string> gbk;
    for (unsigned byte = 0x80; byte <= 0xFF; ++byte) {
        gbk.push_back(std::string(1, static_cast<char>(byte)));
    }
    for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
        for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
            gbk.push_back({static_cast<char>(lead), static_cast<char>(trail)});
        }
    }
    // The four-byte BMP part, a gap, then the planes above the BMP (sampled), and beyond.
    for (unsigned index = 0; index < 1237600; index += index < 40000 ? 1 : 97) {
        gbk.push_back(FourByteCode(index));
    }
    for (const std::string& code : gbk) {
        const std::string text = "a" + code + "b";
        // ASSERT stops at the first mismatch, so one fault cannot flood the output with thousands
        // of failures.
        ASSERT_EQ(platform::ado::Utf8Of(text), platform::GbkToUtf8(text)) << text;
    }

    // Surrogates are skipped because they are not scalar values and have no UTF-8 form of their
    // own.
    for (char32_t cp = 0x80; cp <= 0x10FFFF; ++cp) {
        if (cp >= 0xD800 && cp <= 0xDFFF) {
            continue;
        }
        const std::string text = "a" + QString::fromUcs4(&cp, 1).toStdString() + "b";
        ASSERT_EQ(platform::ado::GbkOf(text), platform::Utf8ToGbk(text)) << static_cast<unsigned>(cp);
    }
}

TEST(TextCodec, BadInputFallsBackToQuestionMarks)
{
    const char* gbk[] = {("a\xFF"
                          "b"),
                         "a\xB6",
                         "\xB6\x20x",
                         "\xA1\xA1",
                         "\x95\x32x",
                         "\x84\x31\xA5\x30",
                         "\xE3\x32\x9A\x36"};
    for (const char* text : gbk) {
        EXPECT_EQ(platform::ado::Utf8Of(text), platform::GbkToUtf8(text)) << text;
    }
    const char* utf8[] = {"\xE8\xAE",     "\xC0\x80",         "\xED\xA0\x80",    "x\x80y",
                          "\xF0\x9F\x98", "\xF4\x90\x80\x80", "\xF0\x80\x80\x80"};
    for (const char* text : utf8) {
        EXPECT_EQ(platform::ado::GbkOf(text), platform::Utf8ToGbk(text)) << text;
    }
}

}  // namespace
