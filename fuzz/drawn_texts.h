#pragma once
// Texts drawn from the input for the extractor's harnesses, in the shapes order pages
// show them, each with what reading it must give. GBK.

#include "extractor/receiver_address.h"
#include "fuzz/fuzz_input.h"

#include <string>

namespace fuzz {

// A word: ASCII letters, digits and whole double-byte characters, none of them a
// blank, a separator or mark-up; possibly empty.
std::string DrawWord(Draw& draw);
// Words at single spaces; possibly empty.
std::string DrawWords(Draw& draw);

// A receiver block "name，mobile，phone，province city district street，postcode": maybe
// behind a receiver label, without the phone or the postcode, with blanks around its
// parts.
struct DrawnReceiver {
    std::string block;
    extractor::ReceiverAddress address;  // the members reading the block gives
};
DrawnReceiver DrawReceiver(Draw& draw);

}  // namespace fuzz
