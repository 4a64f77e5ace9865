// The order page the browser side hands over: any bytes are parsed; the text taken out
// of mark-up keeps none of the characters it removes.
#include "extractor/order_page.h"
#include "extractor/page_text.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/fuzz_targets.h"

namespace fuzz {
namespace {

// No byte of the set outside double-byte characters (a byte from 0x80 starts one).
bool FreeOfAsciiChars(std::string_view text, std::string_view set)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (static_cast<unsigned char>(text[i]) >= 0x80) {
            ++i;
        } else if (set.find(text[i]) != std::string_view::npos) {
            return false;
        }
    }
    return true;
}

}  // namespace

int FuzzOrderPage(const std::uint8_t* data, std::size_t size)
{
    const std::string page(InputText(data, size));
    extractor::HasReceiverLabel(page);
    extractor::IsTmallPage(page);
    extractor::ParseOrderPage(page);
    const bool kept =
        Holds(FreeOfAsciiChars(extractor::HtmlToText(page, false), "\t<>'\"\\"), "page text without mark-up");
    const bool joined = Holds(FreeOfAsciiChars(extractor::HtmlToText(page, true), "\t<>'\"\\\r\n"),
                              "page text without mark-up and line breaks");
    return kept && joined ? 0 : 1;
}

}  // namespace fuzz
