/*
 * Table-driven checks of the pure number functions. AddKeepingWidth adds a decimal addend to a
 * number text and left-pads the sum to the number's width. NextWaybillNumber steps once under a
 * rule; each expected value is fed back as the next input, so a case traces a chain.
 * WaybillNumberSeries and IsCountableWaybillNumber are checked together: a series is empty exactly
 * when the start is not countable. Each case's name member names the test through CaseName.
 */
#include "desk/numbering/waybill_numbers.h"
#include "tests/support/case_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Rule = desk::numbering::NumberingRule;

struct AddCase {
    const char* name;
    std::string number;
    std::string addend;
    std::string sum;
};

class AddKeepingWidthTest : public testing::TestWithParam<AddCase> {};

TEST_P(AddKeepingWidthTest, AddsAndKeepsTheWidth)
{
    const AddCase& c = GetParam();
    // Prints both operands on failure, since only the sum is compared.
    EXPECT_EQ(desk::numbering::AddKeepingWidth(c.number, c.addend), c.sum) << c.number << " + " << c.addend;
}

// Traced: "00099" + "1" is 100, padded to five as "00100"; "99999" + "1" is 100000, longer than
// the width and kept whole. "00000" + "-1" is -1, padded to "000-1" with the zeros before the
// sign. A number that does not parse ("SF12345", "-05", "1.2.3") or an addend "+1" gives zero
// padded to the number's width, so "SF12345" yields "0000000" and "" yields "0". "-0.5" + "1" is
// 0.5, padded to "00.5". The last case shows sums are not limited to 64 bits.
INSTANTIATE_TEST_SUITE_P(
    Cases, AddKeepingWidthTest,
    testing::Values(
        AddCase{"CarryInsideTheWidth", "00099", "1", "00100"}, AddCase{"LongerSumStaysWhole", "99999", "1", "100000"},
        AddCase{"Borrow", "00100", "-1", "00099"}, AddCase{"PaddingGoesBeforeTheSign", "00000", "-1", "000-1"},
        AddCase{"NotANumberSumsToZero", "SF12345", "1", "0000000"}, AddCase{"PlusIsNotPartOfANumber", "5", "+1", "0"},
        AddCase{"MinusZeroMustGoOnWithAPoint", "-05", "1", "000"},
        AddCase{"MinusZeroPointWithoutDigits", "-0.", "1", "000"}, AddCase{"TwoPoints", "1.2.3", "1", "00000"},
        AddCase{"Empty", "", "1", "0"}, AddCase{"Fraction", "12.5", "1", "13.5"},
        AddCase{"FractionKeepsItsScale", "12.50", "1", "13.50"}, AddCase{"FractionBelowZero", "0.5", "-1", "-0.5"},
        AddCase{"NegativeFractionAboveZero", "-0.5", "1", "00.5"}, AddCase{"Negative", "-12", "1", "-11"},
        AddCase{"BeyondSixtyFourBits", "99999999999999999999999", "1", "100000000000000000000000"}),
    testing_support::CaseName());

struct RuleCase {
    const char* name;
    Rule rule;
    std::string start;
    std::vector<std::string> following;  // the next numbers, each derived from the one before
};

class NextNumberTest : public testing::TestWithParam<RuleCase> {};

TEST_P(NextNumberTest, StepsLikeTheCourierNumbering)
{
    const RuleCase& c = GetParam();
    std::string current = c.start;
    // Each output becomes the next input, so an error in one step shows up in every later step
    // too.
    for (const std::string& expected : c.following) {
        const std::string next = desk::numbering::NextWaybillNumber(c.rule, current);
        EXPECT_EQ(next, expected) << "after " << current;
        current = next;
    }
}

// Traced chains: Sequential "99999" grows to "100000"; Reverse "00001" gives "00000", then "000-1"
// with padding before the sign. EMS keeps the two-letter prefix and "CN" suffix around an
// eight-digit serial and its check digit; a serial grown to nine digits makes the number one byte
// longer. SF numbers are an eleven-digit body and one check digit; a short start such as "12345"
// comes out twelve digits long, and "999999999995" becomes thirteen. ZJS bodies step by one, and
// the check can take two digits, as in "123456810".
INSTANTIATE_TEST_SUITE_P(
    Cases, NextNumberTest,
    testing::Values(RuleCase{"SequentialCarries", Rule::Sequential, "000998", {"000999", "001000"}},
                    RuleCase{"SequentialGrowsByADigit", Rule::Sequential, "99999", {"100000"}},
                    RuleCase{"ReverseBorrows", Rule::Reverse, "00100", {"00099"}},
                    RuleCase{"ReversePassesZero", Rule::Reverse, "00001", {"00000", "000-1"}},
                    // serial 12345679: weighted sum 211, 211 mod 11 = 2, check 9
                    RuleCase{"EmsCheckDigit", Rule::Ems, "EA123456785CN", {"EA123456799CN", "EA123456808CN"}},
                    RuleCase{"EmsElevenMinusZeroGivesFive", Rule::Ems, "EA123400130CN", {"EA123400145CN"}},
                    RuleCase{"EmsElevenMinusOneGivesZero", Rule::Ems, "EA123400060CN", {"EA123400070CN"}},
                    // the serial grows to 9 digits: only its first 8 count, the number grows by a byte
                    RuleCase{"EmsSerialGrowsToNineDigits", Rule::Ems, "EA999999995CN", {"EA1000000003CN"}},
                    RuleCase{"EmsShortNumberOverlapsTheSuffix", Rule::Ems, "AB123", {"AB124823"}},
                    RuleCase{"SfPlainStep", Rule::Sf, "123456789012", {"123456789021", "123456789030"}},
                    RuleCase{"SfByteNineCarriedEven", Rule::Sf, "123456788993", {"123456789006"}},
                    RuleCase{"SfByteNineCarriedOdd", Rule::Sf, "123456787995", {"123456788007"}},
                    RuleCase{"SfThreeOrSixThenNine", Rule::Sf, "123456781395", {"123456781400"}},
                    RuleCase{"SfNineInByteEleven", Rule::Sf, "123456781495", {"123456781501"}},
                    RuleCase{"SfBodyNeverShortened", Rule::Sf, "999999999995", {"1000000000001"}},
                    RuleCase{"SfBodyPaddedToEleven", Rule::Sf, "12345", {"000000123469"}},
                    RuleCase{"ZjsCheckWrapsToZero", Rule::Zjs, "12345676", {"12345680", "12345691"}},
                    RuleCase{"ZjsPlainStep", Rule::Zjs, "12345671", {"12345682"}},
                    RuleCase{"ZjsGrowsByADigit", Rule::Zjs, "99999996", {"100000000"}},
                    RuleCase{"ZjsTwoDigitCheck", Rule::Zjs, "12345679", {"123456810"}}),  // refused as a start below
    testing_support::CaseName());

// count is how many numbers are asked for; the series may be shorter (reverse) or empty (refused
// start).
struct SeriesCase {
    const char* name;
    Rule rule;
    std::string start;
    std::size_t count;
    std::vector<std::string> series;
};

class NumberSeriesTest : public testing::TestWithParam<SeriesCase> {};

// A run never writes a made-up number: it is refused when the start cannot be counted,
// and it ends before the reverse rule goes below zero.
TEST_P(NumberSeriesTest, NumbersOnlyWhatCanBeCounted)
{
    const SeriesCase& c = GetParam();
    EXPECT_EQ(desk::numbering::WaybillNumberSeries(c.rule, c.start, c.count), c.series) << c.start;
    // Both calls must agree: a start is countable exactly when the series is not empty.
    EXPECT_EQ(desk::numbering::IsCountableWaybillNumber(c.rule, c.start), !c.series.empty()) << c.start;
}

// Reverse from "00002" with five asked gives only three numbers, ending at "00000"; reverse "0.5"
// stops after itself because the next value, -0.5, is below zero. Sequential refuses letters, a
// leading minus and non-ASCII bytes. ZJS refuses "12345677" and "12345679", while "12345676", with
// the same body, is counted.
INSTANTIATE_TEST_SUITE_P(
    Cases, NumberSeriesTest,
    testing::Values(SeriesCase{"SequentialCountable", Rule::Sequential, "000998", 3, {"000998", "000999", "001000"}},
                    SeriesCase{"SequentialLetters", Rule::Sequential, "AB12345", 3, {}},
                    SeriesCase{"SequentialNegative", Rule::Sequential, "-12345", 3, {}},
                    SeriesCase{"SequentialGbkLetters",
                               Rule::Sequential,
                               "\xB5\xA5\xBA\xC5"
                               "12",
                               2,
                               {}},
                    SeriesCase{"ReverseEndsAtZero", Rule::Reverse, "00002", 5, {"00002", "00001", "00000"}},
                    SeriesCase{"ReverseFractionEndsAboveZero", Rule::Reverse, "0.5", 2, {"0.5"}},
                    SeriesCase{"EmsCountable", Rule::Ems, "EA123456785CN", 2, {"EA123456785CN", "EA123456799CN"}},
                    SeriesCase{"EmsLetters", Rule::Ems, "EAABCDEFGHCN", 2, {}},
                    SeriesCase{"SfCountable", Rule::Sf, "123456789012", 2, {"123456789012", "123456789021"}},
                    SeriesCase{"SfLetters", Rule::Sf, "SF1234567890", 2, {}},
                    SeriesCase{"ZjsCountable", Rule::Zjs, "12345676", 2, {"12345676", "12345680"}},
                    SeriesCase{"ZjsCheckSevenRefused", Rule::Zjs, "12345677", 2, {}},
                    SeriesCase{"ZjsCheckNineRefused", Rule::Zjs, "12345679", 2, {}},
                    SeriesCase{"ZjsLetterCheck", Rule::Zjs, "1234567X", 2, {}},
                    SeriesCase{"ZjsLetterBody", Rule::Zjs, "ABCDEFG1", 2, {}}),
    testing_support::CaseName());

}  // namespace
