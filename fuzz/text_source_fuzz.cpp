// Delimited text with its Schema.ini: the input is the Schema.ini text, a NUL byte,
// then the file "orders.csv" (without a NUL, all of it is the file and Schema.ini is
// empty). The file is loaded as a table and read back whole.
#include "fuzz/fuzz_input.h"
#include "fuzz/fuzz_targets.h"
#include "platform/ado/text_source.h"

namespace fuzz {

int FuzzTextSource(const std::uint8_t* data, std::size_t size)
{
    std::string_view input = InputText(data, size);
    const bool hasSchema = input.find('\0') != std::string_view::npos;
    const std::string_view schema = hasSchema ? TakePart(input, '\0') : std::string_view();
    if (ScratchFile("Schema.ini", schema).empty() || ScratchFile("orders.csv", input).empty()) {
        return 0;
    }
    std::string error;
    const auto session = platform::ado::OpenTextSession(ScratchFolder(), "", "orders.csv", error);
    if (session) {
        session->Run("SELECT * FROM " + session->QuoteIdentifier("orders.csv"), {});
    }
    return 0;
}

}  // namespace fuzz
