/*
 * Draws a receiver address member by member from the input, then writes those members into a
 * comma-separated block. Each block therefore comes with the address that reading it must give.
 * Words and number parts come from fixed piece lists through Draw::Pieces, and the receiver's
 * shape choices (label, phone, postcode, blanks) are drawn from the same input in turn.
 */
#include "fuzz/drawn_texts.h"

#include "platform/gbk.h"

#include <vector>

namespace fuzz {
namespace {

std::string NonEmpty(std::string text)
{
    // Name, region and street parts get "x" instead of nothing; an empty name would send the whole
    // block to the street.
    return text.empty() ? "x" : text;
}

// A number part: digits and signs, which a block's numeric parts hold.
std::string DrawNumber(Draw& draw)
{
    // Holds only digits and signs, so the part is numeric by IsNumericPart and may be empty.
    return draw.Pieces({"1", "3", "8", "0", "5", "-", "+"}, 11);
}

}  // namespace

std::string DrawWord(Draw& draw)
{
    // The double-byte characters: 张 三 路 号 省 市 ·
    static const std::vector<std::string_view> pieces = {"a",        "Q",        "z",        "0",        "7",
                                                         "_",        ".",        "\xD5\xC5", "\xC8\xFD", "\xC2\xB7",
                                                         "\xBA\xC5", "\xCA\xA1", "\xCA\xD0", "\xA1\xA4"};
    return draw.Pieces(pieces, 6);
}

std::string DrawWords(Draw& draw)
{
    std::string words;
    for (std::size_t n = draw.Below(4); n > 0; --n) {
        const std::string word = NonEmpty(DrawWord(draw));
        words += words.empty() ? word : " " + word;
    }
    return words;
}

DrawnReceiver DrawReceiver(Draw& draw)
{
    static const std::string labels[] = {"", platform::Utf8ToGbk("收货地址："), platform::Utf8ToGbk("收货信息："),
                                         platform::Utf8ToGbk("新收货地址：")};
    static const std::string comma = platform::Utf8ToGbk("，");
    const std::vector<std::string_view> blanks = {" ", "\xA1\xA1"};  // a space, a full-width space
    DrawnReceiver drawn;
    extractor::ReceiverAddress& a = drawn.address;
    a.name = NonEmpty(DrawWord(draw));
    a.mobile = DrawNumber(draw);
    a.phone = DrawNumber(draw);
    a.province = NonEmpty(DrawWord(draw));
    a.city = NonEmpty(DrawWord(draw));
    a.district = NonEmpty(DrawWord(draw));
    a.street = NonEmpty(DrawWords(draw));
    // A non-empty phone is always written. An empty one is either written or left out, and both
    // shapes read as an empty phone.
    const bool withPhone = !a.phone.empty() || draw.Bool();
    // The leading "0" makes the postcode non-empty and numeric, so reading drops it.
    const std::string postcode = draw.Bool() ? "0" + draw.Pieces({"0", "3", "1"}, 5) : "";

    std::vector<std::string> parts = {a.name, a.mobile};
    if (withPhone) {
        parts.push_back(a.phone);
    }
    parts.push_back(a.province + " " + a.city + " " + a.district + " " + a.street);
    if (!postcode.empty()) {
        parts.push_back(postcode);
    }
    // Label index 0 means no label.
    drawn.block = labels[draw.Below(std::size(labels))];
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // Up to two blanks, ASCII or full-width, go on each side of every part.
        drawn.block += (i > 0 ? comma : "") + draw.Pieces(blanks, 2) + parts[i] + draw.Pieces(blanks, 2);
    }
    return drawn;
}

}  // namespace fuzz
