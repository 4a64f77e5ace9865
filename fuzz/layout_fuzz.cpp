// Layout and template files: any bytes are parsed; a layout the loader accepts is
// written, and what is written reads back to the same layout.
#include "fuzz/fuzz_input.h"
#include "fuzz/fuzz_targets.h"
#include "report/engine/layout_format.h"

namespace fuzz {

int FuzzLayout(const std::uint8_t* data, std::size_t size)
{
    report::engine::ReportContent content;
    std::string error;
    if (!report::engine::ParseLayout(InputText(data, size), content, error)) {
        return 0;
    }
    const std::string written = report::engine::WriteLayout(content);
    report::engine::ReportContent reread;
    if (!Holds(report::engine::ParseLayout(written, reread, error), "a written layout loads")) {
        return 1;
    }
    return Holds(report::engine::WriteLayout(reread) == written, "a written layout reads back the same") ? 0 : 1;
}

}  // namespace fuzz
