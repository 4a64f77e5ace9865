/*
 * Steps waybill numbers as decimal text rather than as machine integers, so numbers of any length
 * keep every digit. ParseDecimal splits a text into sign, whole digits and fraction digits.
 * FormatSum lines up the two fractions, adds or subtracts the digit strings and puts the point
 * back, and AddKeepingWidth pads the result to the input's width. The EMS, SF and ZJS steppers
 * build on AddKeepingWidth and DigitAt, and WaybillNumberSeries alternates
 * IsCountableWaybillNumber with NextWaybillNumber.
 */
#include "desk/numbering/waybill_numbers.h"

#include <algorithm>
#include <optional>

namespace desk::numbering {

namespace {

// A decimal number as its sign and the digits before and after the point.
struct Decimal {
    bool negative = false;
    std::string whole;     // at least one digit
    std::string fraction;  // possibly empty
};

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Digits, an optional "-" as the first byte (then a digit 1 to 9, or "0." and more) and
// at most one "."; anything else, and the empty text, is not a number.
std::optional<Decimal> ParseDecimal(const std::string& text)
{
    Decimal result;
    std::string rest = text;
    if (!rest.empty() && rest[0] == '-') {
        result.negative = true;
        rest.erase(0, 1);
        // After a minus, "-5" and "-0.5" pass, while "-", "-0", "-05" and "-0." are refused.
        const bool nonZeroLead = !rest.empty() && rest[0] >= '1' && rest[0] <= '9';
        const bool zeroFraction = rest.size() > 2 && rest.compare(0, 2, "0.") == 0;
        if (!nonZeroLead && !zeroFraction)
            return std::nullopt;
    }
    // Examples: "1.5" gives whole "1" and fraction "5"; ".5" gives an empty whole, made "0" below;
    // "1.2.3" leaves a "." in the fraction and fails the digit check.
    const std::size_t point = rest.find('.');
    result.whole = rest.substr(0, point);
    if (point != std::string::npos)
        result.fraction = rest.substr(point + 1);
    const auto allDigits = [](const std::string& s) { return std::all_of(s.begin(), s.end(), IsDigit); };
    if (!allDigits(result.whole) || !allDigits(result.fraction))
        return std::nullopt;
    if (result.whole.empty() && result.fraction.empty())
        return std::nullopt;
    if (result.whole.empty())
        result.whole = "0";
    return result;
}

std::string StripLeadingZeros(const std::string& digits)
{
    const std::size_t first = digits.find_first_not_of('0');
    // An empty or all-zero string becomes "0", so a magnitude is never empty.
    return first == std::string::npos ? "0" : digits.substr(first);
}

// Compares two digit strings without leading zeros by value.
int CompareMagnitudes(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
}

std::string AddMagnitudes(const std::string& a, const std::string& b)
{
    std::string sum;
    int carry = 0;
    // The carry keeps the loop going past the longer input: "95" + "7" pushes 2, 0 and 1, which
    // reverse to "102".
    for (std::size_t i = 0; i < std::max(a.size(), b.size()) || carry != 0; ++i) {
        int digit = carry;
        if (i < a.size())
            digit += a[a.size() - 1 - i] - '0';
        if (i < b.size())
            digit += b[b.size() - 1 - i] - '0';
        sum.push_back(static_cast<char>('0' + digit % 10));
        carry = digit / 10;
    }
    std::reverse(sum.begin(), sum.end());
    return StripLeadingZeros(sum);
}

// a - b for magnitudes with a >= b.
std::string SubtractMagnitudes(const std::string& a, const std::string& b)
{
    std::string difference;
    int borrow = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        int digit = (a[a.size() - 1 - i] - '0') - borrow;
        if (i < b.size())
            digit -= b[b.size() - 1 - i] - '0';
        borrow = digit < 0 ? 1 : 0;
        // A negative digit takes a borrow of 10 from the next place; with a >= b no borrow is left
        // at the end.
        difference.push_back(static_cast<char>('0' + digit + 10 * borrow));
    }
    std::reverse(difference.begin(), difference.end());
    return StripLeadingZeros(difference);
}

std::string FormatSum(const Decimal& a, const Decimal& b)
{
    // Both values are scaled to the longer fraction: "1.5" and "0.25" become 150 and 25, which sum
    // to 175 and print as "1.75".
    const std::size_t scale = std::max(a.fraction.size(), b.fraction.size());
    const auto magnitude = [scale](const Decimal& d) {
        return StripLeadingZeros(d.whole + d.fraction + std::string(scale - d.fraction.size(), '0'));
    };
    const std::string ma = magnitude(a);
    const std::string mb = magnitude(b);
    std::string digits;
    bool negative = false;
    if (a.negative == b.negative) {
        digits = AddMagnitudes(ma, mb);
        negative = a.negative;
    } else if (CompareMagnitudes(ma, mb) >= 0) {
        digits = SubtractMagnitudes(ma, mb);
        negative = a.negative;
    } else {
        digits = SubtractMagnitudes(mb, ma);
        negative = b.negative;
    }
    // The zero-padding leaves at least one digit before the point: digits "5" at scale 2 become
    // "005" and print as "0.05".
    if (digits.size() <= scale)
        digits.insert(0, scale + 1 - digits.size(), '0');
    std::string text = digits.substr(0, digits.size() - scale);
    if (scale > 0)
        text += "." + digits.substr(digits.size() - scale);
    // A zero result takes no minus sign: "-0.5" plus "0.5" gives "0.0".
    const bool zero = digits.find_first_not_of('0') == std::string::npos;
    return (negative && !zero ? "-" : "") + text;
}

// The byte at 1-based position read as a digit.
int DigitAt(const std::string& text, std::size_t position)
{
    if (position < 1 || position > text.size())
        return 0;
    const char c = text[position - 1];
    return IsDigit(c) ? c - '0' : 0;
}

std::string PadLeft(const std::string& text, std::size_t width)
{
    return text.size() >= width ? text : std::string(width - text.size(), '0') + text;
}

// A counted part steps only when it is a decimal number that is not negative.
bool IsCountablePart(const std::string& part)
{
    // ParseDecimal accepts "-5", so the first byte is checked as well; "0005" counts and "-1" does
    // not.
    return ParseDecimal(part).has_value() && part[0] != '-';
}

}  // namespace

std::string AddKeepingWidth(const std::string& number, const std::string& addend)
{
    const auto a = ParseDecimal(number);
    const auto b = ParseDecimal(addend);
    // If either side is not a number the sum is "0": "ab12" plus "1" becomes "0000".
    const std::string sum = a && b ? FormatSum(*a, *b) : "0";
    // "0099" + 1 is "100", padded to "0100"; "0100" - 1 is "99", padded to "0099"; "9999" + 1
    // stays the longer "10000".
    return PadLeft(sum, number.size());
}

std::string NextEmsNumber(const std::string& number)
{
    // Bytes 0-1 are kept and bytes 2-9 are the serial; the old check at byte 10 is dropped and the
    // last two bytes are kept, so a 13-byte number gives 2 + 8 + 1 + 2 bytes again.
    const std::string prefix = number.substr(0, 2);
    const std::string suffix = number.substr(number.size() > 2 ? number.size() - 2 : 0);
    const std::string serial = AddKeepingWidth(number.size() > 2 ? number.substr(2, 8) : "", "1");
    static constexpr int kWeights[8] = {8, 6, 4, 2, 3, 5, 9, 7};
    int sum = 0;
    for (std::size_t i = 0; i < 8; ++i)
        sum += kWeights[i] * DigitAt(serial, i + 1);
    // The check is 11 minus the weighted sum mod 11, with 11 mapped to 5 and 10 to 0: serial
    // "00000001" weighs 7 * 1 = 7, so the check is 4.
    int check = 11 - sum % 11;
    if (check == 11)
        check = 5;
    if (check == 10)
        check = 0;
    return prefix + serial + std::to_string(check) + suffix;
}

std::string NextSfNumber(const std::string& number)
{
    // The old digits 9 to 12 (1-based) choose how far the old check digit, at 12, drops; the body
    // is bytes 1 to 11 plus one, kept at 11 bytes.
    const int old9 = DigitAt(number, 9);
    const int old10 = DigitAt(number, 10);
    const int old11 = DigitAt(number, 11);
    const int old12 = DigitAt(number, 12);
    const std::string body = PadLeft(AddKeepingWidth(number.substr(0, 11), "1"), 11);
    const int new9 = DigitAt(body, 9);
    int check;
    // A digit 9 one higher than before means the carry reached it. Example "123456780005": the
    // body is "12345678001" with no such carry and old11 is not 9, so the check is 5 - 1 = 4,
    // giving "123456780014".
    if (new9 == old9 + 1 && old9 % 2 == 1) {
        check = old12 - 8;
    } else if (new9 == old9 + 1) {
        check = old12 - 7;
    } else if ((old10 == 3 || old10 == 6) && old11 == 9) {
        check = old12 - 5;
    } else if (old11 == 9) {
        check = old12 - 4;
    } else {
        check = old12 - 1;
    }
    // A negative check wraps into 0 to 9: an old check of 0 with a step of 1 becomes 9.
    if (check < 0)
        check += 10;
    return body + std::to_string(check);
}

std::string NextZjsNumber(const std::string& number)
{
    const std::string body = number.empty() ? "" : number.substr(0, number.size() - 1);
    // The check is the last digit plus one, with 7 wrapping to 0: "12346" gives body "1235" and
    // check 0, which is "12350".
    int check = DigitAt(number, number.size()) + 1;
    if (check == 7)
        check = 0;
    return AddKeepingWidth(body, "1") + std::to_string(check);
}

std::string NextWaybillNumber(NumberingRule rule, const std::string& number)
{
    switch (rule) {
        case NumberingRule::Sequential:
            return AddKeepingWidth(number, "1");
        case NumberingRule::Reverse:
            return AddKeepingWidth(number, "-1");
        case NumberingRule::Ems:
            return NextEmsNumber(number);
        case NumberingRule::Sf:
            return NextSfNumber(number);
        case NumberingRule::Zjs:
            return NextZjsNumber(number);
        case NumberingRule::Manual:
            break;
    }
    // Manual, and any value outside the enum, returns the number unchanged.
    return number;
}

bool IsCountableWaybillNumber(NumberingRule rule, const std::string& number)
{
    switch (rule) {
        case NumberingRule::Sequential:
        case NumberingRule::Reverse:
            return IsCountablePart(number);
        case NumberingRule::Ems:
            // The size guard keeps substr's start in range; only the 8-byte serial must be a
            // number.
            return number.size() > 2 && IsCountablePart(number.substr(2, 8));
        case NumberingRule::Sf:
            return IsCountablePart(number.substr(0, 11));
        case NumberingRule::Zjs:
            // The check must be 0 to 6 because NextZjsNumber steps it modulo 7.
            return number.size() > 1 && IsCountablePart(number.substr(0, number.size() - 1)) && number.back() >= '0' &&
                   number.back() <= '6';
        case NumberingRule::Manual:
            break;
    }
    return true;
}

std::vector<std::string> WaybillNumberSeries(NumberingRule rule, const std::string& start, std::size_t count)
{
    std::vector<std::string> series;
    std::string current = start;
    // Each number is checked before it is stored, the start included, so the series ends just
    // before the first uncountable one.
    while (series.size() < count && IsCountableWaybillNumber(rule, current)) {
        series.push_back(current);
        current = NextWaybillNumber(rule, current);
    }
    return series;
}

}  // namespace desk::numbering
