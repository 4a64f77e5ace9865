// Workbooks (.xlsx and .xls): any file is read or refused, without a fault.
#include "fuzz/fuzz_input.h"
#include "fuzz/fuzz_targets.h"
#include "platform/ado/xls_reader.h"
#include "platform/ado/xlsx_reader.h"

namespace fuzz {
namespace {

using WorkbookReader = bool (*)(const std::string&, platform::ado::WorkbookData&, std::string&);

// Writes the input under the given name and hands it to the reader. The reader's result and error
// are both dropped, since the only rule checked is that reading ends without a fault.
int ReadAsWorkbook(const std::string& fileName, WorkbookReader read, const std::uint8_t* data, std::size_t size)
{
    const std::string file = ScratchFile(fileName, InputText(data, size));
    platform::ado::WorkbookData workbook;
    std::string error;
    // An empty path means the scratch file was not written, and that input then passes untried.
    if (!file.empty()) {
        read(file, workbook, error);
    }
    return 0;
}

}  // namespace

int FuzzXlsx(const std::uint8_t* data, std::size_t size)
{
    return ReadAsWorkbook("fuzz.xlsx", platform::ado::ReadXlsxWorkbook, data, size);
}

int FuzzXls(const std::uint8_t* data, std::size_t size)
{
    return ReadAsWorkbook("fuzz.xls", platform::ado::ReadXlsWorkbook, data, size);
}

}  // namespace fuzz
