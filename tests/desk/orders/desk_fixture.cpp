/*
 * Shared setup and helpers for desk tests. The constructor registers the report engine and
 * designer and builds the report objects before a test body runs; StartDesk then completes window
 * creation. The database helpers open data\rebptmp.db in the temporary program directory on a
 * fresh sqlite connection per call, so every read sees what is on disk. The UI helpers drive named
 * controls and the order list viewer with simulated mouse and key events, turning report sizes in
 * centimetres into pixels.
 */
#include "tests/desk/orders/desk_fixture.h"

#include "common/report_registration.h"
#include "desk/orders/order_list_names.h"
#include "platform/gbk.h"
#include "report/report.h"
#include "report/viewer.h"
#include "tests/support/named_controls.h"

#include <sqlite3.h>
#include <QAbstractScrollArea>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Runs a statement on a database file and collects its rows as texts (NULL as none).
std::vector<std::vector<std::optional<std::string>>> Query(const std::string& file, const std::string& statement)
{
    std::vector<std::vector<std::optional<std::string>>> rows;
    sqlite3* db = nullptr;
    // No SQLITE_OPEN_CREATE flag, so a missing file fails instead of creating an empty database.
    EXPECT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK) << file;
    // Waits up to five seconds when another connection, such as the window's, holds a lock.
    sqlite3_busy_timeout(db, 5000);
    sqlite3_stmt* stmt = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, statement.c_str(), -1, &stmt, nullptr), SQLITE_OK)
        << statement << ": " << sqlite3_errmsg(db);
    // Starts as SQLITE_ROW, so a failed prepare (null stmt, no loop) also fails the DONE check
    // below.
    int step = SQLITE_ROW;
    while (stmt != nullptr && (step = sqlite3_step(stmt)) == SQLITE_ROW) {
        std::vector<std::optional<std::string>> row;
        for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
            const auto* text = sqlite3_column_text(stmt, c);
            // NULL becomes nullopt, keeping it apart from an empty text.
            row.push_back(text == nullptr ? std::nullopt
                                          : std::optional<std::string>(reinterpret_cast<const char*>(text)));
        }
        rows.push_back(std::move(row));
    }
    // A step that ends in an error instead of DONE is reported with the statement and sqlite's
    // message.
    EXPECT_EQ(step, SQLITE_DONE) << statement << ": " << sqlite3_errmsg(db);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return rows;
}

// Converts an integer column; NULL stays empty, and std::stoi throws on text that is not a number.
std::optional<int> Number(const std::optional<std::string>& text)
{
    return text ? std::optional<int>(std::stoi(*text)) : std::nullopt;
}

int Pixels(QWidget* widget, double centimetres)
{
    // Centimetres times dots per inch over 2.54, rounded half up; for example, 2.54 cm at 96 dpi
    // gives 96 pixels.
    return static_cast<int>(centimetres * widget->logicalDpiX() / 2.54 + 0.5);
}

}  // namespace

std::string Utf8(const std::string& gbk)
{
    return platform::GbkToUtf8(gbk);
}

DeskTest::DeskTest()
{
    EXPECT_TRUE(common::RegisterReportEngine());
    EXPECT_TRUE(common::RegisterReportDesigner());
    state_.CreateReportObjects();
    EXPECT_NE(state_.OrderListReport(), nullptr);
}

DeskTest::~DeskTest()
{
    // Runs in the destructor body, so the window goes before any member is destroyed.
    window_.reset();
}

void DeskTest::StartDesk()
{
    window_->OnCreated();
    // When QuitAfterLauncher is 1, the window is neither shown nor are pending events processed.
    if (state_.QuitAfterLauncher != 1) {
        window_->show();
        QCoreApplication::processEvents();
    }
}

void DeskTest::Sql(const std::string& statement) const
{
    // Rows are discarded; errors still surface through Query's expectations.
    Query(dir_.File("data\\rebptmp.db"), statement);
}

void DeskTest::InsertOrders(const std::vector<std::string>& names) const
{
    for (const std::string& name : names) {
        // Each order gets the name as its buyer, the name plus a suffix as its address, hpnum 1,
        // hprinted 0 and key "k-" plus the name.
        Sql("INSERT INTO bpt (hbname, hbaddress, hpnum, hprinted, hkey) VALUES ('" + name + "', '" + name +
            "路1号', 1, 0, 'k-" + name + "')");
    }
}

std::vector<StoredOrder> DeskTest::Orders() const
{
    std::vector<StoredOrder> orders;
    // Rows come in hid order; hid is read with std::stoi and must not be NULL, while the text
    // columns fall back to "".
    for (const auto& row :
         Query(dir_.File("data\\rebptmp.db"),
               "SELECT hid, hbname, hbaddress, hpnum, hprinted, hkey, hexpno FROM bpt ORDER BY hid")) {
        orders.push_back({std::stoi(*row[0]), row[1].value_or(""), row[2].value_or(""), Number(row[3]), Number(row[4]),
                          row[5].value_or(""), row[6].value_or("")});
    }
    return orders;
}

std::string DeskTest::Column(int hid, const std::string& column) const
{
    const auto rows =
        Query(dir_.File("data\\rebptmp.db"), "SELECT " + column + " FROM bpt WHERE hid=" + std::to_string(hid));
    // Gives "" both when no order has that id and when the column is NULL.
    return rows.empty() ? "" : rows[0][0].value_or("");
}

report::Viewer* DeskTest::Viewer() const
{
    return state_.OrderListViewer();
}

std::vector<int> DeskTest::ListedIds() const
{
    std::vector<int> ids;
    report::Report* report = Viewer() != nullptr ? Viewer()->Report() : nullptr;
    if (report == nullptr) {
        return ids;
    }
    report::Recordset& records = report->DetailGrid().Recordset();
    // The list's current record is remembered and restored after the walk, so reading the ids does
    // not move the selection.
    const int current = records.RecordNo();
    for (int i = 0; i < records.RecordCount(); ++i) {
        records.MoveTo(i);
        ids.push_back(records.Fields().Item("hid").AsInteger());
    }
    records.MoveTo(current);
    return ids;
}

void DeskTest::ClickCell(int row, int column) const
{
    report::Viewer* viewer = Viewer();
    ASSERT_NE(viewer, nullptr);
    report::DetailGrid& grid = viewer->Report()->DetailGrid();
    QWidget* widget = viewer->Widget();
    int left = 0;
    // Columns are counted from 1 here; the left edge is the sum of the widths of the columns
    // before `column`.
    for (int c = 1; c < column; ++c) {
        left += Pixels(widget, grid.Columns().Item(c).Width());
    }
    const int width = Pixels(widget, grid.Columns().Item(column).Width());
    const int header = Pixels(widget, grid.ColumnTitle().Height());
    const int rowHeight = Pixels(widget, grid.ColumnContent().Height());
    // Row -1 aims at the middle of the title row; row r aims at header + r * rowHeight + rowHeight
    // / 2, so with a header of 20 and rows of 16, row 2 is clicked at y = 60.
    const QPoint point = row < 0 ? QPoint(left + width / 2, header / 2)
                                 : QPoint(left + width / 2, header + row * rowHeight + rowHeight / 2);
    // The click goes to the scroll area's viewport, where the grid is drawn.
    QTest::mouseClick(qobject_cast<QAbstractScrollArea*>(widget)->viewport(), Qt::LeftButton, {}, point);
}

void DeskTest::ClickTitle(int column) const
{
    ClickCell(-1, column);
}

void DeskTest::Click(const char* button) const
{
    auto* control = testing_support::NamedControl<QPushButton>(*window_, button);
    ASSERT_NE(control, nullptr) << button;
    QTest::mouseClick(control, Qt::LeftButton);
}

void DeskTest::Type(const char* control, const std::string& text) const
{
    QWidget* widget = testing_support::NamedControl(*window_, control);
    ASSERT_NE(widget, nullptr) << control;
    // For an editable combo box the keys go to its line edit.
    if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        widget = combo->lineEdit();
    }
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        // Existing text is cleared first, so Type replaces rather than appends.
        edit->clear();
    } else if (auto* box = qobject_cast<QPlainTextEdit*>(widget)) {
        box->clear();
    }
    for (const QChar character : QString::fromStdString(text)) {
        if (character.unicode() < 0x80) {
            QTest::keyClick(widget, character.toLatin1());
        } else {
            // Characters beyond ASCII arrive as key presses that only carry their text.
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(character), Qt::NoModifier);
        }
    }
}

void DeskTest::Choose(const char* combo, int index) const
{
    auto* control = testing_support::NamedControl<QComboBox>(*window_, combo);
    ASSERT_NE(control, nullptr) << combo;
    control->setCurrentIndex(index);
    // setCurrentIndex does not emit activated, which Qt only sends on user choice, so it is
    // emitted here to reach the handlers connected to it.
    emit control->activated(index);
}

std::string DeskTest::Text(const char* control) const
{
    // Control texts are GBK and are returned as UTF-8.
    return Utf8(testing_support::NamedControlText(*window_, control));
}

int DeskTest::HeaderImage() const
{
    return state_.OrderListReport()->ControlByName(desk::orders::HeaderPictureName()).AsPictureBox().ImageIndex();
}
