// Cutting between anchored markers and removing mark-up.
#include "extractor/page_text.h"
#include "platform/gbk.h"

#include <gtest/gtest.h>

namespace {

std::string G(const char* utf8)
{
    return platform::Utf8ToGbk(utf8);
}

}  // namespace

TEST(TextBetweenAnchored, CutsAfterTheSecondAnchor)
{
    struct Case {
        const char* text;
        const char* first;
        const char* second;
        const char* right;
        int start;
        const char* result;
        int end;
    };
    const Case cases[] = {
        {"<td>x</td>运单号：<TD>123</td>", "运单号：", "<td>", "<", 1, "123", 26},
        {"a>1<b>2<", "b", ">", "<", 1, "2", 8},
        {"a>1<b>2<", "", ">", "<", 1, "", 0},    // no first anchor
        {"a>1<", "a", "b", "<", 1, "", 0},       // second anchor not after the first
        {"b a>1<", "a", "b", "<", 1, "", 0},     // ... even when it occurs before
        {"a>1", "a", ">", "<", 1, "", 0},        // right marker missing
        {"a>1<2", "a", ">", "", 1, "1<2", 0},    // no right marker: to the end
        {"a=1<a=2<", "a=", "", "<", 1, "1", 4},  // no second anchor: plain cut
        {"a=1<a=2<", "a=", "", "<", 3, "2", 8},  // from a start position
        {"A=1<", "a=", "", "<", 1, "1", 4},      // case ignored
    };
    for (const Case& c : cases) {
        int end = -1;
        EXPECT_EQ(extractor::TextBetweenAnchored(G(c.text), G(c.first), G(c.second), G(c.right), c.start, &end),
                  G(c.result))
            << c.text;
        EXPECT_EQ(end, c.end) << c.text;
    }
    EXPECT_EQ(extractor::TextBetweenAnchored("A=1<", "a=", "", "<", 1, nullptr, true), "");
    EXPECT_EQ(extractor::TextBetweenAnchored(G("id=\"n\">\t 王 \r\n<"), G("id=#引号n"), ">", "<", 1, nullptr, false,
                                             true, true),
              G("王"));
}

TEST(HtmlToText, RemovesMarkUp)
{
    const std::pair<const char*, const char*> cases[] = {
        {"<b>call before delivery</b>", "call before delivery"},
        {"请&nbsp;周末&NbSp;送货 &amp; 打电话", "请周末送货 &amp; 打电话"},
        {"a<span\nclass=\"x\">b</span>c", "abc"},
        {"<p>x</p>\r\n<p>y</p>", "xy"},
        {"\t'a' \"b\" <c> \\d ", "a b  d"},
        {"淺\\路", "淺路"},  // the trail byte 0x5C of a character stays
        {"a > b < c", "a  b  c"},
        {"　全角 ", "全角"},
    };
    for (const auto& [html, text] : cases) {
        EXPECT_EQ(platform::GbkToUtf8(extractor::HtmlToText(G(html), true)), text) << html;
    }
    EXPECT_EQ(extractor::HtmlToText("<p>x</p>\r\n<p>y</p>", false), "x\r\ny");
}

TEST(HtmlToText, CopesWithManyOpenBracketsWithoutClose)
{
    // Pasted text can hold a long run of "<" that no ">" closes; the tag before it is
    // still removed and the text is kept.
    const std::string text = "<b>x</b>" + std::string(200000, '<') + "y";
    EXPECT_EQ(extractor::HtmlToText(text, true), "xy");
    EXPECT_EQ(extractor::HtmlToText("<i>a</i>" + std::string(200000, '<') + ">b", true), "ab");
}
