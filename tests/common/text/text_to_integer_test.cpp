/*
 * Pins TextToInteger's reading: skip leading white space, take one optional sign, then read digits
 * until a non-digit, with 0 when there are no digits and clamping to INT_MAX or INT_MIN when the
 * value is out of range.
 */
#include "common/text.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

TEST(TextToInteger, LeadingDigitsAfterWhiteSpaceAndSign)
{
    // "+-3" and "- 3" give 0 because only one sign is taken and it must be followed directly by a
    // digit.
    const std::pair<std::string, int> cases[] = {
        {"25", 25},
        {"  -10", -10},
        {"\t\r\n+7", 7},
        {"2.5", 2},
        {"12abc", 12},
        {"007", 7},
        {"", 0},
        {"   ", 0},
        {"abc", 0},
        {"-", 0},
        {"+-3", 0},
        {"- 3", 0},
        {"x12", 0},
        {"true", 0},
        {"\xD6\xD0"
         "12",
         0},
        {"2147483647", INT_MAX},
        {"2147483648", INT_MAX},
        {"99999999999999999999", INT_MAX},
        {"-2147483648", INT_MIN},
        {"-99999999999999999999", INT_MIN},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(common::TextToInteger(text), expected) << '"' << text << '"';
    }
}

}  // namespace
