// A picture of the main window with a few orders, for a person to check the places of
// the controls and that their texts show whole: written to screenshots/main_window.png
// in the build folder.
#include "desk/state/desk_state.h"
#include "tests/desk/orders/desk_fixture.h"
#include "tests/support/dialog_look_checks.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QTabWidget>
#include <filesystem>
#include <utility>

namespace {

TEST_F(DeskTest, ScreenshotOfTheMainWindowWithOrders)
{
    InsertOrders({"张三", "李四", "王五", "赵六", "孙七"});
    Sql("UPDATE bpt SET hbmobile='13800138000', hbstate='广东', hbcity='广州', hbdistrict='天河', hgoods='连衣裙 x1', "
        "hpno='P001' WHERE hid IN (1, 3)");
    Sql("UPDATE bpt SET hprinted=1, hexpno='1234567890' WHERE hid=2");
    Sql("UPDATE bpt SET hbstate='上海', hbcity='上海', hbdistrict='浦东新区' WHERE hid=1");
    StartDesk();
    ClickCell(2, 1);
    ClickCell(0, 3);
    QCoreApplication::processEvents();
    // Every caption and item shows whole, a four-character district too.
    EXPECT_EQ(Text("组合框_收件信息_区"), "浦东新区");
    EXPECT_EQ(testing_support::TextsThatDoNotFit(*window_), "");

    const std::filesystem::path folder =
        std::filesystem::path(testing_support::DistDirectory()).parent_path() / "screenshots";
    std::filesystem::create_directories(folder);
    const QString file = QString::fromStdString((folder / "main_window.png").string());
    const QImage shot = window_->grab().toImage();
    EXPECT_EQ(shot.size(), QSize(1018, 731));
    EXPECT_TRUE(shot.save(file));
    // The other two pages of the tab control.
    for (const auto& [page, name] :
         {std::pair{0, "main_window_sender_page.png"}, std::pair{2, "main_window_detail_page.png"}}) {
        window_->Controls().orderTabs->setCurrentIndex(page);
        QCoreApplication::processEvents();
        EXPECT_TRUE(window_->grab().toImage().save(QString::fromStdString((folder / name).string())));
    }
}

}  // namespace
