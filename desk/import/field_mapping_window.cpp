/*
 * Keeps, in the config file's [bulkprint] section, which workbook column feeds each of the fifteen
 * order fields, and runs the modal window that edits this. OnFieldMappingClicked builds the
 * window, and its constructor lays out one editable combo per field. OnCreated then checks that a
 * workbook is open, and FillFieldMappingCombos loads the columns and shows the stored names. OK
 * writes every box text and the autoapply flag back. The destructor closes the mapping connection
 * whether or not OK was pressed.
 */
#include "desk/import/field_mapping_window.h"

#include "common/db/ado_connection.h"
#include "common/db/ado_recordset.h"
#include "common/paths.h"
#include "desk/forms/desk_window.h"
#include "desk/import/workbook_import.h"
#include "desk/state/desk_state.h"
#include "platform/gbk.h"
#include "platform/ini_file.h"
#include "platform/message_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace desk::import {

// A key's index is also its box's index in kBoxPlaces and boxes_, and kNameFieldIndex,
// kCopiesFieldIndex and kKeyFieldIndex point into this order, so reordering the keys moves all of
// them.
const std::array<const char*, kMappedFieldCount> kMappedFieldKeys = {
    "hbname",     "hbuyer_nick", "hbcom",  "hbmobile", "hbphone", "hbzip",   "hbstate", "hbcity",
    "hbdistrict", "hbaddress",   "hgoods", "hnote1",   "hpnum",   "onlykey", "hpno",
};

namespace {

constexpr const char* kMappingSection = "bulkprint";
constexpr const char* kAutoApplyKey = "autoapply";

std::string ConfigFile()
{
    // The path is built relative to the program's own directory, so every read and write here goes
    // to the same file.
    return common::ProgramFile("inc\\config.ini");
}

// Each field's box: object name, label, place in window coordinates, width.
struct BoxPlace {
    const char* name;
    const char* label;
    int left;
    int top;
    int width;
};

// In the order of kMappedFieldKeys.
const std::array<BoxPlace, kMappedFieldCount> kBoxPlaces = {{
    {"组合框_收件人姓名", "姓名:", 59, 41, 100},
    {"组合框_买家ID", "买家ID:", 231, 41, 100},
    {"组合框_公司", "公司:", 379, 41, 100},
    {"组合框_手机", "手机:", 59, 65, 100},
    {"组合框_座机", "座机:", 220, 65, 100},
    {"组合框_邮编", "邮编:", 379, 65, 100},
    {"组合框_收件信息_省", "省份:", 56, 88, 96},
    {"组合框_收件信息_市", "城市:", 194, 88, 134},
    {"组合框_收件信息_区", "区域:", 370, 88, 134},
    {"组合框_详细地址", "详细地址:", 80, 111, 100},
    {"组合框_订单详情", "订单详情:", 80, 193, 100},
    {"组合框_自定备注", "自定备注:", 248, 193, 100},
    {"组合框_打印份数", "打印份数:", 416, 193, 100},
    {"组合框_唯一字段", "唯一字段:", 80, 168, 100},
    {"组合框_打印编号", "打印编号:", 80, 218, 100},
}};

// Boxes of the first ten fields stand in the recipient group, the rest in the order group.
constexpr std::size_t kRecipientFieldCount = 10;

// The texts are UTF-8 literals; the message box takes GBK, so each one is converted first.
void Show(const char* utf8)
{
    platform::ShowMessage(platform::Utf8ToGbk(utf8));
}

// The text of the item selected in the sheet list, "" when none is selected.
std::string SelectedSheet(forms::DeskWindow& mainWindow)
{
    const QComboBox* sheets = mainWindow.Controls().sheets;
    // currentIndex is -1 when the list is empty or nothing is chosen.
    if (sheets->currentIndex() < 0) {
        return {};
    }
    return platform::QStringToGbk(sheets->itemText(sheets->currentIndex()));
}

// Replaces WorkbookColumns by the named columns of the sheet, read through the mapping
// connection; false when the workbook does not open.
bool ReadSheetColumns(state::DeskState& state, const std::string& extension, const std::string& sheet)
{
    common::db::AdoConnection& connection = state.MappingConnection();
    if (!OpenExcelWorkbook(connection, extension, state.WorkbookPath)) {
        return false;
    }
    common::db::AdoRecordset recordset;
    recordset.SetConnection(connection);
    // A sheet that does not open yields no columns.
    recordset.Open("select top 1 * from " + WorkbookTableSource(sheet));
    // The columns are cleared only after the workbook opened, so a failed open keeps the previous
    // columns.
    state.WorkbookColumns.clear();
    // FieldName takes a zero-based index, hence i - 1. An unnamed column is left out, which is
    // harmless because the mapping stores names, not positions.
    for (int i = 1; i <= recordset.FieldCount(); ++i) {
        std::string name = recordset.FieldName(i - 1);
        if (!name.empty()) {
            state.WorkbookColumns.push_back(std::move(name));
        }
    }
    recordset.Close();
    connection.Close();
    return true;
}

}  // namespace

std::array<std::string, kMappedFieldCount> ReadFieldMapping()
{
    std::array<std::string, kMappedFieldCount> names;
    const std::string file = ConfigFile();
    for (std::size_t i = 0; i < kMappedFieldCount; ++i) {
        // A missing key reads as "", which marks the field as unmapped.
        names[i] = platform::ReadIniText(file, kMappingSection, kMappedFieldKeys[i], "");
    }
    return names;
}

std::string ReadAutoApply()
{
    return platform::ReadIniText(ConfigFile(), kMappingSection, kAutoApplyKey, "0");
}

// The dialog has no parent. OnFieldMappingClicked keeps it on the stack, so it is destroyed, and
// the connection closed, when that call returns.
FieldMappingWindow::FieldMappingWindow(forms::DeskWindow& mainWindow) : QDialog(nullptr), mainWindow_(mainWindow)
{
    setWindowTitle(QString::fromUtf8("设置对应字段"));
    setFixedSize(528, 312);
    setModal(true);

    auto* recipient = new QGroupBox(QString::fromUtf8("收件人信息"), this);
    recipient->setGeometry(8, 24, 512, 120);
    auto* order = new QGroupBox(QString::fromUtf8("订单信息"), this);
    order->setGeometry(8, 152, 512, 100);

    for (std::size_t i = 0; i < kMappedFieldCount; ++i) {
        const BoxPlace& place = kBoxPlaces[i];
        // The first ten boxes go to the recipient group and the rest to the order group.
        QGroupBox* group = i < kRecipientFieldCount ? recipient : order;
        const QPoint origin = group->pos();
        auto* label = new QLabel(QString::fromUtf8(place.label), group);
        const int labelWidth = label->sizeHint().width();
        // kBoxPlaces holds window coordinates, and subtracting the group's position makes them
        // relative to the group. The label ends 2 pixels left of its box. For example, the name
        // box at 59,41 in the recipient group at 8,24 lands at 51,17, and its label ends at x 49.
        label->setGeometry(place.left - origin.x() - labelWidth - 2, place.top - origin.y(), labelWidth, 20);
        auto* box = new QComboBox(group);
        box->setObjectName(QString::fromUtf8(place.name));
        box->setEditable(true);
        // The combo is editable, but a typed name is kept as the edit text only and never added as
        // a list item.
        box->setInsertPolicy(QComboBox::NoInsert);
        // A typed name stays as typed: no completion from the column list.
        box->setCompleter(nullptr);
        box->setGeometry(place.left - origin.x(), place.top - origin.y(), place.width, 20);
        boxes_[i] = box;
    }
    const QComboBox* keyBox = boxes_[kKeyFieldIndex];
    auto* note = new QLabel(QString::fromUtf8("*此字段作为不重复导入的依据"), order);
    // right() is the box's last pixel column, so the note starts 8 pixels past the key box, on the
    // same row.
    note->setGeometry(keyBox->geometry().right() + 8, keyBox->y(), 240, 20);

    autoApply_ = new QCheckBox(QString::fromUtf8("打开Excel自动套用此设置"), this);
    autoApply_->setObjectName(QString::fromUtf8("选择框_自动套用"));
    autoApply_->setGeometry(8, 260, 180, 24);
    auto* ok = new QPushButton(QString::fromUtf8("确定"), this);
    ok->setObjectName(QString::fromUtf8("按钮_确定"));
    ok->setGeometry(200, 263, 80, 24);
    // Only a click stores the mapping: Enter in a box must not press the button.
    ok->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, [this] { OnOkClicked(); });
}

FieldMappingWindow::~FieldMappingWindow()
{
    OnDestroying();
}

bool FieldMappingWindow::OnCreated()
{
    // An empty path means no workbook is open. OpenWorkbook also clears the path after a failed
    // open.
    if (mainWindow_.State().WorkbookPath.empty()) {
        Show("需要先打开一个Excel 工作簿 (*.xls,*.xlsx,*.csv)才能设置关联字段。");
        return false;
    }
    return FillFieldMappingCombos(*this, mainWindow_);
}

void FieldMappingWindow::OnOkClicked()
{
    const std::string file = ConfigFile();
    for (std::size_t i = 0; i < kMappedFieldCount; ++i) {
        // Every box is written, empty ones included, so clearing a box unmaps its field.
        // currentText is the edit text, which may name a column the list lacks.
        platform::WriteIniText(file, kMappingSection, kMappedFieldKeys[i],
                               platform::QStringToGbk(boxes_[i]->currentText()));
    }
    platform::WriteIniText(file, kMappingSection, kAutoApplyKey, autoApply_->isChecked() ? "1" : "0");
    accept();
}

void FieldMappingWindow::OnDestroying()
{
    mainWindow_.State().MappingConnection().Close();
}

void FillComboWithColumns(QComboBox& box, const std::vector<std::string>& columns)
{
    box.clear();
    for (const std::string& column : columns) {
        box.addItem(platform::GbkToQString(column));
    }
    // With index -1 no column is preselected; ShowStoredNames then sets the edit text.
    box.setCurrentIndex(-1);
}

// Sets each box's text to its stored column name; a name the list lacks shows too.
static void ShowStoredNames(FieldMappingWindow& window)
{
    const auto stored = ReadFieldMapping();
    for (std::size_t i = 0; i < kMappedFieldCount; ++i) {
        window.Box(i)->setEditText(platform::GbkToQString(stored[i]));
    }
}

bool FillFieldMappingCombos(FieldMappingWindow& window, forms::DeskWindow& mainWindow)
{
    state::DeskState& state = mainWindow.State();
    // This only presets the check box; any other stored value leaves it unchecked as built.
    if (ReadAutoApply() == "1") {
        window.AutoApplyBox()->setChecked(true);
    }
    // Any extension other than .xls, .xlsx or .csv, as FileExtension returns it, closes the window
    // without a message.
    const std::string extension = common::FileExtension(state.WorkbookPath);
    if (extension == ".xls" || extension == ".xlsx") {
        const std::string sheet = SelectedSheet(mainWindow);
        if (sheet.empty()) {
            Show("您需要先选定一个工作表名！");
            return false;
        }
        if (!ReadSheetColumns(state, extension, sheet)) {
            // The path is cleared so that a later import only lists the orders.
            state.WorkbookPath.clear();
            Show("文档连接失败!");
            // The boxes stay empty of items but show the stored names, so that OK keeps
            // the stored mapping instead of erasing it.
            ShowStoredNames(window);
            return true;
        }
    } else if (extension != ".csv") {
        return false;
    }
    // For a CSV file the columns are the ones OpenWorkbook took from its header; no connection is
    // opened here.
    for (std::size_t i = 0; i < kMappedFieldCount; ++i) {
        FillComboWithColumns(*window.Box(i), state.WorkbookColumns);
    }
    ShowStoredNames(window);
    return true;
}

void OnFieldMappingClicked(forms::DeskWindow& mainWindow)
{
    FieldMappingWindow window(mainWindow);
    // The window is shown only when OnCreated succeeded; either way it is destroyed at the end of
    // this scope.
    if (window.OnCreated()) {
        window.exec();
    }
}

}  // namespace desk::import
