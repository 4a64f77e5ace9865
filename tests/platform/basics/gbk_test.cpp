#include "platform/gbk.h"
#include "platform/native_path.h"

#include <gtest/gtest.h>
#include <iconv.h>
#include <optional>
#include <string>
#include <vector>

namespace {

TEST(Gbk, RoundTripsEveryCharacter)
{
    const struct {
        const char* utf8;
        const char* gbk;
    } cases[] = {
        {"订单", "\xB6\xA9\xB5\xA5"},
        {"昞\\", "\x95\x5C\\"},      // a second byte that looks like "\"
        {"𠀀", "\x95\x32\x82\x36"},  // beyond the BMP: four bytes
        {"䶮", "\xFE\x9F"},
        {"a😀b",
         "a\x94\x39\xFC\x36"
         "b"},
        {"\u0080\uFFFF", "\x81\x30\x81\x30\x84\x31\xA4\x39"},  // the ends of the four-byte BMP part
        {"\U0010FFFF", "\xE3\x32\x9A\x35"},
        {"€", "\x80"},  // the code page's single byte, not GB18030's A2 E3
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::GbkToUtf8(c.gbk), c.utf8) << c.utf8;
        EXPECT_EQ(platform::Utf8ToGbk(c.utf8), c.gbk) << c.utf8;
        EXPECT_EQ(platform::QStringToGbk(platform::GbkToQString(c.gbk)), c.gbk) << c.utf8;
    }
    EXPECT_EQ(platform::GbkToUtf8("\xA2\xE3"), "€");
}

TEST(Gbk, InvalidInputBecomesOneQuestionMarkPerCharacter)
{
    const struct {
        const char* from;
        const char* to;
    } gbk[] = {
        {"a\xFF"
         "b",
         "a?b"},
        {"a\xB6", "a?"},                   // a lead byte cut off at the end
        {"\xB6<b>\xB6\x7F", "?<b>?\x7F"},  // the ASCII character after a broken one stays
        {"\x84\x31\xA5\x30x", "?x"},       // an unassigned four-byte code is one character
        {"\x95\x32x", "?x"},               // half a four-byte code
        {"\xE3\x32\x9A\x36", "?"},         // beyond U+10FFFF
    };
    for (const auto& c : gbk) {
        EXPECT_EQ(platform::GbkToUtf8(c.from), c.to) << c.from;
    }
    const struct {
        const char* from;
        const char* to;
    } utf8[] = {
        {"a\xE8\xAE", "a?"},
        {"\xED\xA0\x80x", "?x"},  // an encoded surrogate
        {"\xC0\x80", "?"},
    };
    for (const auto& c : utf8) {
        EXPECT_EQ(platform::Utf8ToGbk(c.from), c.to) << c.from;
    }
}

// Code page 936, as texts were converted before: every code it reads, the system still
// reads as the same character and writes back to the same bytes, so no stored text reads
// or writes differently.
TEST(Gbk, ReadsAndWritesEveryCodePage936CodeAsBefore)
{
    iconv_t decode = iconv_open("UTF-8", "CP936");
    iconv_t encode = iconv_open("CP936", "UTF-8");
    ASSERT_NE(decode, reinterpret_cast<iconv_t>(-1));
    ASSERT_NE(encode, reinterpret_cast<iconv_t>(-1));
    const auto convert = [](iconv_t cd, const std::string& text) -> std::optional<std::string> {
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        char* in = const_cast<char*>(text.data());
        size_t inLeft = text.size();
        char buffer[16];
        char* out = buffer;
        size_t outLeft = sizeof buffer;
        if (iconv(cd, &in, &inLeft, &out, &outLeft) == static_cast<size_t>(-1)) {
            return std::nullopt;
        }
        return std::string(buffer, out);
    };
    std::vector<std::string> codes;
    for (unsigned byte = 0x80; byte <= 0xFF; ++byte) {
        codes.push_back(std::string(1, static_cast<char>(byte)));
    }
    for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
        for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
            codes.push_back({static_cast<char>(lead), static_cast<char>(trail)});
        }
    }
    size_t read = 0;
    for (const std::string& code : codes) {
        const std::optional<std::string> before = convert(decode, code);
        if (before) {
            ++read;
            ASSERT_EQ(platform::GbkToUtf8(code), *before) << code;
            ASSERT_EQ(platform::Utf8ToGbk(*before), code) << code;
        }
    }
    EXPECT_GT(read, 21000u);
    for (char32_t cp = 0x80; cp <= 0xFFFF; ++cp) {
        const std::string utf8 = QString::fromUcs4(&cp, 1).toStdString();
        const std::optional<std::string> before = convert(encode, utf8);
        if (before) {
            ASSERT_EQ(platform::Utf8ToGbk(utf8), *before) << static_cast<unsigned>(cp);
        }
    }
    iconv_close(decode);
    iconv_close(encode);
}

TEST(NativePath, TurnsOnlyRealBackslashesIntoSeparators)
{
    EXPECT_EQ(platform::NativeRelativePath("data\\rebptmp.db"), "data/rebptmp.db");
    // 0x5C as the trail byte of a double-byte character stays.
    EXPECT_EQ(platform::NativeRelativePath("\x95\x5C\\x"), "\x95\x5C/x");
}

TEST(NativePath, JoinInFolderRefusesNamesThatLeaveTheFolder)
{
    EXPECT_EQ(platform::JoinInFolder("/t", "a.wmb"), std::optional<std::string>("/t/a.wmb"));
    EXPECT_EQ(platform::JoinInFolder("/t/", "a\\b"), std::optional<std::string>("/t/a\\b"));
    for (const char* bad : {"", ".", "..", "../x", "a/b"}) {
        EXPECT_FALSE(platform::JoinInFolder("/t", bad)) << bad;
    }
}

}  // namespace
