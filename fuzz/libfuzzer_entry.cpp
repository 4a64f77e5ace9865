// libFuzzer's entry for one harness, chosen when the program is built
// (ORDWELL_FUZZ_TARGET). A broken property ends the run like a crash.
#include "fuzz/fuzz_targets.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const fuzz::Harness run = fuzz::HarnessNamed(ORDWELL_FUZZ_TARGET);
    if (run == nullptr || run(data, size) != 0) {
        std::abort();
    }
    return 0;
}
