#include "desk/import/workbook_import.h"

#include "common/db/ado_connection.h"
#include "common/db/ado_recordset.h"
#include "common/file_dialog.h"
#include "common/orders/order_statements.h"
#include "common/orders/transaction.h"
#include "common/paths.h"
#include "common/system_routines.h"
#include "common/text.h"
#include "desk/forms/control_text.h"
#include "desk/forms/desk_window.h"
#include "desk/import/field_mapping_window.h"
#include "desk/orders/order_entry.h"
#include "desk/orders/order_list.h"
#include "desk/orders/ticked_orders.h"
#include "desk/state/database_action.h"
#include "desk/state/desk_state.h"
#include "platform/ado/sql_text.h"
#include "platform/ado/text_codec.h"
#include "platform/ado/text_encoding.h"
#include "platform/ado/workbook_data.h"
#include "platform/atomic_file.h"
#include "platform/gbk.h"
#include "platform/message_box.h"
#include "platform/native_path.h"

#include <QComboBox>
#include <QPushButton>
#include <QString>
#include <array>
#include <unordered_map>

namespace desk::import {

namespace {

constexpr int kTextColumnType = 200;

// Only whether a row exists counts: one column is all the check reads.
constexpr const char* kKeyCheckStatement = "select top 1 hid from [bpt] where hkey=?";

void Show(const char* utf8)
{
    platform::ShowMessage(platform::Utf8ToGbk(utf8));
}

void ShowConnectionFailed()
{
    Show("文档连接失败!");
}

// Reads the CSV header into the workbook's columns and opens the file as a delimited
// text.
bool OpenCsvWorkbook(state::DeskState& state, common::db::AdoConnection& connection, const std::string& path)
{
    CsvHeader header = ReadCsvHeader(path);
    state.WorkbookColumns = std::move(header.columns);
    return connection.OpenDelimitedText(path, header.definitions, true, std::nullopt, header.characterSet);
}

bool IsExcelExtension(const std::string& extension)
{
    return extension == ".xls" || extension == ".xlsx";
}

// Opens the workbook by its kind (.xls, .xlsx or .csv; a CSV's header becomes the
// workbook's columns). Nothing for another kind, else whether the file opened.
std::optional<bool> OpenWorkbookByKind(state::DeskState& state, common::db::AdoConnection& connection,
                                       const std::string& path)
{
    const std::string extension = common::FileExtension(path);
    if (IsExcelExtension(extension)) {
        return OpenExcelWorkbook(connection, extension, path);
    }
    if (extension == ".csv") {
        return OpenCsvWorkbook(state, connection, path);
    }
    return std::nullopt;
}

void NoteRepeatedKey(ImportOutcome& outcome, const std::string& key, bool& alreadyRepeated)
{
    ++outcome.repeatedKeyRows;
    if (alreadyRepeated) {
        return;
    }
    alreadyRepeated = true;
    if (outcome.repeatedKeys.size() < kListedRepeatedKeys) {
        outcome.repeatedKeys.push_back(key);
    } else {
        outcome.moreRepeatedKeys = true;
    }
}

}  // namespace

bool OpenExcelWorkbook(common::db::AdoConnection& connection, const std::string& extension, const std::string& path)
{
    return extension == ".xls" ? connection.OpenExcel97(path) : connection.OpenExcel2007(path, 0, true);
}

CsvHeader ParseCsvHeader(const std::string& line)
{
    CsvHeader header;
    const std::vector<std::string> pieces = common::TextSplit(line, ",");
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        std::string name = pieces[i];
        if (name.empty()) {
            // An unnamed column is not offered, but it keeps its place among the
            // column definitions, which the text source takes by position; without it
            // every later name would label the column before its own.
            header.definitions.push_back({"F" + std::to_string(i + 1), kTextColumnType, "", 0, 0, 0, 0});
            continue;
        }
        if (name.front() == '"') {
            name.erase(0, 1);
        }
        if (!name.empty() && name.back() == '"') {
            name.pop_back();
        }
        header.definitions.push_back({name, kTextColumnType, "", 0, 0, 0, 0});
        header.columns.push_back(std::move(name));
    }
    return header;
}

CsvHeader ReadCsvHeader(const std::string& path)
{
    const std::optional<std::string> bytes = platform::ReadWholeFile(platform::FsPath(path));
    if (!bytes) {
        return {};
    }
    // The names are GBK like every text of the desk; the file is read in the character
    // set that the text source then reads its rows in, and that Schema.ini names.
    const platform::ado::TextEncoding encoding = platform::ado::DetectTextEncoding(*bytes);
    std::string_view head(*bytes);
    if (encoding == platform::ado::TextEncoding::Gbk || encoding == platform::ado::TextEncoding::Utf8) {
        head = head.substr(0, head.find_first_of("\r\n"));  // no character holds these bytes
    }
    const std::string text = platform::ado::DecodeText(head, encoding);
    CsvHeader header = ParseCsvHeader(platform::ado::GbkOf(text.substr(0, text.find_first_of("\r\n"))));
    header.characterSet = platform::ado::CharacterSetName(encoding);
    return header;
}

std::string WorkbookTableSource(const std::string& table)
{
    return platform::ado::QuoteIdentifier(table);
}

common::db::AdoBytes ReplaceNoBreakSpaces(const common::db::AdoBytes& bytes)
{
    // Only whole UTF-16 code units: the byte pair A0 00 across two code units is
    // part of two other characters.
    common::db::AdoBytes result = bytes;
    for (std::size_t i = 0; i + 1 < result.size(); i += 2) {
        if (result[i] == 0xA0 && result[i + 1] == 0x00) {
            result[i] = 0x20;
        }
    }
    return result;
}

std::string Utf16ToGbkText(const common::db::AdoBytes& bytes)
{
    std::u16string units;
    units.reserve(bytes.size() / 2);
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const char16_t unit = static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
        if (unit == 0) {
            break;
        }
        units.push_back(unit);
    }
    return platform::ado::GbkOf(QString::fromStdU16String(units).toStdString());
}

std::string ReadWorkbookFieldText(const std::string& column, common::db::AdoRecordset& recordset)
{
    if (column.empty()) {
        return {};
    }
    std::string text;
    const int type = recordset.FieldType(column);
    switch (type) {
        case 3:   // integer
        case 4:   // single
        case 5:   // double
        case 20:  // big integer
            recordset.FieldTextOrEmpty(column, text);
            return text;
        case 7:      // date: its date (and time of day) as text rather than nothing
        case 135: {  // date and time: every one with its time of day, midnight too
            const common::db::AdoValue value = recordset.FieldValue(column);
            const std::optional<double> days = value.ToDate();
            return days && !value.IsNull() && !value.IsEmpty() ? platform::ado::DateCellText(*days, type == 135) : "";
        }
        default:
            break;
    }
    common::db::AdoBytes bytes;
    recordset.FieldBytesOrEmpty(column, bytes);
    return Utf16ToGbkText(ReplaceNoBreakSpaces(bytes));
}

std::optional<common::db::AdoValue> ImportedCopies(const std::string& text)
{
    if (text.empty() || text == "0") {
        return common::db::AdoValue(1);
    }
    const std::optional<int> copies = orders::StoredCopies(text);
    return copies ? std::optional<common::db::AdoValue>(common::db::AdoValue(*copies)) : std::nullopt;
}

void OpenWorkbook(forms::DeskWindow& window, const std::string& path)
{
    state::DeskState& state = window.State();
    state.WorkbookPath = path;
    if (path.empty()) {
        return;
    }
    common::db::AdoConnection& connection = state.WorkbookConnection();
    QComboBox* sheets = window.Controls().sheets;
    const std::optional<bool> opened = OpenWorkbookByKind(state, connection, path);
    if (!opened) {
        return;
    }
    // A CSV file has no sheets, whether it opens or not; an Excel workbook that does
    // not open leaves the sheets and columns of the one before.
    const bool excel = IsExcelExtension(common::FileExtension(path));
    if (!excel) {
        sheets->clear();
    }
    if (!*opened) {
        state.WorkbookPath.clear();
        ShowConnectionFailed();
        return;
    }
    if (excel) {
        sheets->clear();
        state.WorkbookColumns.clear();
        for (const std::string& piece : common::TextSplit(connection.ListTables(), ",")) {
            const std::string name = common::TextTrim(piece);
            if (!name.empty()) {
                sheets->addItem(platform::GbkToQString(name));
            }
        }
        if (sheets->count() > 0) {
            sheets->setCurrentIndex(0);
        }
        connection.Close();
    }
    if (!state.WorkbookPath.empty() && ReadAutoApply() == "1") {
        ImportWorkbook(window);
    }
}

void OnOpenExcelClicked(forms::DeskWindow& window)
{
    const std::string path =
        common::ChooseFilesJoined(platform::Utf8ToGbk("请选择需要导入的Excel文件"),
                                  platform::Utf8ToGbk("Excel 97-2003 工作簿(*.xls);CSV (逗号分隔)(*.csv)|*.xls;*.csv"));
    OpenWorkbook(window, path);
}

ImportOutcome ImportRows(common::db::AdoConnection& orders, common::db::AdoRecordset& rows,
                         const std::array<std::string, kMappedFieldCount>& mapping)
{
    ImportOutcome outcome;
    // The keys of the rows read so far, each with whether a later row repeated it.
    std::unordered_map<std::string, bool> keysRead;
    common::db::AdoRecordset keyCheck;
    keyCheck.SetConnection(orders);
    // The mapped texts come in the order of the imported columns; then the copies, the
    // key, not printed and the print number.
    const common::orders::OrderColumns& columns = common::orders::ImportedOrderColumns();
    const int count = rows.RecordCount();
    for (int i = 1; i <= count; ++i, rows.MoveNext()) {
        std::array<std::string, kMappedFieldCount> values;
        for (std::size_t f = 0; f < kMappedFieldCount; ++f) {
            values[f] = ReadWorkbookFieldText(mapping[f], rows);
        }
        // An empty name ends the import; on the first row it fails the run.
        if (values[kNameFieldIndex].empty()) {
            if (i == 1) {
                outcome.success = false;
            }
            break;
        }
        const std::string key = common::TextTrim(values[kKeyFieldIndex]);
        if (!key.empty()) {
            // The row with this key before was stored or already known: either way
            // this one is skipped, and said so.
            const auto [read, first] = keysRead.try_emplace(key, false);
            if (!first) {
                NoteRepeatedKey(outcome, key, read->second);
                continue;
            }
            keyCheck.Close();
            if (!keyCheck.Open(kKeyCheckStatement, {common::db::AdoValue(key)})) {
                outcome.success = false;
                break;
            }
            if (keyCheck.RecordCount() >= 1) {
                continue;
            }
        }
        const std::optional<common::db::AdoValue> copies = ImportedCopies(values[kCopiesFieldIndex]);
        if (!copies) {
            outcome.success = false;
            break;
        }
        common::orders::OrderRecord record;
        for (std::size_t f = 0; f < kCopiesFieldIndex; ++f) {
            common::orders::SetOrderText(record, columns[f], values[f]);
        }
        record.hpnum = copies->ToInt32().value_or(1);
        record.hkey = key;
        record.hprinted = 0;
        record.hpno = values[kKeyFieldIndex + 1];
        if (!common::orders::InsertOrder(orders, record, columns)) {
            outcome.success = false;
            break;
        }
    }
    keyCheck.Close();
    return outcome;
}

std::string RepeatedKeysMessage(const ImportOutcome& outcome)
{
    if (outcome.repeatedKeyRows == 0) {
        return {};
    }
    std::string message = platform::Utf8ToGbk("以下订单的唯一字段在本文件中重复，已跳过" +
                                              std::to_string(outcome.repeatedKeyRows) + "条：");
    for (const std::string& key : outcome.repeatedKeys) {
        message += "\r\n" + key;
    }
    if (outcome.moreRepeatedKeys) {
        message += platform::Utf8ToGbk("\r\n……");
    }
    return message;
}

void ImportWorkbook(forms::DeskWindow& window)
{
    const state::DatabaseAction action;
    state::DeskState& state = window.State();
    if (state.WorkbookPath.empty()) {
        orders::QueryOrderList(window);
        return;
    }
    orders::ResetTicks(state.TickedOrders, state.OrderListReport());
    const std::array<std::string, kMappedFieldCount> mapping = ReadFieldMapping();

    common::db::AdoConnection& orders = state.OrdersConnection();
    common::db::AdoConnection& workbook = state.WorkbookConnection();
    enum class Failure { None, UnknownKind, NotOpened, Rows, Database };
    Failure failure = Failure::None;
    ImportOutcome outcome;
    const bool committed = common::orders::RunInTransaction(orders, [&] {
        const std::string& path = state.WorkbookPath;
        const std::optional<bool> opened = OpenWorkbookByKind(state, workbook, path);
        if (!opened || !*opened) {
            failure = opened ? Failure::NotOpened : Failure::UnknownKind;
            return false;
        }
        const std::string table = IsExcelExtension(common::FileExtension(path))
                                      ? forms::ControlText(*window.Controls().sheets)
                                      : common::FileNameOfPath(path, false) + "#csv";
        // A sheet that does not open leaves the set closed: its count is 0, no rows.
        common::db::AdoRecordset rows;
        rows.SetConnection(workbook);
        rows.Open("select * from " + WorkbookTableSource(table));
        outcome = ImportRows(orders, rows, mapping);
        rows.Close();
        workbook.Close();
        if (!outcome.success) {
            failure = Failure::Rows;
        }
        return outcome.success;
    });
    if (!committed && failure == Failure::None) {
        // The transaction could not begin or commit: the database is held or not writable.
        failure = Failure::Database;
    }

    switch (failure) {
        case Failure::UnknownKind:
            return;
        case Failure::NotOpened:
            state.WorkbookPath.clear();
            ShowConnectionFailed();
            return;
        case Failure::Rows:
            Show(
                "打开文档错误，请重新字段对应设置或检查文档是否符合规则。\r\n[特别提醒：]\r\n1.姓名字段必须存在；\r\n2."
                "文档中出现空行立即结束，请确保中间无空行；\r\n3.请确保标题行没有筛选！");
            break;
        case Failure::Database:
            Show("订单未导入：数据库正忙或无法写入，请稍后再试。");
            break;
        case Failure::None:
            break;
    }
    orders::QueryOrderList(window);
    // Said over the list that now holds the stored rows.
    if (const std::string repeated = RepeatedKeysMessage(outcome); committed && !repeated.empty()) {
        platform::ShowMessage(repeated);
    }
}

void ConnectWorkbookImportHandlers(forms::DeskWindow& window)
{
    const forms::MainControls& controls = window.Controls();
    QObject::connect(controls.openWorkbook, &QPushButton::clicked, &window.Widget(),
                     [&window] { OnOpenExcelClicked(window); });
    QObject::connect(controls.fieldMapping, &QPushButton::clicked, &window.Widget(),
                     [&window] { OnFieldMappingClicked(window); });
}

}  // namespace desk::import
