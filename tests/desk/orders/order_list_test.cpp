// The order list as a user meets it: the first list, the filter and keyword, ticks by
// clicks on the tick cells and the header picture, row colours, column widths and the
// copy of a clicked row into the edit boxes.
#include "desk/orders/order_list.h"
#include "desk/state/desk_state.h"
#include "platform/ini_file.h"
#include "report/report.h"
#include "report/viewer.h"
#include "tests/desk/orders/desk_fixture.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <clocale>
#include <cmath>
#include <map>

namespace {

constexpr int kTickColumn = 1;
constexpr int kNameColumn = 3;

TEST_F(DeskTest, FirstListShowsEveryOrderWithNoTicks)
{
    InsertOrders({"甲", "乙", "丙"});
    // A printed order and an order with NULL hprinted are both listed under "全部".
    Sql("UPDATE bpt SET hprinted=1 WHERE hid=2");
    Sql("UPDATE bpt SET hprinted=NULL WHERE hid=3");
    StartDesk();
    EXPECT_TRUE(boxes_.boxes.empty());
    EXPECT_EQ(Text("组合框_显示数据"), "全部");
    EXPECT_EQ(ListedIds(), (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(state_.TickedOrders.empty());
    // Image 1 means not every row is ticked; with three rows and no ticks it must show 1.
    EXPECT_EQ(HeaderImage(), 1);
    EXPECT_EQ(Viewer()->SelRowNo(), -1);
}

// A case clicks tick cells by hid and then the tick column's title. ticks is the expected
// TickedOrders in the order the rows were ticked, and headerImage is the picture expected
// afterwards.
struct TickCase {
    const char* name;
    std::vector<int> tickClicks;  // hids whose tick cells are clicked, in order
    int headerClicks;
    std::vector<int> ticks;
    int headerImage;
};

TEST_F(DeskTest, TickListFollowsTheClicks)
{
    InsertOrders({"1", "2", "3", "4", "5", "6", "7", "8", "9"});
    StartDesk();
    // "tick all after one by hand" shows that ticking all keeps the rows already ticked first and
    // appends the remaining hids in list order.
    const TickCase cases[] = {
        {"three rows", {5, 3, 9}, 0, {5, 3, 9}, 1},
        {"second click unticks", {5, 3, 9, 3}, 0, {5, 9}, 1},
        {"tick all after one by hand", {3}, 1, {3, 1, 2, 4, 5, 6, 7, 8, 9}, 2},
        {"tick all then untick all", {3}, 2, {}, 1},
        {"single clicks after tick all", {}, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9}, 2},
    };
    for (const TickCase& tickCase : cases) {
        SCOPED_TRACE(tickCase.name);
        // The query empties the ticks, so each case starts from none ticked and header image 1.
        Click("按钮_查询");
        EXPECT_TRUE(state_.TickedOrders.empty());
        EXPECT_EQ(HeaderImage(), 1);
        for (const int hid : tickCase.tickClicks) {
            ClickCell(hid - 1, kTickColumn);
        }
        for (int i = 0; i < tickCase.headerClicks; ++i) {
            ClickTitle(kTickColumn);
        }
        EXPECT_EQ(state_.TickedOrders, tickCase.ticks);
        EXPECT_EQ(HeaderImage(), tickCase.headerImage);
    }
    // A click outside the tick column copies the row without changing the ticks.
    ClickCell(1, kNameColumn);
    EXPECT_EQ(state_.TickedOrders, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(Text("编辑框_收件信息_收件人姓名"), "2");
}

TEST_F(DeskTest, TickAllOnAnEmptyListOnlyFlipsTheHeader)
{
    StartDesk();
    ClickTitle(kTickColumn);
    EXPECT_TRUE(state_.TickedOrders.empty());
    // With no rows, ticking all leaves TickedOrders empty but still switches the header picture to
    // 2.
    EXPECT_EQ(HeaderImage(), 2);
}

TEST_F(DeskTest, ClickedRowIsCopiedIntoTheEditBoxes)
{
    InsertOrders({"甲", "乙"});
    // Fills every copied column of hid 2 with a distinct value, so a box filled from the wrong
    // column would show the wrong text.
    Sql("UPDATE bpt SET hbzip='510000', hbcom='某公司', hbuyer_nick='买家', hbmobile='13800000000', hbphone='020-1', "
        "hbstate='广东', hbcity='广州', hbdistrict='天河', hpnum=3, hgoods='衬衫 x2', hnote1='备注', hpno='P7' "
        "WHERE hid=2");
    StartDesk();
    ClickCell(1, kNameColumn);
    const std::pair<const char*, const char*> expected[] = {
        {"编辑框_收件信息_收件人姓名", "乙"},
        {"编辑框_收件信息_邮编", "510000"},
        {"编辑框_收件信息_公司", "某公司"},
        {"编辑框_收件信息_买家ID", "买家"},
        {"编辑框_收件信息_手机", "13800000000"},
        {"编辑框_收件信息_座机", "020-1"},
        {"组合框_收件信息_省", "广东"},
        {"组合框_收件信息_市", "广州"},
        {"组合框_收件信息_区", "天河"},
        {"编辑框_收件信息_详细地址", "乙路1号"},
        {"编辑框_打印份数", "3"},
        {"编辑框_收件信息_订单详情", "衬衫 x2"},
        {"编辑框_收件信息_自定义备注", "备注"},
        {"编辑框_打印编号", "P7"},
    };
    for (const auto& [control, text] : expected) {
        EXPECT_EQ(Text(control), text) << control;
    }
    // Copying a clicked row into the boxes must not tick it.
    EXPECT_TRUE(state_.TickedOrders.empty());
}

struct QueryCase {
    const char* keyword;
    int filter;
    std::vector<int> listed;
};

TEST_F(DeskTest, FilterAndKeywordChooseTheListedOrders)
{
    // 1 甲, 2 O'Neil, 3 "a b", 4 x_y, 5 xay, 6 100%
    InsertOrders({"甲", "O''Neil", "a b", "x_y", "xay", "100%"});
    // Sets hprinted to 1 for hids 1 and 4 and to NULL for hid 5. Filter 1 then lists 2, 3, 5 and
    // 6, and filter 2 lists 1 and 4.
    Sql("UPDATE bpt SET hprinted=1 WHERE hid IN (1, 4)");
    Sql("UPDATE bpt SET hprinted=NULL WHERE hid=5");
    StartDesk();
    // _ and % in a keyword match as wildcards: "x_y" also lists xay, and "甲%1号" finds 甲's address.
    // "k-x" with filter 1 matches the keys k-x_y and k-xay, but hid 4 is printed, so only hid 5 is
    // listed.
    const QueryCase cases[] = {
        {"", 0, {1, 2, 3, 4, 5, 6}},
        {"", 1, {2, 3, 5, 6}},
        {"", 2, {1, 4}},
        {" ", 0, {3}},
        {"%", 0, {1, 2, 3, 4, 5, 6}},
        {"x_y", 0, {4, 5}},
        {"O'Neil", 0, {2}},
        {"'", 0, {2}},
        {"o'neil", 2, {}},
        {"甲%1号", 0, {1}},
        {"甲路", 0, {1}},
        {"') or 1=1 --", 0, {}},
        {"k-x", 1, {5}},
    };
    // The keyword reaches the database only as bound parameters: with a keyword the
    // statement of a filter is the same whatever the keyword.
    std::map<int, std::string> keywordStatements;
    for (const QueryCase& query : cases) {
        SCOPED_TRACE(std::string("keyword '") + query.keyword + "' filter " + std::to_string(query.filter));
        Type("编辑框_搜索关键词", query.keyword);
        // Choosing a filter already refreshes the list. The query button must then give the same
        // rows.
        Choose("组合框_显示数据", query.filter);
        EXPECT_EQ(ListedIds(), query.listed);
        Click("按钮_查询");
        EXPECT_EQ(ListedIds(), query.listed);
        if (*query.keyword != '\0') {
            const std::string statement = state_.OrderListReport()->DetailGrid().Recordset().QuerySQL();
            // emplace keeps the first statement seen for each filter, and every later keyword
            // statement for that filter is compared with it.
            const auto [kept, added] = keywordStatements.emplace(query.filter, statement);
            EXPECT_EQ(kept->second, statement);
        }
    }
    // The keyword cases use filters 0, 1 and 2, so each filter had at least one keyword statement
    // to compare.
    EXPECT_EQ(keywordStatements.size(), 3u);
}

// Any ticked row gets 0xFFDBB7. Unticked rows alternate by hid: odd hids get 0xF4F4F4 and even
// hids get 0xFFFFFF.
TEST(OrderListRules, RowColours)
{
    struct {
        int hid;
        bool ticked;
        std::uint32_t colour;
    } const cases[] = {
        {7, false, 0xF4F4F4}, {8, false, 0xFFFFFF}, {7, true, 0xFFDBB7}, {8, true, 0xFFDBB7}, {1, false, 0xF4F4F4},
    };
    for (const auto& row : cases) {
        EXPECT_EQ(desk::orders::OrderRowColour(row.hid, row.ticked), row.colour) << row.hid << " " << row.ticked;
    }
}

TEST_F(DeskTest, RowsAreDrawnInTheirColours)
{
    InsertOrders({"1", "2", "3", "4", "5", "6", "7", "8"});
    StartDesk();
    ClickCell(7, kTickColumn);  // ticks hid 8
    // Clearing the selection keeps the selection highlight from covering the colours measured
    // below.
    Viewer()->SetSelRowNo(-1);
    QCoreApplication::processEvents();
    const QImage shot = Viewer()->Widget()->grab().toImage();
    // A point at the right end of the name column, clear of its text.
    const auto colourOf = [&](int row) {
        report::DetailGrid& grid = Viewer()->Report()->DetailGrid();
        // Pixels per centimetre. Column widths and row heights are converted with it: at 96
        // logical dpi it is about 37.8.
        const double dpc = Viewer()->Widget()->logicalDpiX() / 2.54;
        double right = 0;
        for (int c = 1; c <= kNameColumn; ++c) {
            right += grid.Columns().Item(c).Width();
        }
        // x lands 4 pixels inside the name column's right edge, where the cell's background shows
        // and not its text.
        const int x = static_cast<int>(right * dpc) - 4;
        const int y =
            static_cast<int>((grid.ColumnTitle().Height() + (row + 0.5) * grid.ColumnContent().Height()) * dpc);
        // The grab covers the whole widget, frame included, so the viewport's offset is added to
        // the cell position.
        const QPoint frame = qobject_cast<QAbstractScrollArea*>(Viewer()->Widget())->viewport()->pos();
        const QColor colour = shot.pixelColor(frame + QPoint(x, y));
        // Packs blue high and red low, the same layout as OrderRowColour's values.
        return static_cast<std::uint32_t>(colour.blue() << 16 | colour.green() << 8 | colour.red());
    };
    EXPECT_EQ(colourOf(6), 0xF4F4F4u);  // hid 7
    EXPECT_EQ(colourOf(7), 0xFFDBB7u);  // hid 8, ticked
    EXPECT_EQ(colourOf(5), 0xFFFFFFu);  // hid 6
}

TEST(OrderListRules, ColumnWidthSettings)
{
    struct {
        const char* setting;
        std::optional<double> width;
    } const cases[] = {
        {"-1", std::nullopt}, {"0.2", 0.0}, {"0.3", 0.3}, {"2", 2.0}, {"0", 0.0}, {"abc", 0.0}, {"-2", 0.0},
    };
    for (const auto& setting : cases) {
        SCOPED_TRACE(setting.setting);
        const std::optional<double> width = desk::orders::ListColumnWidth(setting.setting);
        ASSERT_EQ(width.has_value(), setting.width.has_value());
        if (width) {
            EXPECT_NEAR(*width, *setting.width, 1e-6);
        }
    }
}

// The desk runs in the user's locale; a width is still read in the C notation where a
// comma is the decimal separator. The locale is built into a temporary folder.
TEST(OrderListRules, ColumnWidthSettingsIgnoreTheLocale)
{
    // localedef builds a de_DE locale, which uses a decimal comma, into a temporary folder. Where
    // it cannot be built the test is skipped.
    QTemporaryDir locales;
    QProcess define;
    define.start(QStringLiteral("localedef"),
                 {QStringLiteral("-i"), QStringLiteral("de_DE"), QStringLiteral("-f"), QStringLiteral("UTF-8"),
                  locales.filePath(QStringLiteral("de_DE.UTF-8"))});
    if (!define.waitForFinished(60000) || define.exitStatus() != QProcess::NormalExit || define.exitCode() != 0) {
        GTEST_SKIP() << "no locale with a decimal comma can be built here";
    }
    const QByteArray oldPath = qgetenv("LOCPATH");
    // LOCPATH makes setlocale look for locales in the temporary folder.
    qputenv("LOCPATH", QFile::encodeName(locales.path()));
    const std::string oldNumeric = std::setlocale(LC_NUMERIC, nullptr);
    const bool switched = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    const std::optional<double> width = desk::orders::ListColumnWidth("0.3");
    const std::optional<double> hidden = desk::orders::ListColumnWidth("0.2");
    // The locale and LOCPATH are restored before any assertion, so a failure cannot leave them
    // changed for later tests.
    std::setlocale(LC_NUMERIC, oldNumeric.c_str());
    if (oldPath.isNull()) {
        qunsetenv("LOCPATH");
    } else {
        qputenv("LOCPATH", oldPath);
    }
    ASSERT_TRUE(switched);
    ASSERT_TRUE(width.has_value());
    EXPECT_NEAR(*width, 0.3, 1e-6);
    // "0.2" must still hide the column under the comma locale; a parse that stopped at the "."
    // would also give 0.0 and miss the point, which is why "0.3" is checked too.
    EXPECT_EQ(hidden, 0.0);
}

TEST_F(DeskTest, ColumnWidthsComeFromThePortLayout)
{
    const std::string layout = dir_.File("inc\\portlayout.ini");
    // The settings are written before StartDesk, which applies them to the list's columns.
    ASSERT_TRUE(platform::WriteIniText(layout, "bulkprint", "hbname", "0.2"));
    ASSERT_TRUE(platform::WriteIniText(layout, "bulkprint", "hbmobile", "0.3"));
    ASSERT_TRUE(platform::WriteIniText(layout, "bulkprint", "hid", "-1"));
    report::Report* report = state_.OrderListReport();
    ASSERT_TRUE(report->LoadFromFile(dir_.File("grs\\bp1f.grf")));
    const double hidWidth = report->DetailGrid().Columns().Item("hid").Width();
    StartDesk();
    report::Columns& columns = report->DetailGrid().Columns();
    EXPECT_EQ(columns.Item("hbname").Width(), 0.0);
    EXPECT_NEAR(columns.Item("hbmobile").Width(), 0.3, 1e-6);
    EXPECT_EQ(columns.Item("hid").Width(), hidWidth);
}

}  // namespace
