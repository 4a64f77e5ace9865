// The GBK <-> UTF-8 conversions at the system's edges, on any bytes: GBK bytes give
// valid UTF-8, which converts back and forth unchanged; valid UTF-8 converts to GBK and
// back to itself; the table-driven conversions give exactly the general ones' results.
// Text files decoded in any character set give valid UTF-8, and valid UTF-8 without a
// byte order mark decodes as UTF-8 unchanged.
#include "fuzz/fuzz_input.h"
#include "fuzz/fuzz_targets.h"
#include "platform/ado/text_codec.h"
#include "platform/ado/text_encoding.h"
#include "platform/gbk.h"

#include <algorithm>

namespace fuzz {

int FuzzTextConversion(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes = InputText(data, size);
    const std::string utf8 = platform::GbkToUtf8(bytes);
    bool held = Holds(IsValidUtf8(utf8), "GBK bytes give valid UTF-8");
    held =
        Holds(platform::GbkToUtf8(platform::Utf8ToGbk(utf8)) == utf8, "converted text converts back unchanged") && held;
    held =
        Holds(platform::ado::Utf8Of(bytes) == utf8, "the table conversion to UTF-8 gives the general result") && held;
    const std::string gbk = platform::Utf8ToGbk(bytes);
    held = Holds(platform::ado::GbkOf(bytes) == gbk, "the table conversion to GBK gives the general result") && held;
    // A few private-use characters have no code of their own in GB18030 (their codes
    // went to standard characters) and become "?"; every other character comes back.
    const bool representable = std::count(gbk.begin(), gbk.end(), '?') == std::count(bytes.begin(), bytes.end(), '?');
    if (IsValidUtf8(bytes) && representable) {
        held = Holds(platform::GbkToUtf8(gbk) == bytes, "valid UTF-8 converts to GBK and back to itself") && held;
    }
    for (const auto encoding : {platform::ado::TextEncoding::Gbk, platform::ado::TextEncoding::Utf8,
                                platform::ado::TextEncoding::Utf16Le, platform::ado::TextEncoding::Utf16Be}) {
        held = Holds(IsValidUtf8(platform::ado::DecodeText(bytes, encoding)), "decoded text is valid UTF-8") && held;
    }
    if (IsValidUtf8(bytes) && !bytes.starts_with("\xEF\xBB\xBF")) {
        held = Holds(platform::ado::DecodeText(bytes, platform::ado::TextEncoding::Utf8) == bytes,
                     "valid UTF-8 decodes unchanged") &&
               held;
    }
    return held ? 0 : 1;
}

}  // namespace fuzz
