// The receiver block of an order page: any bytes are split into its members, and the
// helpers keep only what they promise. A block drawn from the input in the shapes pages
// show reads back as the members it was made of.
#include "extractor/receiver_address.h"
#include "fuzz/drawn_texts.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/fuzz_targets.h"

namespace fuzz {
namespace {

bool IsBlank(char c)
{
    return c == '\t' || c == ' ' || c == '\n' || c == '\r';
}

// The first member in which the two differ; "" when none does.
std::string FirstDifference(const extractor::ReceiverAddress& a, const extractor::ReceiverAddress& b)
{
    using extractor::ReceiverAddress;
    const std::pair<const char*, std::string ReceiverAddress::*> members[] = {
        {"name", &ReceiverAddress::name},     {"phone", &ReceiverAddress::phone},
        {"mobile", &ReceiverAddress::mobile}, {"province", &ReceiverAddress::province},
        {"city", &ReceiverAddress::city},     {"district", &ReceiverAddress::district},
        {"street", &ReceiverAddress::street},
    };
    for (const auto& [name, member] : members) {
        if (a.*member != b.*member) {
            return name;
        }
    }
    return "";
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

    Draw draw(block);
    const DrawnReceiver drawn = DrawReceiver(draw);
    extractor::ReceiverAddress read;
    extractor::ParseAddressBlock(drawn.block, read);
    const std::string difference = FirstDifference(read, drawn.address);
    const bool members = Holds(difference.empty(), ("a drawn block reads as its members: " + difference).c_str());
    return trim && numeric && signs && members ? 0 : 1;
}

}  // namespace fuzz
