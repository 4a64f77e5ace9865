// The character set of delimited text judged from its bytes, and the text decoded in it.
#include "platform/ado/text_encoding.h"
#include "platform/gbk.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using platform::ado::TextEncoding;

// The 3,755 commonest characters (GB2312 level 1, B0A1-D7F9) as UTF-8.
std::vector<std::string> CommonCharacters()
{
    // Leads B0 to D7 are 40 rows. Each takes trails A1 to FE (94 bytes), except D7, which stops at
    // F9 (89 bytes), so 39 × 94 + 89 = 3755, the count the test asserts.
    std::vector<std::string> characters;
    for (unsigned lead = 0xB0; lead <= 0xD7; ++lead) {
        for (unsigned trail = 0xA1; trail <= (lead == 0xD7 ? 0xF9u : 0xFEu); ++trail) {
            // Each two-byte pair is kept as UTF-8, so one list can be re-encoded into either
            // encoding under test.
            characters.push_back(platform::GbkToUtf8(std::string{static_cast<char>(lead), static_cast<char>(trail)}));
        }
    }
    return characters;
}

// Share of names, each alone in a file, that read in the encoding they were written in.
double ShareReadRight(const std::vector<std::string>& names, TextEncoding written)
{
    int right = 0;
    for (const std::string& name : names) {
        // A name counted as GBK is converted back to GBK bytes, and a UTF-8 name is used as it is;
        // only these two encodings are passed here.
        const std::string bytes = written == TextEncoding::Gbk ? platform::Utf8ToGbk(name) : name;
        right += platform::ado::DetectTextEncoding(bytes) == written ? 1 : 0;
    }
    // Gives a share from 0 to 1. All 3755 read right gives exactly 1.0, which the exact comparison
    // below depends on.
    return static_cast<double>(right) / static_cast<double>(names.size());
}

TEST(TextEncoding, NamesReadInTheEncodingTheyWereWrittenIn)
{
    const std::vector<std::string> characters = CommonCharacters();
    ASSERT_EQ(characters.size(), 3755u);
    // Every common character alone: "谢" (D0 BB) is also valid UTF-8.
    for (const TextEncoding written : {TextEncoding::Gbk, TextEncoding::Utf8}) {
        // Exact equality means that no single common character, alone in a file, may be misjudged
        // in either direction.
        EXPECT_EQ(ShareReadRight(characters, written), 1.0) << static_cast<int>(written);
    }

    // A fixed seed draws the same 20,000 pairs on every run, so a share that fails can be
    // repeated.
    std::mt19937 random(20240611);
    std::uniform_int_distribution<size_t> pick(0, characters.size() - 1);
    std::vector<std::string> names;
    std::vector<std::string> rows;  // a name with an order number, as a file's row
    for (int n = 0; n < 20000; ++n) {
        names.push_back(characters[pick(random)] + characters[pick(random)]);
        // The same name wrapped in an ASCII header line and a numbered row, with CR LF line ends,
        // so the judgement also has to hold with ASCII bytes around the name.
        rows.push_back("hbname,hkey\r\n" + names.back() + "," + std::to_string(n) + "\r\n");
    }
    for (const TextEncoding written : {TextEncoding::Gbk, TextEncoding::Utf8}) {
        // 0.999 of 20,000 lets at most 20 names or rows be misjudged.
        EXPECT_GE(ShareReadRight(names, written), 0.999) << static_cast<int>(written);
        EXPECT_GE(ShareReadRight(rows, written), 0.999) << static_cast<int>(written);
    }
}

TEST(TextEncoding, AByteOrderMarkOrTheWeightOfTheWholeTextDecides)
{
    const std::string utf8 = "姓名,地址\r\n张三,北京市朝阳区建国路88号\r\n李四,上海市浦东新区\r\n";
    // Each case pairs raw bytes with the encoding DetectTextEncoding must choose. A mark wins over
    // the bytes that follow it, and plain ASCII or empty input falls to GBK.
    const struct {
        const char* what;
        std::string bytes;
        TextEncoding expected;
    } cases[] = {
        {"GBK", platform::Utf8ToGbk(utf8), TextEncoding::Gbk},
        {"GBK that is valid UTF-8", platform::Utf8ToGbk("谢肖,肖谢\r\n"), TextEncoding::Gbk},
        {"UTF-8", utf8, TextEncoding::Utf8},
        {"UTF-8 with a stray byte", "\xB0" + utf8, TextEncoding::Utf8},
        {"UTF-8 with a character cut short", utf8 + "\xE4\xB8", TextEncoding::Utf8},
        {"UTF-8 mark before GBK bytes", "\xEF\xBB\xBF" + platform::Utf8ToGbk(utf8), TextEncoding::Utf8},
        {"UTF-16LE mark", "\xFF\xFE", TextEncoding::Utf16Le},
        {"UTF-16BE mark", "\xFE\xFF", TextEncoding::Utf16Be},
        {"ASCII", "a,b\r\n", TextEncoding::Gbk},
        {"empty", "", TextEncoding::Gbk},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::ado::DetectTextEncoding(c.bytes), c.expected) << c.what;
    }
}

TEST(TextEncoding, TheDeclaredCharacterSetYieldsOnlyToAByteOrderMark)
{
    // These GBK bytes could also read as UTF-8, so only the declared character set or a mark can
    // decide them.
    const std::string gbk = platform::Utf8ToGbk("谢肖");
    // "65001", "UTF-8" and "utf8" all give UTF-8, and "Unicode" gives UTF-16LE. "ANSI", empty and
    // "OEM" give GBK. A mark overrides the declared set in both directions.
    const struct {
        std::string bytes;
        const char* characterSet;
        TextEncoding expected;
    } cases[] = {
        {gbk, "65001", TextEncoding::Utf8},
        {gbk, "UTF-8", TextEncoding::Utf8},
        {gbk, "utf8", TextEncoding::Utf8},
        {gbk, "Unicode", TextEncoding::Utf16Le},
        {gbk, "ANSI", TextEncoding::Gbk},
        {gbk, "", TextEncoding::Gbk},
        {gbk, "OEM", TextEncoding::Gbk},
        {"\xEF\xBB\xBF" + gbk, "ANSI", TextEncoding::Utf8},
        {"\xFE\xFF", "65001", TextEncoding::Utf16Be},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::ado::EncodingOfFile(c.bytes, c.characterSet), c.expected) << c.characterSet;
    }
    // The names given back are ones EncodingOfFile maps to the same encoding, as the cases above
    // show for "ANSI", "65001" and "Unicode".
    EXPECT_EQ(platform::ado::CharacterSetName(TextEncoding::Gbk), "ANSI");
    EXPECT_EQ(platform::ado::CharacterSetName(TextEncoding::Utf8), "65001");
    EXPECT_EQ(platform::ado::CharacterSetName(TextEncoding::Utf16Le), "Unicode");
}

TEST(TextEncoding, DecodingDropsTheMarkAndMarksWhatFormsNoCharacter)
{
    // The explicit lengths on the UTF-16 strings keep their zero bytes, which would otherwise end
    // the literal. Each byte that forms no character becomes U+FFFD, except that a character cut
    // short gets a single mark. The surrogate and overlong case is 5 bytes and gives 5 marks.
    const struct {
        const char* what;
        std::string bytes;
        TextEncoding encoding;
        std::string utf8;
    } cases[] = {
        {"UTF-8 with its mark", "\xEF\xBB\xBF张,1", TextEncoding::Utf8, "张,1"},
        {"a stray byte", "张\xB0三", TextEncoding::Utf8, "张\uFFFD三"},
        {"a character cut short, one mark for it", "张\xE4\xB8,1", TextEncoding::Utf8, "张\uFFFD,1"},
        {"a surrogate and an overlong form", "\xED\xA0\x80\xC0\xAF", TextEncoding::Utf8,
         "\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"GBK", platform::Utf8ToGbk("谢肖,𠀀"), TextEncoding::Gbk, "谢肖,𠀀"},
        {"a mark that is not the encoding's stays", "\xEF\xBB\xBF", TextEncoding::Gbk,
         platform::GbkToUtf8("\xEF\xBB\xBF")},
        {"UTF-16LE", std::string("\xFF\xFE\x20\x5F,\x00\x3D\xD8\x00\xDE", 10), TextEncoding::Utf16Le, "张,😀"},
        {"UTF-16BE", std::string("\xFE\xFF\x5F\x20\x00,", 6), TextEncoding::Utf16Be, "张,"},
        {"UTF-16 lone surrogate and a half unit", std::string("\xFF\xFE\x00\xD8\x41\x00\x42", 7), TextEncoding::Utf16Le,
         "\uFFFDA\uFFFD"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::ado::DecodeText(c.bytes, c.encoding), c.utf8) << c.what;
    }
}

}  // namespace
