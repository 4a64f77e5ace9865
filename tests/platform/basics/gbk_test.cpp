#include "platform/gbk.h"
#include "platform/native_path.h"

#include <gtest/gtest.h>

namespace {

TEST(Gbk, RoundTripsChineseText)
{
    const std::string gbk = "\xB6\xA9\xB5\xA5";  // 订单
    EXPECT_EQ(platform::GbkToUtf8(gbk), "订单");
    EXPECT_EQ(platform::Utf8ToGbk("订单"), gbk);
    EXPECT_EQ(platform::QStringToGbk(platform::GbkToQString(gbk)), gbk);
}

TEST(Gbk, UnmappableAndInvalidBecomeQuestionMarks)
{
    EXPECT_EQ(platform::Utf8ToGbk("a😀b"), "a?b");
    EXPECT_EQ(platform::GbkToUtf8("a\xFF" "b"), "a?b");
    EXPECT_EQ(platform::GbkToUtf8("a\xB6"), "a?");  // a lead byte cut off at the end
    // A lead byte before a byte that cannot follow it: the ASCII character stays.
    EXPECT_EQ(platform::GbkToUtf8("\xB6<b>\xB6\x7F"), "?<b>?\x7F");
    EXPECT_EQ(platform::GbkToUtf8("\xA2\xA0x"), "?x");  // an unassigned pair is one character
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
