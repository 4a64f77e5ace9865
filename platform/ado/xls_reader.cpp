#include "platform/ado/xls_reader.h"

#include "platform/native_path.h"

#include <freexl.h>


namespace platform::ado {
namespace {

Cell CellOf(const FreeXL_CellValue& value)
{
    Cell cell;
    switch (value.type) {
    case FREEXL_CELL_INT:
        cell.kind = Cell::Kind::Number;
        cell.number = value.value.int_value;
        break;
    case FREEXL_CELL_DOUBLE:
        cell.kind = Cell::Kind::Number;
        cell.number = value.value.double_value;
        break;
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
        if (value.value.text_value && *value.value.text_value) {
            cell.kind = Cell::Kind::Text;
            cell.text = value.value.text_value;
        }
        break;
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME:
        cell.kind = Cell::Kind::Date;
        cell.number = SerialOfText(value.value.text_value ? value.value.text_value : "");
        break;
    default:
        break;
    }
    return cell;
}

class FreexlHandle {
public:
    ~FreexlHandle()
    {
        if (handle_) {
            freexl_close(handle_);
        }
    }
    const void*& Get() { return handle_; }

private:
    const void* handle_ = nullptr;
};

}  // namespace

bool ReadXlsWorkbook(const std::string& gbkPath, WorkbookData& workbook, std::string& error)
{
    workbook.sheets.clear();
    const std::string nativePath = FsPath(gbkPath).string();
    FreexlHandle handle;
    if (freexl_open(nativePath.c_str(), &handle.Get()) != FREEXL_OK) {
        error = "External table is not in the expected format.";
        return false;
    }
    unsigned int info = 0;
    if (freexl_get_info(handle.Get(), FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info != FREEXL_BIFF_PLAIN) {
        error = "Could not decrypt file.";
        return false;
    }
    unsigned int sheetCount = 0;
    if (freexl_get_info(handle.Get(), FREEXL_BIFF_SHEET_COUNT, &sheetCount) != FREEXL_OK) {
        error = "External table is not in the expected format.";
        return false;
    }
    for (unsigned short index = 0; index < sheetCount; ++index) {
        const char* name = nullptr;
        unsigned int rows = 0;
        unsigned short columns = 0;
        if (freexl_get_worksheet_name(handle.Get(), index, &name) != FREEXL_OK ||
            freexl_select_active_worksheet(handle.Get(), index) != FREEXL_OK ||
            freexl_worksheet_dimensions(handle.Get(), &rows, &columns) != FREEXL_OK) {
            error = "External table is not in the expected format.";
            return false;
        }
        Sheet sheet;
        sheet.name = name ? name : "";
        sheet.rows.resize(rows);
        for (unsigned int r = 0; r < rows; ++r) {
            CellRow& row = sheet.rows[r];
            row.resize(columns);
            for (unsigned short c = 0; c < columns; ++c) {
                FreeXL_CellValue value;
                if (freexl_get_cell_value(handle.Get(), r, c, &value) == FREEXL_OK) {
                    row[c] = CellOf(value);
                }
            }
        }
        workbook.sheets.push_back(std::move(sheet));
    }
    return true;
}

}  // namespace platform::ado
