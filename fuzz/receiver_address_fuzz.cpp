// The receiver block of an order page: split into its members; the helpers keep only
// what they promise.
#include "extractor/receiver_address.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/fuzz_targets.h"

namespace fuzz {
namespace {

bool IsBlank(char c)
{
    return c == '\t' || c == ' ' || c == '\n' || c == '\r';
}

}  // namespace

int FuzzReceiverAddress(const std::uint8_t* data, std::size_t size)
{
    const std::string block(InputText(data, size));
    extractor::ReceiverAddress address;
    extractor::ParseAddressBlock(block, address);
    extractor::NormaliseAddressText(block);
    extractor::ReceiverAddress split;
    extractor::SplitRegionAndStreet(block, split);

    const std::string trimmed = extractor::TrimBlankChars(block);
    const bool trim = Holds(trimmed.empty() || (!IsBlank(trimmed.front()) && !IsBlank(trimmed.back())),
                            "no blank at either end of a trimmed text");
    const bool numeric =
        Holds(extractor::NumericCharsOnly(block, false).find_first_not_of("0123456789.\r\n") == std::string::npos,
              "only number characters and line breaks");
    const bool signs =
        Holds(extractor::NumericCharsOnly(block, true).find_first_not_of("0123456789.+-\r\n") == std::string::npos,
              "only number characters, signs and line breaks");
    return trim && numeric && signs ? 0 : 1;
}

}  // namespace fuzz
