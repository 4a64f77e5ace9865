#pragma once
// The main window's controls as typed handles: every control a user works with, found
// once in the window that BuildMainLayout built. Features reach a control through
// these members; only forms/ knows the controls' object names.

#include <optional>
#include <string>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QWidget;

namespace desk::forms {

// The province, city and district combos of one address.
struct RegionCombos {
    QComboBox* province = nullptr;
    QComboBox* city = nullptr;
    QComboBox* district = nullptr;
};

// The boxes that both address pages have.
struct AddressBoxes {
    QLineEdit* name = nullptr;
    QLineEdit* company = nullptr;
    QLineEdit* mobile = nullptr;
    QLineEdit* phone = nullptr;
    RegionCombos region;
    QLineEdit* street = nullptr;
    QLineEdit* zip = nullptr;
};

// The boxes of the tab page "发件人信息".
struct SenderBoxes : AddressBoxes {
    QLineEdit* sellerId = nullptr;
    QLineEdit* shopName = nullptr;
    QLineEdit* shopAddress = nullptr;
};

// The boxes of the tab pages "收件人信息" and "订单详情".
struct RecipientBoxes : AddressBoxes {
    QLineEdit* buyerId = nullptr;
    QPlainTextEdit* goods = nullptr;
    QPlainTextEdit* note = nullptr;
};

struct MainControls {
    // The settings group: workbook, list filter, field mapping, search, browser menu.
    QPushButton* openWorkbook = nullptr;
    QPushButton* refresh = nullptr;
    QComboBox* listFilter = nullptr;  // 全部, 未打印, 已打印
    QComboBox* sheets = nullptr;      // the open workbook's tables
    QPushButton* fieldMapping = nullptr;
    QPushButton* clearDatabase = nullptr;
    QLineEdit* keyword = nullptr;
    QPushButton* search = nullptr;
    QPushButton* installBrowserMenu = nullptr;
    QPushButton* uninstallBrowserMenu = nullptr;

    // The sender book.
    QTreeWidget* senderList = nullptr;
    QPushButton* saveSender = nullptr;
    QPushButton* deleteSender = nullptr;

    // Waybill numbers.
    QComboBox* numberingRule = nullptr;
    QLineEdit* startNumber = nullptr;
    QPushButton* submitNumbers = nullptr;

    // The order-editing tab control and its boxes.
    QTabWidget* orderTabs = nullptr;
    SenderBoxes sender;
    RecipientBoxes recipient;

    // The save group.
    QLineEdit* copies = nullptr;
    QLineEdit* printNumber = nullptr;
    QPushButton* saveChanges = nullptr;
    QPushButton* deleteTicked = nullptr;
    QPushButton* addEntry = nullptr;

    // The print group.
    QComboBox* templateName = nullptr;
    QPushButton* chooseTemplate = nullptr;
    QPushButton* calibrateTemplate = nullptr;
    QTreeWidget* printerList = nullptr;
    QPushButton* print = nullptr;
    QPushButton* preview = nullptr;
    QPushButton* exportList = nullptr;
};

// Every control of the description found in window by its object name and kind;
// nothing when one is missing, with its object name (UTF-8) in missing.
std::optional<MainControls> FindMainControls(const QWidget& window, std::string& missing);

// Gives window the main window's title, fixed size and controls, each at its place
// with its object name, and returns their handles. A control of the description that
// the layout lacks is a fault of the program: the desk stops at once, naming it.
MainControls BuildMainLayout(QWidget& window);

}  // namespace desk::forms
