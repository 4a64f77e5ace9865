#pragma once
// Splitting of an order page's receiver block ("name，mobile，phone，address，postcode",
// GBK) into the members of one receiver address.

#include <string>

namespace extractor {

struct ReceiverAddress {
    std::string name;
    std::string phone;
    std::string mobile;
    std::string province;
    std::string city;
    std::string district;
    std::string street;
};

// Fills the members found in the block; a block of another shape ends up whole in the
// street.
void ParseAddressBlock(const std::string& block, ReceiverAddress& address);

// Drops a leading receiver label and rewrites the block as lines separated by CR LF:
// name, mobile, phone (possibly empty), address, and a numeric last part (the postcode)
// on a line of its own. A block of another shape is returned unchanged.
std::string NormaliseAddressText(const std::string& text);

// "province city district street words" at single spaces; fewer than four pieces or no
// space puts the whole text in the street.
void SplitRegionAndStreet(const std::string& addressText, ReceiverAddress& address);

// The text without leading and trailing TAB, space, LF and CR (full-width spaces stay).
std::string TrimBlankChars(const std::string& text);

// The digits and "." of the text (and "+", "-" when keepSigns); CR becomes CR LF;
// double-byte characters and every other byte are dropped.
std::string NumericCharsOnly(const std::string& text, bool keepSigns);

}  // namespace extractor
