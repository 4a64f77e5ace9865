#pragma once
// Order entry: the buttons that add, save, delete and clear order rows by hand, and the
// copies rule of a row typed into the boxes.

#include <optional>
#include <string>

namespace desk::forms {
class DeskWindow;
}  // namespace desk::forms

namespace desk::orders {

// The copies text after the copies rule: "1" when it is empty, or its leading integer
// (after blanks and a sign) is not above 0; otherwise as typed.
std::string PreparedCopies(const std::string& copies);

// The number of copies that a prepared copies text stores: a whole number in any
// decimal notation ("3", "3.0", "1e1"); nothing for a fraction or a text that is no
// number, which makes the add or save fail.
std::optional<int> StoredCopies(const std::string& copies);

// The clicked handlers of "添加新条目", "保存修改", "删除选中", "清空数据库" and "查询".
// Each change runs in a transaction of its own; the list is queried again after it.
void OnAddEntryClicked(forms::DeskWindow& window);
void OnSaveChangesClicked(forms::DeskWindow& window);
void OnDeleteTickedClicked(forms::DeskWindow& window);
void OnClearDatabaseClicked(forms::DeskWindow& window);
void OnSearchClicked(forms::DeskWindow& window);

}  // namespace desk::orders
