/*
 * Splits a receiver block in two stages. NormaliseAddressText drops a leading label and rewrites
 * the comma-separated parts as CR LF lines. ParseAddressBlock then reads those lines into name,
 * mobile and phone, and passes the address lines to SplitRegionAndStreet for the space-separated
 * region. Whenever a stage does not find the shape it expects, the text falls back whole into the
 * street. IsNumericPart, built on NumericCharsOnly, decides which parts count as numbers, both
 * when choosing a shape and when dropping the postcode.
 */
#include "extractor/receiver_address.h"

#include "common/text.h"
#include "platform/gbk.h"

#include <vector>

namespace extractor {

namespace {

const std::string& FullWidthComma()
{
    // Converted once on first use, so every caller compares against the same GBK bytes.
    static const std::string comma = platform::Utf8ToGbk("，");
    return comma;
}

const std::string kLineBreak = "\r\n";

// A part is numeric when trimming and keeping only its number characters change
// nothing; an empty part is numeric.
bool IsNumericPart(const std::string& part)
{
    const std::string trimmed = common::TextTrim(part);
    // A part holding a double-byte character, an inner blank or a letter loses bytes in
    // NumericCharsOnly and so is not numeric; "138-0000" and "+86" are numeric.
    return trimmed == NumericCharsOnly(trimmed, true);
}

std::string DropLabel(const std::string& text, const std::string& label)
{
    // Only a label at the very start is dropped, and what follows it is trimmed of ASCII blanks
    // only.
    if (text.compare(0, label.size(), label) == 0) {
        return TrimBlankChars(text.substr(label.size()));
    }
    return text;
}

bool IsBlankChar(char c)
{
    return c == '\t' || c == ' ' || c == '\n' || c == '\r';
}

}  // namespace

void ParseAddressBlock(const std::string& block, ReceiverAddress& address)
{
    const std::string value = common::TextTrim(block);
    // A result below 1 means no full-width comma was found, and such a block has no parts to read.
    if (common::TextFind(value, FullWidthComma()) < 1) {
        address.street = value;
        return;
    }
    const std::vector<std::string> lines = common::TextSplit(NormaliseAddressText(value), kLineBreak);
    // With fewer than four lines (name, mobile, phone, address) or no name, the trimmed block goes
    // whole into the street, label included.
    if (lines.size() < 4 || lines[0].empty()) {
        address.street = value;
        return;
    }
    address.name = lines[0];
    address.mobile = lines[1];
    address.phone = lines[2];

    // A numeric last line is the postcode, which is not kept. Any other last line
    // belongs to the address: a block without a postcode keeps its address.
    size_t addressEnd = lines.size();
    if (IsNumericPart(lines.back())) {
        --addressEnd;
    }
    std::string joined;
    // Address lines after the first are rejoined with the full-width comma, so an address that
    // itself held CR LF comes back as one line.
    for (size_t i = 3; i < addressEnd; ++i) {
        joined += joined.empty() ? lines[i] : FullWidthComma() + lines[i];
    }
    SplitRegionAndStreet(joined, address);
}

std::string NormaliseAddressText(const std::string& text)
{
    // The labels are dropped in this order, each at most once, so a block that starts with the
    // first label followed by the second loses both.
    static const std::string labels[] = {platform::Utf8ToGbk("收货信息："), platform::Utf8ToGbk("收货地址："),
                                         platform::Utf8ToGbk("新收货地址：")};
    std::string value = text;
    for (const std::string& label : labels) {
        value = DropLabel(value, label);
    }

    const std::vector<std::string> parts = common::TextSplit(value, FullWidthComma());
    // Fewer than three parts cannot hold a name, a mobile and an address.
    if (parts.size() < 3) {
        return value;
    }
    // Parts up to firstAddressPart are name, mobile and phone lines; the rest is joined
    // into the address line, except that a numeric last part gets a line of its own.
    size_t firstAddressPart = 0;
    std::string result;
    // An empty part counts as numeric: "name，138，，road，310000" takes this branch and gives the
    // lines name, 138, empty, road, 310000.
    if (IsNumericPart(parts[1]) && IsNumericPart(parts[2])) {
        result = common::TextTrim(parts[0]) + kLineBreak + common::TextTrim(parts[1]) + kLineBreak +
                 common::TextTrim(parts[2]);
        firstAddressPart = 3;
    } else if (IsNumericPart(parts[1])) {
        // Only the mobile is numeric. This trailing CR LF plus the one the loop puts before the
        // first address part leaves an empty phone line: "name，138，road" gives name, 138, empty,
        // road.
        result = common::TextTrim(parts[0]) + kLineBreak + common::TextTrim(parts[1]) + kLineBreak;
        firstAddressPart = 2;
    } else {
        // A non-numeric second part means the block is not of this shape.
        return value;
    }
    for (size_t k = firstAddressPart; k < parts.size(); ++k) {
        const bool numericLast = k + 1 == parts.size() && IsNumericPart(parts[k]);
        // Middle parts keep their full-width commas inside the one address line; only the first
        // address part and a numeric last part start a new line.
        result += (k == firstAddressPart || numericLast) ? kLineBreak : FullWidthComma();
        result += common::TextTrim(parts[k]);
    }
    return result;
}

void SplitRegionAndStreet(const std::string& addressText, ReceiverAddress& address)
{
    const std::string text = common::TextTrim(addressText);
    if (text.find(' ') == std::string::npos) {
        address.street = text;
        return;
    }
    const std::vector<std::string> pieces = common::TextSplit(text, " ");
    // Fewer than four pieces leave no street after province, city and district.
    if (pieces.size() < 4) {
        address.street = text;
        return;
    }
    address.province = common::TextTrim(pieces[0]);
    address.city = common::TextTrim(pieces[1]);
    address.district = common::TextTrim(pieces[2]);
    std::string street;
    for (size_t i = 3; i < pieces.size(); ++i) {
        // Street pieces are rejoined with single spaces, each trimmed, and the leading space is
        // trimmed off afterwards.
        street += " " + common::TextTrim(pieces[i]);
    }
    address.street = common::TextTrim(street);
}

std::string TrimBlankChars(const std::string& text)
{
    size_t begin = 0;
    size_t end = text.size();
    // Only ASCII blanks are trimmed. The second byte of a GBK character is never one of them, so
    // trimming byte by byte cannot split a character.
    while (begin < end && IsBlankChar(text[begin])) {
        ++begin;
    }
    while (end > begin && IsBlankChar(text[end - 1])) {
        --end;
    }
    return text.substr(begin, end - begin);
}

std::string NumericCharsOnly(const std::string& text, bool keepSigns)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // A byte above 0x7F is taken as the first byte of a double-byte character, and both bytes
        // are skipped.
        if (static_cast<unsigned char>(c) > 0x7F) {
            ++i;
        } else if (c == '\r') {
            // A lone CR becomes CR LF while an LF on its own is dropped, so "1\r\n2" comes out as
            // "1\r\n2".
            out += kLineBreak;
        } else if ((c >= '0' && c <= '9') || c == '.' || (keepSigns && (c == '+' || c == '-'))) {
            out += c;
        }
    }
    return out;
}

}  // namespace extractor
