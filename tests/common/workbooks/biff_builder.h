#pragma once
// Excel 97 workbook streams written record by record, for tests that need records a
// writer would not make: one worksheet after the globals, wrapped in a compound file.

#include "platform/ado/compound_file.h"

#include <cstdint>
#include <string>
#include <vector>

namespace workbook_test {

inline std::string Le16(std::uint32_t v)
{
    return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)};
}

inline std::string Le32(std::uint32_t v)
{
    return Le16(v & 0xFFFF) + Le16(v >> 16);
}

inline std::string BiffRecord(std::uint16_t id, const std::string& body)
{
    return Le16(id) + Le16(static_cast<std::uint32_t>(body.size())) + body;
}

// A string of one-byte characters with its count of countBytes bytes and option byte 0.
inline std::string BiffString(const std::string& ascii, int countBytes = 2)
{
    const auto count = static_cast<std::uint32_t>(ascii.size());
    return (countBytes == 1 ? std::string(1, static_cast<char>(count)) : Le16(count)) + std::string(1, '\0') + ascii;
}

// The cell records' row, column and cell format.
inline std::string BiffCell(std::uint32_t row, std::uint32_t column)
{
    return Le16(row) + Le16(column) + Le16(0);
}

struct BiffWorkbook {
    std::vector<std::string> sharedStrings;
    std::string sheetRecords;  // between the sheet's BOF and EOF records
    bool sheetEnds = true;     // false: the stream stops before the sheet's EOF record
    int sheetEntries = 1;      // BOUNDSHEET records, all naming the one sheet

    std::string Stream() const
    {
        const auto bof = [](std::uint32_t part) {
            return BiffRecord(0x0809, Le16(0x0600) + Le16(part) + std::string(12, '\0'));
        };
        std::string sst = Le32(static_cast<std::uint32_t>(sharedStrings.size())) +
                          Le32(static_cast<std::uint32_t>(sharedStrings.size()));
        for (const std::string& text : sharedStrings) {
            sst += BiffString(text);
        }
        const std::string boundSheetBody = std::string(2, '\0') + BiffString("S", 1);
        const size_t globalsSize =
            bof(5).size() + BiffRecord(0x00FC, sst).size() + sheetEntries * (4 + 4 + boundSheetBody.size()) + 4;
        std::string stream = bof(5) + BiffRecord(0x00FC, sst);
        for (int i = 0; i < sheetEntries; ++i) {
            stream += BiffRecord(0x0085, Le32(static_cast<std::uint32_t>(globalsSize)) + boundSheetBody);
        }
        stream += BiffRecord(0x000A, "") + bof(0x10) + sheetRecords;
        return sheetEnds ? stream + BiffRecord(0x000A, "") : stream;
    }

    std::string File() const { return platform::ado::CompoundFileOf(Stream()); }
};

}  // namespace workbook_test
