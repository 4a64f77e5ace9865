// The field mapping window: what it offers, what it shows and what it stores.
#include "desk/import/field_mapping_window.h"
#include "common/db/ado_connection.h"
#include "desk/state/desk_state.h"
#include "platform/gbk.h"
#include "tests/desk/import/import_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTest>

namespace {

// Adds to ImportTest the steps that open the field mapping window on a chosen list of workbook
// columns and read back what its boxes offer.
class FieldMappingTest : public ImportTest {
protected:
    // Opens the mapping window on a CSV workbook whose header gave these columns.
    std::unique_ptr<desk::import::FieldMappingWindow> OpenOnCsv(const std::vector<std::string>& columns)
    {
        // The CSV file is left empty; the tests expect the boxes to offer exactly the columns set
        // in the state below, in that order.
        state_.WorkbookPath = WriteCsv("orders.csv", {});
        state_.WorkbookColumns.clear();
        for (const std::string& column : columns) {
            // The state holds workbook text as GBK, so each UTF-8 column name is converted before
            // it is stored.
            state_.WorkbookColumns.push_back(platform::Utf8ToGbk(column));
        }
        auto mapping = std::make_unique<desk::import::FieldMappingWindow>(*window_);
        // This is EXPECT, not ASSERT, so the caller still gets the window and its own checks
        // report what went wrong.
        EXPECT_TRUE(mapping->OnCreated());
        return mapping;
    }

    // Lists a box's item texts in index order, so one comparison checks both which columns are
    // offered and their order.
    static std::vector<std::string> Items(const QComboBox& box)
    {
        std::vector<std::string> items;
        for (int i = 0; i < box.count(); ++i) {
            items.push_back(box.itemText(i).toStdString());
        }
        return items;
    }

    // Adds an item to the main window's sheet list; an .xls or .xlsx workbook needs a chosen sheet
    // before the mapping window stays open.
    void AddSheet(const char* name) const { window_->Controls().sheets->addItem(QString::fromUtf8(name)); }
};

TEST_F(FieldMappingTest, EveryBoxOffersTheColumnsAndShowsTheStoredName)
{
    StoreMapping({{"hbname", "姓名"}, {"onlykey", "旧单号"}, {"autoapply", "1"}});
    const auto mapping = OpenOnCsv({"姓名", "地址", "单号"});
    EXPECT_EQ(mapping->windowTitle(), QString::fromUtf8("设置对应字段"));
    EXPECT_EQ(mapping->size(), QSize(528, 312));
    for (std::size_t i = 0; i < desk::import::kMappedFieldCount; ++i) {
        const QComboBox& box = *mapping->Box(i);
        SCOPED_TRACE(box.objectName().toStdString());
        EXPECT_EQ(Items(box), (std::vector<std::string>{"姓名", "地址", "单号"}));
        // The boxes are editable: no item is selected, yet the edit text can still show a stored
        // name, as the checks below expect.
        EXPECT_EQ(box.currentIndex(), -1) << "no item is selected";
    }
    EXPECT_EQ(mapping->Box(desk::import::kNameFieldIndex)->currentText(), QString::fromUtf8("姓名"));
    // A stored name the workbook lacks still shows.
    EXPECT_EQ(mapping->Box(desk::import::kKeyFieldIndex)->currentText(), QString::fromUtf8("旧单号"));
    EXPECT_EQ(mapping->Box(desk::import::kKeyFieldIndex)->objectName(), QString::fromUtf8("组合框_唯一字段"));
    EXPECT_TRUE(mapping->AutoApplyBox()->isChecked());
}

TEST_F(FieldMappingTest, OkStoresEveryBoxAsItStandsAndTheCheckBox)
{
    StoreMapping({{"hbname", "姓名"}, {"hpno", "旧编号"}, {"autoapply", "1"}});
    const auto mapping = OpenOnCsv({"姓名", "地址"});
    // The test expects box 9 to be stored under hbaddress; its item at index 1 is the second
    // column.
    mapping->Box(9)->setCurrentIndex(1);
    mapping->Box(desk::import::kCopiesFieldIndex)->setEditText(QString::fromUtf8("份数"));
    mapping->AutoApplyBox()->setChecked(false);
    mapping->findChild<QPushButton*>(QString::fromUtf8("按钮_确定"))->click();

    EXPECT_EQ(StoredMapping("hbname"), "姓名");
    EXPECT_EQ(StoredMapping("hbaddress"), "地址");
    EXPECT_EQ(StoredMapping("hpnum"), "份数") << "a typed name the workbook lacks";
    // The stored value is kept because the box still shows it when OK is clicked.
    EXPECT_EQ(StoredMapping("hpno"), "旧编号");
    EXPECT_EQ(StoredMapping("hgoods"), "");
    EXPECT_EQ(StoredMapping("autoapply"), "0");
    EXPECT_EQ(mapping->result(), QDialog::Accepted);
}

TEST_F(FieldMappingTest, AnExcelSheetOffersItsColumnNames)
{
    const std::string copy = CopyXlsFixture();
    AddSheet("My Sheet$");
    AddSheet("订单$");
    window_->Controls().sheets->setCurrentIndex(1);
    state_.WorkbookPath = copy;
    desk::import::FieldMappingWindow mapping(*window_);
    ASSERT_TRUE(mapping.OnCreated());
    // F3 is the name the test expects for the third column, whose header cell gives no name.
    const std::vector<std::string> columns{"姓名", "电话", "F3", "日期", "邮编", "备注"};
    EXPECT_EQ(Items(*mapping.Box(desk::import::kNameFieldIndex)), columns);
    EXPECT_EQ(Items(*mapping.Box(desk::import::kKeyFieldIndex)), columns);
    EXPECT_EQ(state_.WorkbookColumns.size(), columns.size());
    // The mapping connection is closed again once the columns have been read.
    EXPECT_FALSE(state_.MappingConnection().IsOpen());
    EXPECT_TRUE(Messages().empty());
}

TEST_F(FieldMappingTest, ClosingWithoutOkStoresNothing)
{
    const auto mapping = OpenOnCsv({"姓名"});
    mapping->Box(desk::import::kNameFieldIndex)->setCurrentIndex(0);
    mapping->AutoApplyBox()->setChecked(true);
    mapping->reject();
    EXPECT_EQ(StoredMapping("hbname"), "<none>");
    EXPECT_EQ(StoredMapping("autoapply"), "<none>");
}

TEST_F(FieldMappingTest, EnterInABoxNeitherStoresNorCloses)
{
    const auto mapping = OpenOnCsv({"姓名"});
    mapping->show();
    QComboBox* box = mapping->Box(desk::import::kNameFieldIndex);
    box->setFocus();
    // Return in an editable box must not reach the dialog's default button, or the dialog would
    // store the mapping and close.
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_TRUE(mapping->isVisible());
    EXPECT_EQ(StoredMapping("hbname"), "<none>");
}

TEST_F(FieldMappingTest, WindowClosesAtOnceWithoutAWorkbookOrASheet)
{
    // Each case gives the workbook path, an optional sheet and the messages expected. An empty
    // path and an .xls or .xlsx without a sheet give a message; an upper-case .XLS and a .txt
    // close without one.
    struct {
        const char* path;
        const char* sheet;  // item added to the sheet list, or nullptr
        std::vector<std::string> messages;
    } const cases[] = {
        {"", nullptr, {"需要先打开一个Excel 工作簿 (*.xls,*.xlsx,*.csv)才能设置关联字段。"}},
        {"orders.xls", nullptr, {"您需要先选定一个工作表名！"}},
        {"orders.xlsx", nullptr, {"您需要先选定一个工作表名！"}},
        {"orders.XLS", "Sheet1$", {}},
        {"orders.txt", nullptr, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // The recorded boxes and the sheet list are cleared so that each case is judged alone.
        boxes_.boxes.clear();
        window_->Controls().sheets->clear();
        if (c.sheet) {
            AddSheet(c.sheet);
        }
        state_.WorkbookPath = c.path;
        desk::import::FieldMappingWindow mapping(*window_);
        EXPECT_FALSE(mapping.OnCreated());
        EXPECT_EQ(Messages(), c.messages);
    }
}

TEST_F(FieldMappingTest, AWorkbookThatDoesNotOpenIsForgottenAndTheStoredMappingKept)
{
    StoreMapping({{"hbname", "姓名"}, {"hbaddress", "地址"}});
    AddSheet("Sheet1$");
    state_.WorkbookPath = platform::Utf8ToGbk(files_.filePath("missing.xls").toStdString());
    desk::import::FieldMappingWindow mapping(*window_);
    // The failed connection does not close the window: it shows the message, forgets the path and
    // offers no columns.
    ASSERT_TRUE(mapping.OnCreated());
    EXPECT_EQ(Messages(), std::vector<std::string>{"文档连接失败!"});
    EXPECT_EQ(state_.WorkbookPath, "");
    EXPECT_EQ(mapping.Box(desk::import::kNameFieldIndex)->count(), 0);

    // With no columns offered, the boxes still hold the stored names, so OK writes the stored
    // mapping back unchanged.
    mapping.OnOkClicked();
    EXPECT_EQ(StoredMapping("hbname"), "姓名");
    EXPECT_EQ(StoredMapping("hbaddress"), "地址");
}

TEST_F(FieldMappingTest, TheButtonWithoutAWorkbookShowsTheMessageOnly)
{
    state_.WorkbookPath.clear();
    window_->Controls().fieldMapping->click();
    EXPECT_EQ(Messages(),
              std::vector<std::string>{"需要先打开一个Excel 工作簿 (*.xls,*.xlsx,*.csv)才能设置关联字段。"});
}

}  // namespace
