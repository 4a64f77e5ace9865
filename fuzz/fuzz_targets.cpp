/*
 * Keeps the harnesses by the names of their input folders, and finds one by name with a linear,
 * exact-match search.
 */
#include "fuzz/fuzz_targets.h"

namespace fuzz {

const std::vector<Target>& Targets()
{
    // A function-local static, built once on the first call and shared by every later lookup.
    static const std::vector<Target> targets = {
        {"order_page", FuzzOrderPage},
        {"receiver_address", FuzzReceiverAddress},
        {"layout", FuzzLayout},
        {"ini", FuzzIni},
        {"xlsx", FuzzXlsx},
        {"xls", FuzzXls},
        {"xlsx_xml", FuzzXlsxXml},
        {"text_source", FuzzTextSource},
        {"criteria", FuzzCriteria},
        {"version", FuzzVersion},
        {"manifest", FuzzManifest},
        {"text_conversion", FuzzTextConversion},
    };
    return targets;
}

Harness HarnessNamed(std::string_view name)
{
    for (const Target& target : Targets()) {
        if (target.name == name) {
            return target.run;
        }
    }
    return nullptr;
}

}  // namespace fuzz
