/*
 * Exercises the sender address book through a main window. Sender boxes are saved to the fromlist
 * table with a button click, listed in the sender tree, deleted from it, and copied back into the
 * boxes when an entry is chosen. The fixture opens a copy of the database in a temporary program
 * directory on the desk's sender connection. It reads results back through a separate SQLite
 * connection, so each check sees what was actually written. Rows the desk saves carry fsid -2, and
 * a row with fsid 7 is inserted first to show that other owners stay unlisted and untouched.
 */
#include "desk/senders/sender_book.h"
#include "common/db/ado_connection.h"
#include "desk/app/main_window.h"
#include "desk/forms/control_text.h"
#include "desk/forms/region_placeholder.h"
#include "desk/senders/region_combos.h"
#include "desk/state/desk_state.h"
#include "platform/gbk.h"
#include "tests/support/named_controls.h"
#include "tests/support/temp_program_directory.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace {

using Row = std::vector<std::string>;  // UTF-8 texts

// One entry in the list's column order, name first and company last; the apostrophe in the company
// checks that quotes reach the table as typed.
const Row kZhang = {"张三", "13800000000", "020-1234", "广东", "广州", "天河", "体育西路1号", "510000", "O'Brien 公司"};

// A copy of the shipped sender book holding one row of another owner (fsid 7), opened on
// the desk's sender connection, and a main window whose sender controls are wired.
class SenderBookTest : public testing::Test {
protected:
    // The foreign row is written before the desk opens the book, so the first FillSenderList
    // already has a row it must leave out.
    void SetUp() override
    {
        RunSql(
            "INSERT INTO fromlist (fsid, fcontact_name, fmobile_phone, fphone, fprovince, fcity, fcountry, "
            "faddress, fzip_code, fcom) VALUES (7, '李四', '1', '2', '北京', '北京', '东城', 'x', '100000', 'y');");
        ASSERT_TRUE(state_.SenderConnection().OpenAccess(dir_.File("data\\db.db")));
        list_ = window_->Controls().senderList;
        ASSERT_NE(list_, nullptr);
        desk::senders::FillSenderList(*window_);
    }
    // Writes through a connection of its own, opened and closed on each call, so changes land
    // outside the desk's connection; a failing statement reports SQLite's message.
    void RunSql(const std::string& sql)
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(dir_.File("data\\db.db").c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
    }

    // The rows of one owner as stored, in fid order.
    std::vector<Row> StoredRows(int fsid)
    {
        std::vector<Row> rows;
        sqlite3* db = nullptr;
        sqlite3_open(dir_.File("data\\db.db").c_str(), &db);
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db,
                           "SELECT fcontact_name, fmobile_phone, fphone, fprovince, fcity, fcountry, faddress, "
                           "fzip_code, fcom FROM fromlist WHERE fsid = ? ORDER BY fid",
                           -1, &statement, nullptr);
        sqlite3_bind_int(statement, 1, fsid);
        while (sqlite3_step(statement) == SQLITE_ROW) {
            Row row;
            for (int i = 0; i < 9; ++i) {
                const auto* text = sqlite3_column_text(statement, i);
                // NULL columns read as empty text, so rows inserted with only a name still compare
                // with a full Row.
                row.emplace_back(text != nullptr ? reinterpret_cast<const char*>(text) : "");
            }
            rows.push_back(row);
        }
        sqlite3_finalize(statement);
        sqlite3_close(db);
        return rows;
    }

    // The list's rows, columns 1 to 9.
    std::vector<Row> ListedRows() const
    {
        std::vector<Row> rows;
        for (int i = 0; i < list_->topLevelItemCount(); ++i) {
            Row row;
            // Column 0 is hidden and left out, so columns 1 to 9 line up with kZhang.
            for (int column = 1; column <= 9; ++column) {
                row.push_back(list_->topLevelItem(i)->text(column).toStdString());
            }
            rows.push_back(row);
        }
        return rows;
    }

    // The sender boxes in the list's column order (columns 1 to 9).
    std::array<QWidget*, 9> Boxes() const
    {
        // The combos sit among the line edits as plain widgets, so SetControlText and ControlText
        // handle both kinds.
        const desk::forms::SenderBoxes& boxes = window_->Controls().sender;
        return {boxes.name,        boxes.mobile,          boxes.phone,  boxes.region.province,
                boxes.region.city, boxes.region.district, boxes.street, boxes.zip,
                boxes.company};
    }
    void TypeIntoBoxes(const Row& values)
    {
        // The control functions take GBK text, so UTF-8 test values are converted on the way in,
        // and BoxTexts converts them back.
        for (std::size_t i = 0; i < Boxes().size(); ++i)
            desk::forms::SetControlText(*Boxes()[i], platform::Utf8ToGbk(values[i]));
    }
    Row BoxTexts() const
    {
        Row texts;
        for (const QWidget* box : Boxes())
            texts.push_back(platform::GbkToUtf8(desk::forms::ControlText(*box)));
        return texts;
    }
    void Click(const char* button) { testing_support::NamedControl<QPushButton>(*window_, button)->click(); }
    // Refills the sender's region combos from the state's region table.
    void FillSenderRegionCombos() const
    {
        const desk::forms::RegionCombos& region = window_->Controls().sender.region;
        desk::senders::FillRegionCombos(state_.RegionTable(), *region.province, *region.city, *region.district,
                                        desk::forms::RegionPlaceholder(), desk::forms::RegionPlaceholder(),
                                        desk::forms::RegionPlaceholder());
    }

    // Declared first, so the temporary directory exists before the main window is built and is
    // destroyed only after the window.
    testing_support::TempProgramDirectory dir_;
    std::unique_ptr<desk::app::MainWindow> window_ = std::make_unique<desk::app::MainWindow>();
    // Binds to the window_ built just above; declaring window_ before this member is what makes
    // that binding valid.
    desk::state::DeskState& state_ = window_->State();
    QTreeWidget* list_ = nullptr;
};

TEST_F(SenderBookTest, SavingTheSameValuesAgainAddsNoEntry)
{
    TypeIntoBoxes(kZhang);
    Click("按钮_添加地址到数据库");
    EXPECT_EQ(StoredRows(-2), std::vector<Row>{kZhang});  // the quote is stored as typed

    // A leading space on the name and a trailing space on the company still match the stored
    // entry, so no second row appears.
    Row padded = kZhang;
    padded[0] = "  " + padded[0];
    padded[8] += " ";
    TypeIntoBoxes(padded);
    Click("按钮_添加地址到数据库");
    EXPECT_EQ(StoredRows(-2), std::vector<Row>{kZhang});

    Row withoutPhone = kZhang;
    // An emptied phone is a real difference and gives a second entry.
    withoutPhone[2] = "";
    TypeIntoBoxes(withoutPhone);
    Click("按钮_添加地址到数据库");
    EXPECT_EQ(StoredRows(-2), (std::vector<Row>{kZhang, withoutPhone}));
    // The list is read again after each save, in the same order as the table.
    EXPECT_EQ(ListedRows(), (std::vector<Row>{kZhang, withoutPhone}));
}

// Region combos still on their placeholder give an entry without a region, not one in
// the place "请选择".
TEST_F(SenderBookTest, RegionCombosOnThePlaceholderSaveNoRegion)
{
    TypeIntoBoxes(kZhang);
    FillSenderRegionCombos();
    // The fill replaced the typed province with the placeholder text.
    ASSERT_EQ(BoxTexts()[3], "请选择");
    Click("按钮_添加地址到数据库");

    Row withoutRegion = kZhang;
    withoutRegion[3] = withoutRegion[4] = withoutRegion[5] = "";
    EXPECT_EQ(StoredRows(-2), std::vector<Row>{withoutRegion});
}

// A save that fails while writing is rolled back, and the book takes the next save.
TEST_F(SenderBookTest, AFailedSaveAddsNothing)
{
    // The trigger aborts only inserts whose company is 'refused', so the save fails while it is
    // writing.
    RunSql(
        "CREATE TRIGGER refuse_save BEFORE INSERT ON fromlist WHEN NEW.fcom = 'refused' "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    Row refused = kZhang;
    refused[8] = "refused";
    TypeIntoBoxes(refused);
    Click("按钮_添加地址到数据库");
    EXPECT_TRUE(StoredRows(-2).empty());

    // The second save succeeds, which shows the failed one left the connection usable.
    TypeIntoBoxes(kZhang);
    Click("按钮_添加地址到数据库");
    EXPECT_EQ(StoredRows(-2), std::vector<Row>{kZhang});
}

TEST_F(SenderBookTest, RowsOfAnotherOwnerAreNeitherListedNorDeleted)
{
    const std::vector<Row> others = StoredRows(7);
    ASSERT_EQ(others.size(), 1u);
    // The fsid 7 row is not listed.
    EXPECT_EQ(list_->topLevelItemCount(), 0);

    TypeIntoBoxes(kZhang);
    Click("按钮_添加地址到数据库");
    ASSERT_EQ(ListedRows(), std::vector<Row>{kZhang});

    // Without a current row nothing is deleted, but the list is read again.
    RunSql("INSERT INTO fromlist (fsid, fcontact_name) VALUES (-2, '王五');");
    list_->setCurrentItem(nullptr);
    Click("按钮_删除地址到数据库");
    EXPECT_EQ(list_->topLevelItemCount(), 2);
    // An item that is current but not selected is not deleted either.
    list_->setCurrentItem(list_->topLevelItem(0));
    list_->clearSelection();
    Click("按钮_删除地址到数据库");
    EXPECT_EQ(list_->topLevelItemCount(), 2);

    // Each delete removes the current entry, so two rounds empty the desk's rows while the fsid 7
    // row stays as it was.
    list_->setCurrentItem(list_->topLevelItem(0));
    Click("按钮_删除地址到数据库");
    list_->setCurrentItem(list_->topLevelItem(0));
    Click("按钮_删除地址到数据库");
    EXPECT_TRUE(StoredRows(-2).empty());
    EXPECT_EQ(list_->topLevelItemCount(), 0);
    EXPECT_EQ(StoredRows(7), others);
}

// With the book closed every query fails: the list keeps its rows and nothing changes.
TEST_F(SenderBookTest, AClosedBookLeavesListAndRowsAlone)
{
    TypeIntoBoxes(kZhang);
    Click("按钮_添加地址到数据库");
    // Closing the sender connection makes the delete and the add below fail.
    state_.SenderConnection().Close();

    list_->setCurrentItem(list_->topLevelItem(0));
    Click("按钮_删除地址到数据库");
    Row other = kZhang;
    other[0] = "赵六";
    TypeIntoBoxes(other);
    Click("按钮_添加地址到数据库");
    // The failed reads leave the list as it was instead of emptying it.
    EXPECT_EQ(ListedRows(), std::vector<Row>{kZhang});
    EXPECT_EQ(StoredRows(-2), std::vector<Row>{kZhang});
}

// Choosing an entry sets the box and combo texts; the combos keep their items.
TEST_F(SenderBookTest, ChoosingAnEntryCopiesItIntoTheSenderBoxes)
{
    // Ten columns with the first one hidden; column 7 shows the street.
    EXPECT_EQ(list_->columnCount(), 10);
    EXPECT_EQ(list_->headerItem()->text(7), QStringLiteral("街道"));
    EXPECT_TRUE(list_->isColumnHidden(0));

    TypeIntoBoxes(kZhang);
    Click("按钮_添加地址到数据库");
    QComboBox* province = window_->Controls().sender.region.province;
    // The province combo ends up with only its placeholder, as the count below confirms, so
    // choosing an entry must set text that matches no item.
    FillSenderRegionCombos();
    // Clears every box so that only choosing an entry can fill them.
    TypeIntoBoxes(Row(9, ""));
    desk::senders::FillSenderList(*window_);
    EXPECT_EQ(BoxTexts(), Row(9, ""));  // refilling the list chooses no entry

    // Making the entry current copies all nine values, the region included, into the boxes.
    list_->setCurrentItem(list_->topLevelItem(0));
    EXPECT_EQ(BoxTexts(), kZhang);
    // The province text came from the entry, and no item was added for it.
    EXPECT_EQ(province->count(), 1);
}

}  // namespace
