#pragma once
// The desk started as a user starts it, on a fresh program directory: report classes
// registered, recorded message boxes, orders put straight into data\rebptmp.db, and
// helpers that click the list's cells as a user does.

#include "desk/app/main_window.h"
#include "desk/state/desk_state.h"
#include "platform/message_box.h"
#include "tests/support/temp_program_directory.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace report {
class Viewer;
}

// One order row as stored (UTF-8 texts; a missing value is NULL).
struct StoredOrder {
    int hid = 0;
    std::string hbname;
    std::string hbaddress;
    std::optional<int> hpnum;
    std::optional<int> hprinted;
    std::string hkey;
    std::string hexpno;
};

class DeskTest : public testing::Test {
protected:
    DeskTest();
    ~DeskTest() override;

    // Constructs the main window and runs its start sequence; shows it when it started.
    void StartDesk();

    // Runs one statement on the order database of the program directory (UTF-8).
    void Sql(const std::string& statement) const;
    // Inserts orders with these names (UTF-8); hprinted 0 for each.
    void InsertOrders(const std::vector<std::string>& names) const;
    // The rows of [bpt] by ascending hid.
    std::vector<StoredOrder> Orders() const;
    // One text column of one row ("" for NULL or a missing row).
    std::string Column(int hid, const std::string& column) const;

    // The viewer's rows as hids, in list order.
    std::vector<int> ListedIds() const;
    // Clicks the cell of a listed row in a column (1-based) or the column's title cell.
    void ClickCell(int row, int column) const;
    void ClickTitle(int column) const;
    // Clicks a button of the main window by its name.
    void Click(const char* button) const;
    // Types a text (UTF-8) into an edit box or combo box, replacing what was there.
    void Type(const char* control, const std::string& text) const;
    // Chooses an item of a drop-down list as a user does.
    void Choose(const char* combo, int index) const;
    // The text of a control as UTF-8.
    std::string Text(const char* control) const;
    // The header picture's image (1 not all ticked, 2 all ticked).
    int HeaderImage() const;

    report::Viewer* Viewer() const;

    testing_support::TempProgramDirectory dir_;
    platform::RecordingMessageBoxes boxes_;
    platform::ScopedMessageBoxes scopedBoxes_{boxes_};
    // A fresh window, and with it a fresh desk state, per test.
    std::unique_ptr<desk::app::MainWindow> window_ = std::make_unique<desk::app::MainWindow>();
    desk::state::DeskState& state_ = window_->State();
};

// A recorded box's text and title as UTF-8.
std::string Utf8(const std::string& gbk);
