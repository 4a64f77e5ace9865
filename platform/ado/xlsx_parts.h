#pragma once
// The XML parts of an .xlsx workbook that hold its cells (shared strings, styles,
// worksheets), each parsed as a stream of pieces: nothing holds a whole part, and
// what the parsers keep is counted against the workbook's budget as it grows.

#include "platform/ado/workbook_data.h"
#include "platform/ado/xml_stream.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::ado {

// A text with its escapes decoded: "_xHHHH_" stands for the UTF-16 code unit HHHH
// (a pair of them for a character beyond the first plane), so "_x005F_" is "_".
std::string DecodeEscapes(std::string_view text);

// The shared strings, in order. A failed parse leaves error empty unless the budget
// refused; the caller names any other failure.
class SharedStringsPart : public XmlStream {
public:
    SharedStringsPart(WorkbookBudget& budget, std::string& error) : budget_(budget), error_(error) {}
    std::vector<SharedText>& Strings() { return strings_; }

private:
    void Start(const char* name, const char** attributes) override;
    void End(const char* name) override;
    void Text(std::string_view text) override;

    WorkbookBudget& budget_;
    std::string& error_;
    std::vector<SharedText> strings_;
    std::string item_;
    int depth_ = 0;
    int itemDepth_ = 0;      // depth of the open <si>, 0 outside
    int textDepth_ = 0;      // depth of the open <t> that counts, 0 outside
    int phoneticDepth_ = 0;  // depth of an open <rPh>, whose text is a reading guide
};

// For each cell style (its index in cellXfs): what its number format shows.
class StylesPart : public XmlStream {
public:
    const std::vector<DateForm>& Forms();

private:
    void Start(const char* name, const char** attributes) override;
    void End(const char* name) override;

    std::vector<std::pair<int, DateForm>> customFormats_;
    std::vector<int> styleFormats_;
    std::vector<DateForm> forms_;
    int depth_ = 0;
    bool inFormats_ = false;
    bool inCellStyles_ = false;
};

// A worksheet's rows, each handed over whole as its </row> arrives (0-based row,
// cells in document order); the handler returns false to stop the parse.
struct SheetContext {
    const std::vector<SharedText>* sharedStrings = nullptr;
    const std::vector<DateForm>* styleForms = nullptr;
    bool date1904 = false;
};

class SheetPart : public XmlStream {
public:
    using RowHandler = std::function<bool(size_t row, CellRow cells)>;
    SheetPart(const SheetContext& context, WorkbookBudget& budget, std::string& error, RowHandler onRow)
        : context_(context), budget_(budget), error_(error), onRow_(std::move(onRow))
    {
    }

private:
    void Start(const char* name, const char** attributes) override;
    void End(const char* name) override;
    void Text(std::string_view text) override;
    bool FinishCell();

    const SheetContext& context_;
    WorkbookBudget& budget_;
    std::string& error_;
    RowHandler onRow_;
    int depth_ = 0;
    bool inData_ = false;
    bool inRow_ = false;
    bool inCell_ = false;
    int textDepth_ = 0;  // depth of the open <v> or inline <t>, 0 outside
    bool inInline_ = false;
    bool inRun_ = false;
    size_t row_ = 0;
    size_t nextRow_ = 0;
    unsigned nextColumn_ = 0;
    CellRow cells_;
    // The open cell: column, type, style and its value or inline text.
    unsigned column_ = 0;
    std::string type_;
    int style_ = 0;
    std::string text_;
};

}  // namespace platform::ado
