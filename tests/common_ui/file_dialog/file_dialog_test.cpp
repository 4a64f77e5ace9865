// The open and save dialogs: filters, the chosen names and their joining.
#include "common/file_dialog.h"
#include "platform/dialog_look.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <fstream>
#include <functional>
#include <map>

namespace {

// Filters arrive in the program's bar-separated form and come back as Qt filter strings; the
// results keep the input's bytes, so the check here is only about splitting and rewriting.
TEST(FileDialogTest, FiltersBecomeQtFilters)
{
    // "工作簿" in GBK ends in 0xB2 0xBE; "亅" (0x81 0x7C) has "|" as its second byte.
    const std::string book = "Excel 97-2003 \xB9\xA4\xD7\xF7\xB2\xBE(*.xls);CSV";
    struct Case {
        std::string filter;
        std::vector<std::string> expected;
    };
    // Descriptions and patterns alternate. A description keeps its own parentheses and semicolon,
    // while the pattern's semicolons become blanks. A trailing description with no pattern is
    // dropped. A '|' that is the second byte of a two-byte character does not split. An empty
    // filter gives no filters at all.
    const Case cases[] = {
        {"", {}},
        {book + "|*.xls;*.csv", {book + " (*.xls *.csv)"}},
        {"Text|*.txt|All|*.*", {"Text (*.txt)", "All (*.*)"}},
        {"\x81\x7C|*.a", {"\x81\x7C (*.a)"}},
        {"Text|*.txt|dangling", {"Text (*.txt)"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(common::FileDialogFilters(c.filter), c.expected) << c.filter;
    }
}

TEST(FileDialogTest, NamesJoinWithBars)
{
    // Names are joined with '|' and nothing else: no names give an empty string, and one name
    // comes back unchanged with no bar added.
    EXPECT_EQ(common::JoinChosenNames({}), "");
    EXPECT_EQ(common::JoinChosenNames({"/d/a.xls"}), "/d/a.xls");
    EXPECT_EQ(common::JoinChosenNames({"/d/a.xls", "/d/b.xls"}), "/d/a.xls|/d/b.xls");
}

TEST(FileDialogTest, SavedNamesGetTheDefaultExtension)
{
    struct Case {
        std::string name, extension, expected;
    };
    // The extension is added only when the last path part has none. '/d.x/report' still gains
    // '.xls' because its dot is in a directory. A trailing dot keeps the name as typed. An empty
    // extension changes nothing.
    const Case cases[] = {
        {"/d/report", "xls", "/d/report.xls"},         {"/d/report.csv", "xls", "/d/report.csv"},
        {"/d.x/report", "xls", "/d.x/report.xls"},     {"/d/report", "", "/d/report"},
        {"/d/v1.2 final", "xls", "/d/v1.2 final.xls"},  // a blank after the dot: no extension
        {"/d/report.", "xls", "/d/report."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(common::SaveNameWithExtension(c.name, c.extension), c.expected) << c.name;
    }
}

// Drives the dialog that the next ShowFileDialog opens.
class DialogDriver {
public:
    // The zero-delay timer fires only once control reaches an event loop, which is the modal loop
    // of the dialog the next call opens. So a driver must be built just before that call and live
    // until it returns. If the active modal widget is not a file dialog, nothing is recorded or
    // done.
    explicit DialogDriver(std::function<void(QFileDialog&)> action)
    {
        QTimer::singleShot(0, [this, action] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog) {
                return;
            }
            // The dialog's set-up is copied before the action runs, because accepting or rejecting
            // ends the dialog and the call that opened it.
            title = dialog->windowTitle();
            directory = dialog->directory().absolutePath();
            nameFilters = dialog->nameFilters();
            selectedFilter = dialog->selectedNameFilter();
            action(*dialog);
        });
    }

    // These stay empty when the timer found no file dialog open.
    QString title;
    QString directory;
    QStringList nameFilters;
    QString selectedFilter;
};

class ShowFileDialogTest : public testing::Test {
protected:
    // Each test gets two one-byte files in a fresh temporary folder; the file-list test relies on
    // that size.
    void SetUp() override
    {
        for (const char* name : {"a.xls", "b.xls"}) {
            std::ofstream(Folder() + "/" + name) << "x";
        }
    }
    std::string Folder() const { return folder.path().toStdString(); }

    QTemporaryDir folder;
};

TEST_F(ShowFileDialogTest, OpenReturnsEveryChosenFile)
{
    DialogDriver driver([](QFileDialog& dialog) {
        // Two quoted names in the name line select both files at once.
        dialog.findChild<QLineEdit*>("fileNameEdit")->setText("\"a.xls\" \"b.xls\"");
        static_cast<QDialog&>(dialog).accept();
    });
    // The stale entry shows the list is replaced, not appended to.
    std::vector<std::string> names{"stale"};
    // Filter index 2 selects the second filter, so the index counts from one. The empty title
    // gives the dialog the default open title checked below. The result is the number of names
    // chosen.
    EXPECT_EQ(common::ShowFileDialog("", "Text|*.txt|Excel|*.xls", &names, 2, "", nullptr, Folder(), false, true), 2);
    EXPECT_EQ(names, (std::vector<std::string>{Folder() + "/a.xls", Folder() + "/b.xls"}));
    EXPECT_EQ(driver.title, QString::fromUtf8("打开"));
    EXPECT_EQ(driver.directory.toStdString(), Folder());
    EXPECT_EQ(driver.nameFilters, (QStringList{"Text (*.txt)", "Excel (*.xls)"}));
    EXPECT_EQ(driver.selectedFilter, "Excel (*.xls)");
}

TEST_F(ShowFileDialogTest, OneChosenFileIsItsFullPath)
{
    // Each pass needs a new driver, because a driver's timer fires once. With or without multiple
    // selection, one file comes back as its full path with no bar.
    for (const bool multiSelect : {false, true}) {
        DialogDriver driver([&](QFileDialog& dialog) {
            dialog.selectFile(QString::fromStdString(Folder() + "/b.xls"));
            static_cast<QDialog&>(dialog).accept();
        });
        // The title goes in as the program's byte string and must appear on the dialog as the Qt
        // text checked below.
        EXPECT_EQ(common::ChooseFilesJoined("\xCC\xE2", "", 0, "", nullptr, Folder(), false, multiSelect),
                  Folder() + "/b.xls");
        EXPECT_EQ(driver.title, QString::fromUtf8("题"));
    }
}

TEST_F(ShowFileDialogTest, SaveAppendsTheDefaultExtension)
{
    DialogDriver driver([](QFileDialog& dialog) {
        // A bare name is typed; saving adds the default 'xls' and counts one name.
        dialog.findChild<QLineEdit*>("fileNameEdit")->setText("report");
        static_cast<QDialog&>(dialog).accept();
    });
    std::vector<std::string> names;
    EXPECT_EQ(common::ShowFileDialog("Save", "", &names, 0, "xls", nullptr, Folder(), true), 1);
    EXPECT_EQ(names, std::vector<std::string>{Folder() + "/report.xls"});
}

TEST_F(ShowFileDialogTest, CancelGivesNothing)
{
    DialogDriver driver([](QFileDialog& dialog) { dialog.reject(); });
    EXPECT_EQ(common::ChooseFilesJoined("t", "", 0, "", nullptr, Folder(), false, true), "");
    // A second driver is needed because the first one's timer has already fired. Cancelling gives
    // an empty string from the joined form, and zero with the stale list cleared from the other.
    DialogDriver again([](QFileDialog& dialog) { dialog.reject(); });
    std::vector<std::string> names{"stale"};
    EXPECT_EQ(common::ShowFileDialog("t", "", &names, 0, "", nullptr, Folder()), 0);
    EXPECT_TRUE(names.empty());
}

// With the programs' look, the file list speaks Chinese whatever the system's locale:
// Qt's column titles, a folder's type, sizes and dates.
TEST_F(ShowFileDialogTest, TheFileListIsInChinese)
{
    // The look is set before the dialog opens. The fixed modification time makes the date column
    // predictable, and the sub folder gives a row whose type is a folder.
    platform::UseDialogLook();
    ASSERT_TRUE(QDir(folder.path()).mkdir("sub"));
    QFile file(folder.path() + "/a.xls");
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2024, 3, 5), QTime(14, 30)), QFileDevice::FileModificationTime));
    file.close();

    std::map<QString, QStringList> rows;  // name -> its columns
    QStringList titles;
    DialogDriver driver([&](QFileDialog& dialog) {
        auto* view = dialog.findChild<QTreeView*>("treeView");
        ASSERT_NE(view, nullptr);
        const QAbstractItemModel* model = view->model();
        // The list fills in after the dialog opens, so events are run for up to 200 rounds of 20
        // ms until its three rows are there: two files and the folder.
        for (int i = 0; i < 200 && model->rowCount(view->rootIndex()) < 3; ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        for (int c = 0; c < model->columnCount(view->rootIndex()); ++c) {
            titles << model->headerData(c, Qt::Horizontal).toString();
        }
        for (int r = 0; r < model->rowCount(view->rootIndex()); ++r) {
            QStringList columns;
            // Only the first four columns are read: name, size, type and date, in the order the
            // titles are checked.
            for (int c = 0; c < 4; ++c) {
                columns << model->index(r, c, view->rootIndex()).data().toString();
            }
            rows[columns[0]] = columns;
        }
        dialog.reject();
    });
    // A null names pointer is passed, since only the dialog's contents matter here.
    common::ShowFileDialog("t", "", nullptr, 0, "", nullptr, Folder());
    EXPECT_EQ(titles, QString::fromUtf8("名称|体积|类型|修改日期").split('|'));
    ASSERT_EQ(rows.count("sub"), 1u);
    EXPECT_EQ(rows["sub"][2], QString::fromUtf8("文件夹"));
    ASSERT_EQ(rows.count("a.xls"), 1u);
    // The one byte written by SetUp.
    EXPECT_EQ(rows["a.xls"][1], QString::fromUtf8("1 字节"));
    EXPECT_EQ(rows["a.xls"][3], QStringLiteral("2024/3/5 14:30"));
}

}  // namespace
