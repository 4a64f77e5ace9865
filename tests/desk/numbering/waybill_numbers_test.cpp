#include "desk/numbering/waybill_numbers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct AddCase {
    std::string number;
    std::string addend;
    std::string sum;
};

class AddKeepingWidthTest : public testing::TestWithParam<AddCase> {};

TEST_P(AddKeepingWidthTest, AddsAndKeepsTheWidth)
{
    const AddCase& c = GetParam();
    EXPECT_EQ(desk::numbering::AddKeepingWidth(c.number, c.addend), c.sum) << c.number << " + " << c.addend;
}

INSTANTIATE_TEST_SUITE_P(Cases, AddKeepingWidthTest,
                         testing::Values(AddCase{"00099", "1", "00100"},      // carry inside the width
                                         AddCase{"99999", "1", "100000"},     // a longer sum stays whole
                                         AddCase{"00100", "-1", "00099"},     // borrow
                                         AddCase{"00000", "-1", "000-1"},     // padding goes before the sign
                                         AddCase{"SF12345", "1", "0000000"},  // not a number: the sum is 0
                                         AddCase{"5", "+1", "0"},             // "+" is not part of a number
                                         AddCase{"-05", "1", "000"},          // "-0" must go on with "."
                                         AddCase{"-0.", "1", "000"}, AddCase{"1.2.3", "1", "00000"},
                                         AddCase{"", "1", "0"}, AddCase{"12.5", "1", "13.5"},
                                         AddCase{"12.50", "1", "13.50"},  // the fraction keeps its scale
                                         AddCase{"0.5", "-1", "-0.5"}, AddCase{"-0.5", "1", "00.5"},
                                         AddCase{"-12", "1", "-11"},
                                         AddCase{"99999999999999999999999", "1", "100000000000000000000000"}));

struct RuleCase {
    desk::numbering::NumberingRule rule;
    std::string start;
    std::vector<std::string> following;  // the next numbers, each derived from the one before
};

class NextNumberTest : public testing::TestWithParam<RuleCase> {};

TEST_P(NextNumberTest, StepsLikeTheCourierNumbering)
{
    const RuleCase& c = GetParam();
    std::string current = c.start;
    for (const std::string& expected : c.following) {
        const std::string next = desk::numbering::NextWaybillNumber(c.rule, current);
        EXPECT_EQ(next, expected) << "after " << current;
        current = next;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NextNumberTest,
    testing::Values(
        RuleCase{desk::numbering::NumberingRule::Sequential, "000998", {"000999", "001000"}},
        RuleCase{desk::numbering::NumberingRule::Sequential, "99999", {"100000"}},
        RuleCase{desk::numbering::NumberingRule::Reverse, "00100", {"00099"}},
        RuleCase{desk::numbering::NumberingRule::Reverse, "00001", {"00000", "000-1"}},
        // serial 12345679: weighted sum 211, 211 mod 11 = 2, check 9
        RuleCase{desk::numbering::NumberingRule::Ems, "EA123456785CN", {"EA123456799CN", "EA123456808CN"}},
        RuleCase{desk::numbering::NumberingRule::Ems, "EA123400130CN", {"EA123400145CN"}},  // 11 - 0 gives 5
        RuleCase{desk::numbering::NumberingRule::Ems, "EA123400060CN", {"EA123400070CN"}},  // 11 - 1 gives 0
        // the serial grows to 9 digits: only its first 8 count, the number grows by a byte
        RuleCase{desk::numbering::NumberingRule::Ems, "EA999999995CN", {"EA1000000003CN"}},
        RuleCase{desk::numbering::NumberingRule::Ems, "AB123", {"AB124823"}},  // short: the suffix overlaps
        RuleCase{desk::numbering::NumberingRule::Sf, "123456789012", {"123456789021", "123456789030"}},  // otherwise
        RuleCase{desk::numbering::NumberingRule::Sf, "123456788993", {"123456789006"}},       // byte 9 carried, even
        RuleCase{desk::numbering::NumberingRule::Sf, "123456787995", {"123456788007"}},       // byte 9 carried, odd
        RuleCase{desk::numbering::NumberingRule::Sf, "123456781395", {"123456781400"}},       // 3 or 6 then 9
        RuleCase{desk::numbering::NumberingRule::Sf, "123456781495", {"123456781501"}},       // 9 in byte 11
        RuleCase{desk::numbering::NumberingRule::Sf, "999999999995", {"1000000000001"}},      // body never shortened
        RuleCase{desk::numbering::NumberingRule::Sf, "12345", {"000000123469"}},              // body padded to 11
        RuleCase{desk::numbering::NumberingRule::Zjs, "12345676", {"12345680", "12345691"}},  // 6 + 1 wraps to 0
        RuleCase{desk::numbering::NumberingRule::Zjs, "12345671", {"12345682"}},
        RuleCase{desk::numbering::NumberingRule::Zjs, "99999996", {"100000000"}},
        RuleCase{
            desk::numbering::NumberingRule::Zjs, "12345679", {"123456810"}}));  // the two-digit check refused below

struct SeriesCase {
    desk::numbering::NumberingRule rule;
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
    EXPECT_EQ(desk::numbering::IsCountableWaybillNumber(c.rule, c.start), !c.series.empty()) << c.start;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NumberSeriesTest,
    testing::Values(SeriesCase{desk::numbering::NumberingRule::Sequential, "000998", 3, {"000998", "000999", "001000"}},
                    SeriesCase{desk::numbering::NumberingRule::Sequential, "AB12345", 3, {}},
                    SeriesCase{desk::numbering::NumberingRule::Sequential, "-12345", 3, {}},
                    SeriesCase{desk::numbering::NumberingRule::Sequential,
                               "\xB5\xA5\xBA\xC5"
                               "12",
                               2,
                               {}},  // GBK letters
                    SeriesCase{desk::numbering::NumberingRule::Reverse, "00002", 5, {"00002", "00001", "00000"}},
                    SeriesCase{desk::numbering::NumberingRule::Reverse, "0.5", 2, {"0.5"}},
                    SeriesCase{
                        desk::numbering::NumberingRule::Ems, "EA123456785CN", 2, {"EA123456785CN", "EA123456799CN"}},
                    SeriesCase{desk::numbering::NumberingRule::Ems, "EAABCDEFGHCN", 2, {}},
                    SeriesCase{desk::numbering::NumberingRule::Sf, "123456789012", 2, {"123456789012", "123456789021"}},
                    SeriesCase{desk::numbering::NumberingRule::Sf, "SF1234567890", 2, {}},
                    SeriesCase{desk::numbering::NumberingRule::Zjs, "12345676", 2, {"12345676", "12345680"}},
                    SeriesCase{desk::numbering::NumberingRule::Zjs, "12345677", 2, {}},
                    SeriesCase{desk::numbering::NumberingRule::Zjs, "12345679", 2, {}},
                    SeriesCase{desk::numbering::NumberingRule::Zjs, "1234567X", 2, {}},
                    SeriesCase{desk::numbering::NumberingRule::Zjs, "ABCDEFG1", 2, {}}));

}  // namespace
