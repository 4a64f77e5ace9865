// The XML parts of an .xlsx workbook fed straight to their parsers, past the zip
// layer: the input is the shared strings, a NUL byte, the styles, a NUL byte, then
// one worksheet. The worksheet is parsed twice, whole and in small pieces: both give
// the same rows, and every text is well-formed UTF-8.
#include "fuzz/fuzz_input.h"
#include "fuzz/fuzz_targets.h"
#include "platform/ado/xlsx_parts.h"

namespace fuzz {
namespace {

using platform::ado::CellRow;

// The rows of the worksheet as one text; false when the parse fails.
bool ParseSheet(const platform::ado::SheetContext& context, std::string_view xml, size_t pieceSize, std::string& rows)
{
    platform::ado::WorkbookBudget budget;
    std::string error;
    platform::ado::Sheet sheet;
    platform::ado::SheetPart part(context, budget, error, [&](size_t row, CellRow cells) {
        return budget.PlaceRow(sheet, row, std::move(cells), error);
    });
    for (size_t at = 0; at < xml.size(); at += pieceSize) {
        if (!part.Feed(xml.substr(at, pieceSize), false)) {
            return false;
        }
    }
    if (!part.Feed({}, true)) {
        return false;
    }
    for (size_t r = 0; r < sheet.rows.size(); ++r) {
        if (sheet.rows[r].empty()) {
            continue;
        }
        rows += std::to_string(r) + ":";
        for (const platform::ado::Cell& cell : sheet.rows[r]) {
            rows += std::to_string(cell.column) + "=" + std::to_string(static_cast<int>(cell.kind)) + "/" +
                    std::to_string(cell.number) + "/" + cell.Text() + ";";
        }
        rows += "\n";
    }
    return true;
}

}  // namespace

int FuzzXlsxXml(const std::uint8_t* data, std::size_t size)
{
    std::string_view input = InputText(data, size);
    const std::string_view strings = TakePart(input, '\0');
    const std::string_view styles = TakePart(input, '\0');
    platform::ado::WorkbookBudget budget;
    std::string error;
    platform::ado::SharedStringsPart sharedStrings(budget, error);
    if (sharedStrings.FeedAll(strings)) {
        for (const auto& text : sharedStrings.Strings()) {
            if (!Holds(IsValidUtf8(*text), "shared strings are UTF-8")) {
                return 1;
            }
        }
    }
    platform::ado::StylesPart stylesPart;
    stylesPart.FeedAll(styles);
    const platform::ado::SheetContext context{&sharedStrings.Strings(), &stylesPart.Forms(), false};
    std::string whole;
    std::string pieces;
    const bool wholeRead = ParseSheet(context, input, input.size() + 1, whole);
    const bool piecesRead = ParseSheet(context, input, 3, pieces);
    if (!Holds(wholeRead == piecesRead && whole == pieces, "a sheet reads the same whole and in pieces") ||
        !Holds(IsValidUtf8(whole), "cell texts are UTF-8")) {
        return 1;
    }
    return 0;
}

}  // namespace fuzz
