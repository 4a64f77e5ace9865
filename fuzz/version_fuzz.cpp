// The update description from the update server: the version pair, the archive's
// MD5 and the log rows are read from any text. An update is never due against the
// same pair; no log row holds a line break.
#include "common/version_pair.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/fuzz_targets.h"
#include "updater/version_check.h"

#include <algorithm>

namespace fuzz {

int FuzzVersion(const std::uint8_t* data, std::size_t size)
{
    const std::string description(InputText(data, size));
    const common::VersionPair server = common::ServerVersionPair(description);
    common::UpdateDescriptionValue(description, "filemd5");
    const bool same = Holds(!common::UpdateDue(server, server), "no update due against the same pair");
    const std::vector<std::string> rows = updater::VersionCheckRows(description, true);
    const bool lines = Holds(std::none_of(rows.begin(), rows.end(),
                                          [](const std::string& row) { return row.find("\r\n") != std::string::npos; }),
                             "log rows without line breaks");
    return same && lines ? 0 : 1;
}

}  // namespace fuzz
