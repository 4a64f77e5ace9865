// The viewer over the shipped list layout, offscreen: the before-layout event comes
// before the rows are formatted; while a section is formatted the current record is
// the row being drawn and what the handler sets is what that row shows; a click makes
// its row current before the cell-clicked event; a click on a picture raises the
// control-clicked event.

#include "order_fixture.h"
#include "platform/gbk.h"
#include "platform/native_path.h"
#include "report/engine/factory.h"
#include "report/report.h"
#include "report/viewer.h"

#include <gtest/gtest.h>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <cmath>
#include <fstream>

namespace {

using report_testing::OrderDatabase;

std::string Gbk(const char* utf8)
{
    return platform::Utf8ToGbk(utf8);
}

constexpr uint32_t kLightBlue = 0xFFDBB7;
constexpr uint32_t kLightGrey = 0xF4F4F4;
constexpr uint32_t kWhite = 0xFFFFFF;

QColor FromBgr(uint32_t bgr)
{
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

class ViewerEvents : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(report->LoadFromFile(report_testing::LayoutPath())) << report->LastError();
        report->DetailGrid().Recordset().SetConnectionString(db.ConnectionString());
        viewer->SetReport(report.get());
        viewer->SetAlwaysShowSelection(true);
        viewer->SetRowSelection(true);
        viewer->Widget()->resize(900, 300);
        viewer->Widget()->show();

        const std::string tick = Gbk("选择列");
        report->BindBeforeLayout([this](report::Report& r) {
            log.push_back("R1");
            displayModeInEvent = r.DisplayMode();
        });
        report->BindSectionFormatted([this, tick](report::Section& section) {
            if (section.SectionType() != report::kColumnContent) {
                log.push_back("R23:" + std::to_string(section.SectionType()));
                return;
            }
            displayModeInEvent = report->DisplayMode();
            const int hid = report->FieldByName("hID").AsInteger();
            log.push_back("R23:6:" + std::to_string(hid));
            report::ColumnContent& content = report->DetailGrid().ColumnContent();
            report->DetailGrid().Recordset().Edit();
            const bool ticked = hid == 3;
            content.SetCellsBackColor(ticked ? kLightBlue : (hid % 2 == 1 ? kLightGrey : kWhite));
            report->ControlByName(Gbk("选择图像框")).AsPictureBox().SetImageIndex(ticked ? 2 : 1);
            report->FieldByName(tick).SetAsInteger(ticked ? 1 : 0);
            report->DetailGrid().Recordset().Post();
        });
        viewer->BindControlClicked([this](report::Control& control) { log.push_back("V1:" + control.Name()); });
        viewer->BindCellClicked([this](report::Cell& cell) {
            log.push_back("V5:" + cell.Column().TitleCell().Name() + ":" +
                          std::to_string(report->FieldByName("hid").AsInteger()) + ":" +
                          std::to_string(viewer->SelRowNo()));
        });
    }

    int Pixels(double cm) const { return static_cast<int>(cm * viewer->Widget()->logicalDpiX() / 2.54 + 0.5); }

    // Centre of the cell of column (1-based) in row (0-based), in viewport coordinates.
    QPoint CellCentre(int column, int row) const
    {
        int left = 0;
        report::Columns& columns = report->DetailGrid().Columns();
        for (int i = 1; i < column; ++i) {
            left += columns.Item(i).Width() > 0 ? std::max(1, Pixels(columns.Item(i).Width())) : 0;
        }
        const int width = Pixels(columns.Item(column).Width());
        const int header = Pixels(report->DetailGrid().ColumnTitle().Height());
        const int height = Pixels(report->DetailGrid().ColumnContent().Height());
        return QPoint(left + width / 2, row < 0 ? header / 2 : header + row * height + height / 2);
    }

    int ColumnNamed(const std::string& name) const
    {
        report::Columns& columns = report->DetailGrid().Columns();
        for (int i = 1; i <= columns.Count(); ++i) {
            if (columns.Item(i).Name() == name) {
                return i;
            }
        }
        return 0;
    }

    QWidget* Viewport() const { return viewer->Widget()->findChild<QWidget*>("qt_scrollarea_viewport"); }

    QImage Draw()
    {
        log.clear();
        return Viewport()->grab().toImage();
    }

    std::vector<std::string> RowEvents() const
    {
        std::vector<std::string> rows;
        for (const auto& entry : log) {
            if (entry.rfind("R23:6:", 0) == 0) {
                rows.push_back(entry.substr(6));
            }
        }
        return rows;
    }

    OrderDatabase db{report_testing::NumberedOrders(40)};
    std::unique_ptr<report::Report> report = report::engine::NewReport();
    std::unique_ptr<report::Viewer> viewer = report::engine::NewViewer();
    std::vector<std::string> log;
    int displayModeInEvent = -1;
};

TEST_F(ViewerEvents, RefreshRaisesBeforeLayoutBeforeAnyRowIsFormatted)
{
    viewer->Refresh();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), "R1");
    EXPECT_EQ(displayModeInEvent, report::kShownInViewer);
    EXPECT_EQ(std::count(log.begin(), log.end(), "R1"), 1);
    EXPECT_EQ(report->DisplayMode(), report::kNotDisplayed);
    EXPECT_EQ(viewer->SelRowNo(), -1);
}

TEST_F(ViewerEvents, EachDrawnRowIsTheCurrentRecordWhileItsSectionIsFormatted)
{
    viewer->Refresh();
    report->DetailGrid().Recordset().MoveTo(20);
    Draw();
    const std::vector<std::string> rows = RowEvents();
    ASSERT_GE(rows.size(), 5u);
    ASSERT_LT(rows.size(), 40u);  // only the rows on screen
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i], std::to_string(i + 1));
    }
    EXPECT_EQ(displayModeInEvent, report::kShownInViewer);
    EXPECT_NE(std::find(log.begin(), log.end(), "R23:5"), log.end()) << "the title row is formatted too";
    // Drawing leaves the current record where it was.
    EXPECT_EQ(report->DetailGrid().Recordset().RecordNo(), 20);
    EXPECT_EQ(report->DisplayMode(), report::kNotDisplayed);
}

TEST_F(ViewerEvents, WhatTheSectionFormattedHandlerSetsIsWhatTheRowShows)
{
    viewer->Refresh();
    const QImage image = Draw();
    // Column hexpno is empty in every row: its cells show the row's colour.
    const int column = ColumnNamed("hexpno");
    ASSERT_GT(column, 0);
    const struct {
        int hid;
        uint32_t colour;
    } cases[] = {{3, kLightBlue}, {7, kLightGrey}, {8, kWhite}, {1, kLightGrey}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hid);
        EXPECT_EQ(image.pixelColor(CellCentre(column, c.hid - 1)), FromBgr(c.colour));
    }
    // The handler's field write stays in the held row.
    report->DetailGrid().Recordset().MoveTo(2);
    EXPECT_EQ(report->FieldByName(Gbk("选择列")).AsInteger(), 1);
    // The ticked row shows image 2 in its tick cell, the others image 1.
    EXPECT_NE(image.copy(QRect(CellCentre(1, 2) - QPoint(4, 4), QSize(8, 8))),
              image.copy(QRect(CellCentre(1, 3) - QPoint(4, 4), QSize(8, 8))));
    EXPECT_EQ(image.copy(QRect(CellCentre(1, 3) - QPoint(4, 4), QSize(8, 8))),
              image.copy(QRect(CellCentre(1, 5) - QPoint(4, 4), QSize(8, 8))));
}

TEST_F(ViewerEvents, AVeryLongTextShowsAsItsVisibleStart)
{
    // Rows 1 and 5 share their colour. Row 1 holds a goods line of 100,000 items; row 5
    // only its first ten, short enough to be drawn whole yet wider than the cell.
    std::string start;
    std::string goods;
    for (int i = 0; i < 100000; ++i) {
        goods += "\xe7\x89\xa9\xe5\x93\x81" + std::to_string(i) + ";";  // 物品<i>;
        if (i == 9) {
            start = goods;
        }
    }
    db.Scalar("UPDATE bpt SET hgoods = '" + goods + "' WHERE hid = 1");
    db.Scalar("UPDATE bpt SET hgoods = '" + start + "' WHERE hid = 5");
    viewer->Refresh();
    const QImage image = Draw();
    const int column = ColumnNamed("hgoods");
    ASSERT_GT(column, 0);
    const int width = Pixels(report->DetailGrid().Columns().Item(column).Width());
    const int height = Pixels(report->DetailGrid().ColumnContent().Height());
    const auto cell = [&](int row) {
        const QPoint centre = CellCentre(column, row);
        return image.copy(QRect(centre.x() - width / 2 + 1, centre.y() - height / 2 + 1, width - 2, height - 2));
    };
    EXPECT_EQ(cell(0), cell(4));
    // The text runs on to the cell's right edge, as the whole line would.
    const QImage shown = cell(0);
    bool inkAtTheEnd = false;
    for (int x = shown.width() - 12; x < shown.width(); ++x) {
        for (int y = 0; y < shown.height(); ++y) {
            inkAtTheEnd = inkAtTheEnd || shown.pixelColor(x, y).lightness() < 128;
        }
    }
    EXPECT_TRUE(inkAtTheEnd);
}

TEST_F(ViewerEvents, AClickMakesTheRowCurrentBeforeCellClicked)
{
    viewer->Refresh();
    Draw();
    log.clear();
    QTest::mouseClick(Viewport(), Qt::LeftButton, {}, CellCentre(ColumnNamed("hbname"), 4));
    EXPECT_EQ(log, (std::vector<std::string>{"V5:hbname:5:4"}));
    EXPECT_EQ(viewer->SelRowNo(), 4);
    EXPECT_EQ(report->FieldByName("hid").AsInteger(), 5);

    // The tick cell: its picture raises control clicked, then the cell raises cell clicked.
    log.clear();
    QTest::mouseClick(Viewport(), Qt::LeftButton, {}, CellCentre(1, 6));
    EXPECT_EQ(log, (std::vector<std::string>{"V1:" + Gbk("选择图像框"), "V5:" + Gbk("选择列") + ":7:6"}));

    // Whatever control clicked's handler does to the record set, cell clicked sees the
    // clicked row.
    viewer->BindControlClicked([this](report::Control& control) {
        log.push_back("V1:" + control.Name());
        report->DetailGrid().Recordset().MoveTo(report->DetailGrid().Recordset().RecordCount());
    });
    log.clear();
    QTest::mouseClick(Viewport(), Qt::LeftButton, {}, CellCentre(1, 2));
    EXPECT_EQ(log, (std::vector<std::string>{"V1:" + Gbk("选择图像框"), "V5:" + Gbk("选择列") + ":3:2"}));
    QTest::mouseClick(Viewport(), Qt::LeftButton, {}, CellCentre(1, 6));

    // The header's picture raises control clicked only, and the row stays selected.
    viewer->BindControlClicked([this](report::Control& control) { log.push_back("V1:" + control.Name()); });
    log.clear();
    QTest::mouseClick(Viewport(), Qt::LeftButton, {}, CellCentre(1, -1));
    EXPECT_EQ(log, (std::vector<std::string>{"V1:PictureBox1"}));
    EXPECT_EQ(viewer->SelRowNo(), 6);
    EXPECT_EQ(report->FieldByName("hid").AsInteger(), 7);

    // Drawing afterwards leaves the clicked row current.
    Draw();
    EXPECT_EQ(report->FieldByName("hid").AsInteger(), 7);
}

TEST_F(ViewerEvents, SelectedRowIsTheCurrentRecord)
{
    viewer->Refresh();
    viewer->SetSelRowNo(30);  // off screen: scrolled into view
    EXPECT_EQ(viewer->SelRowNo(), 30);
    EXPECT_EQ(report->FieldByName("hid").AsInteger(), 31);
    Draw();
    const std::vector<std::string> rows = RowEvents();
    EXPECT_NE(std::find(rows.begin(), rows.end(), "31"), rows.end());
    EXPECT_EQ(report->FieldByName("hid").AsInteger(), 31);

    for (int bad : {-5, 40, 1000}) {
        viewer->SetSelRowNo(bad);
        EXPECT_EQ(viewer->SelRowNo(), -1);
    }
    viewer->SetSelRowNo(2);
    viewer->Refresh();
    EXPECT_EQ(viewer->SelRowNo(), -1);
}

TEST_F(ViewerEvents, HiddenColumnsAreNotDrawnOrClicked)
{
    viewer->Refresh();
    report->DetailGrid().Columns().Item("hid").SetWidth(0);
    viewer->UpdateColumnView();
    Draw();
    log.clear();
    // Where hid was, the next column (hbname) now is.
    QTest::mouseClick(Viewport(), Qt::LeftButton, {}, CellCentre(ColumnNamed("hbname"), 0));
    EXPECT_EQ(log, (std::vector<std::string>{"V5:hbname:1:0"}));
}

TEST_F(ViewerEvents, LoadingAnotherLayoutIntoTheShownReportIsFollowed)
{
    viewer->Refresh();
    viewer->SetSelRowNo(3);
    Draw();
    const QPoint lastColumn = CellCentre(report->DetailGrid().Columns().Count(), 0);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = platform::GbkPathOf(dir.filePath("one.grf").toStdString());
    std::ofstream(path, std::ios::binary)
        << "Object Report\r\nObject DetailGrid\r\n"
           "Object Recordset\r\nQuerySQL = select * from [bpt] order by hid\r\nEnd\r\nObject Column\r\nName = only\r\nWidth = 2\r\n"
           "Object TitleCell\r\nName = only\r\nEnd\r\nObject ContentCell\r\nDataField = hbname\r\nEnd\r\n"
           "End\r\nEnd\r\nEnd\r\n";
    ASSERT_TRUE(report->LoadFromFile(path)) << report->LastError();
    report->DetailGrid().Recordset().SetConnectionString(db.ConnectionString());

    // Before any refresh: the old columns and rows are gone, nothing is selected.
    log.clear();
    QTest::mouseClick(Viewport(), Qt::LeftButton, {}, lastColumn);
    QTest::mouseClick(Viewport(), Qt::LeftButton, {}, CellCentre(1, 0));
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(viewer->SelRowNo(), -1);
    Draw();

    viewer->Refresh();
    log.clear();
    QTest::mouseClick(Viewport(), Qt::LeftButton, {}, CellCentre(1, 4));
    EXPECT_EQ(log, (std::vector<std::string>{"V5:only:5:4"}));
    QTest::mouseClick(Viewport(), Qt::LeftButton, {}, lastColumn);
    EXPECT_EQ(log.size(), 1u);
}

TEST(ViewerWithoutReport, DoesNothingAndDoesNotFail)
{
    auto viewer = report::engine::NewViewer();
    viewer->Widget()->resize(300, 200);
    viewer->Refresh();
    viewer->UpdateColumnView();
    viewer->UpdateSelCell();
    viewer->SetSelRowNo(3);
    EXPECT_EQ(viewer->SelRowNo(), -1);
    viewer->Widget()->grab();
    QTest::mouseClick(viewer->Widget(), Qt::LeftButton, {}, QPoint(20, 20));

    // A report without a grid (a waybill template) is as harmless.
    auto templ = report::engine::NewReport();
    viewer->SetReport(templ.get());
    viewer->Refresh();
    viewer->Widget()->grab();
    viewer->SetReport(nullptr);
}

}  // namespace
