#pragma once
// The field mapping: which workbook column feeds each of fifteen order fields, kept in
// "inc\config.ini" [bulkprint] together with "autoapply" (import right after a workbook
// is opened), and the modal window that edits it.

#include <QDialog>
#include <array>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;

namespace desk::forms {
class DeskWindow;
}  // namespace desk::forms

namespace desk::import {

// The [bulkprint] keys of the fifteen mapped order fields, in the order of the section
// and of the import's statement. Each fills the [bpt] column of its name, except
// "onlykey", which fills hkey.
constexpr std::size_t kMappedFieldCount = 15;
extern const std::array<const char*, kMappedFieldCount> kMappedFieldKeys;

// Indexes into kMappedFieldKeys that the import treats specially.
constexpr std::size_t kNameFieldIndex = 0;     // hbname
constexpr std::size_t kCopiesFieldIndex = 12;  // hpnum
constexpr std::size_t kKeyFieldIndex = 13;     // onlykey -> hkey

// The stored column names (GBK), "" where a field is not mapped.
std::array<std::string, kMappedFieldCount> ReadFieldMapping();
// The stored autoapply setting, "0" when missing.
std::string ReadAutoApply();

class FieldMappingWindow : public QDialog {
    Q_OBJECT

public:
    explicit FieldMappingWindow(forms::DeskWindow& mainWindow);
    ~FieldMappingWindow() override;
    FieldMappingWindow(const FieldMappingWindow&) = delete;
    FieldMappingWindow& operator=(const FieldMappingWindow&) = delete;

    // The created handler. False when the window closed itself (it is then not shown).
    bool OnCreated();
    // Stores the fifteen box texts and autoapply, then closes the window.
    void OnOkClicked();
    // Closes the mapping connection.
    void OnDestroying();

    // The box of a mapped field (index into kMappedFieldKeys) and the check box.
    QComboBox* Box(std::size_t field) const { return boxes_[field]; }
    QCheckBox* AutoApplyBox() const { return autoApply_; }

private:
    forms::DeskWindow& mainWindow_;
    std::array<QComboBox*, kMappedFieldCount> boxes_{};
    QCheckBox* autoApply_ = nullptr;
};

// Fills the window's boxes for the open workbook: autoapply preset, the column names
// of the chosen sheet (Excel) or of the CSV header, the stored names as box texts.
// False when the window must close.
bool FillFieldMappingCombos(FieldMappingWindow& window, forms::DeskWindow& mainWindow);
// Replaces the box's items by the workbook's columns, with no item selected.
void FillComboWithColumns(QComboBox& box, const std::vector<std::string>& columns);

// Clicked handler of 按钮_设置对应字段: runs the window modally.
void OnFieldMappingClicked(forms::DeskWindow& mainWindow);

}  // namespace desk::import
