#pragma once
// Waybill-number rules: how the numbers of a run of orders follow from a start number.
//
// Numbers are GBK byte strings; lengths and positions count bytes. "Reading a byte as
// a digit" gives 0 to 9 for "0" to "9" and 0 for any other byte or a position past the
// end of the text.

#include <cstddef>
#include <string>
#include <vector>

namespace desk::numbering {

// The rule combo's items, in the combo's order; the item index is the rule number.
enum class NumberingRule {
    Sequential = 0,  // "顺序联想": plus one
    Reverse = 1,     // "逆序联想": minus one
    Ems = 2,         // "EMS联想"
    Sf = 3,          // "顺丰联想"
    Zjs = 4,         // "宅急送联想"
    Manual = 5,      // "手动连续输入": the typed number into the current order only
};

// Decimal sum of number and addend, padded on the left with "0" to number's length (a
// longer sum stays whole). A text that is not a decimal number counts as a failed
// conversion, and the sum is then 0. The fraction keeps the larger of the two scales.
std::string AddKeepingWidth(const std::string& number, const std::string& addend);

// The next number of the EMS numbering: two letters, an 8-digit serial, a check digit
// and a two-letter country code; the serial steps by one and the check is recomputed.
std::string NextEmsNumber(const std::string& number);
// The next number of the SF numbering: an 11-digit body and a check digit.
std::string NextSfNumber(const std::string& number);
// The next number of the ZJS numbering: a body and a check digit that steps modulo 7.
std::string NextZjsNumber(const std::string& number);

// The number after number under one of the stepping rules (not Manual).
std::string NextWaybillNumber(NumberingRule rule, const std::string& number);

// Whether number can head or continue a run under a stepping rule: the part that the
// rule counts is a decimal number that is not negative, and a ZJS check digit is 0 to 6.
// Anything else would step into made-up numbers ("000-1", "0000000", a two-digit check).
bool IsCountableWaybillNumber(NumberingRule rule, const std::string& number);

// The numbers for up to count orders of a run under a stepping rule, beginning with
// start. The run ends early before a number that is not countable (the reverse rule
// reaching below zero). Empty when start itself is not countable.
std::vector<std::string> WaybillNumberSeries(NumberingRule rule, const std::string& start, std::size_t count);

}  // namespace desk::numbering
