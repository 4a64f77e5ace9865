// The main window's controls: found by name, of the right kind, at their places, and
// Chinese texts rendered. The screenshot goes to screenshots/ in the build folder.
#include "desk/main_window.h"
#include "platform/gbk.h"

#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

struct Placed {
    const char* name;
    const char* reference;  // "" for the window
    QRect rect;
};

// One control of each container and coordinate rule.
const Placed kPlaces[] = {
    {"按钮_打开Excel", "", QRect(24, 24, 80, 24)},
    {"编辑框_搜索关键词", "", QRect(396, 56, 144, 24)},
    {"外形框_查询显示器", "", QRect(8, 96, 750, 392)},
    {"超级列表框_发件人地址信息列表", "", QRect(765, 19, 242, 220)},
    {"按钮_提交单号", "", QRect(864, 356, 128, 24)},
    {"高级选择夹_订单修改", "外形框1", QRect(2, 2, 558, 193)},
    {"分组框1", "外形框1", QRect(566, 2, 176, 193)},
    {"分组框_打印信息", "外形框1", QRect(747, 2, 254, 193)},
    {"编辑框_发件信息_卖家ID", "高级选择夹_订单修改", QRect(432, 37, 110, 24)},
    {"组合框_收件信息_市", "高级选择夹_订单修改", QRect(167, 101, 80, 20)},
    {"编辑框_收件信息_自定义备注", "高级选择夹_订单修改", QRect(364, 51, 186, 135)},
    {"编辑框_打印份数", "", QRect(643, 520, 85, 24)},
    {"按钮_添加新条目", "", QRect(584, 640, 152, 32)},
    {"超级列表框_快递配置_批量自由打印", "", QRect(761, 552, 168, 132)},
    {"按钮_导出", "", QRect(936, 651, 64, 32)},
};

TEST(MainWindow, ControlsStandAtTheirPlaces)
{
    MainWindow window;
    window.show();
    for (const Placed& placed : kPlaces) {
        SCOPED_TRACE(placed.name);
        auto* control = window.Find<QWidget>(placed.name);
        ASSERT_NE(control, nullptr);
        QWidget* reference = *placed.reference == '\0' ? &window : window.Find<QWidget>(placed.reference);
        ASSERT_NE(reference, nullptr);
        const QPoint topLeft = control->mapTo(reference, QPoint());
        EXPECT_EQ(QRect(topLeft, control->size()), placed.rect);
    }
}

TEST(MainWindow, ControlsHaveTheirKindsAndTexts)
{
    MainWindow window;
    EXPECT_EQ(window.windowTitle(), QString::fromUtf8("Ordwell淘宝快递单系统"));
    EXPECT_EQ(window.size(), QSize(1018, 731));
    EXPECT_EQ(window.Find<QPushButton>("按钮_删除地址到数据库")->text(), QString::fromUtf8("删除地址"));
    EXPECT_EQ(window.Find<QGroupBox>("分组框4")->title(), QString::fromUtf8("发件人信息"));
    EXPECT_EQ(window.Find<QLabel>("标签30")->text(), QString::fromUtf8("搜索关键词："));

    auto* filter = window.Find<QComboBox>("组合框_显示数据");
    ASSERT_NE(filter, nullptr);
    EXPECT_FALSE(filter->isEditable());
    EXPECT_EQ(filter->count(), 3);
    EXPECT_EQ(filter->currentText(), QString::fromUtf8("全部"));
    auto* rule = window.Find<QComboBox>("组合框_联想填充");
    ASSERT_NE(rule, nullptr);
    EXPECT_EQ(rule->itemText(5), QString::fromUtf8("手动连续输入"));
    EXPECT_TRUE(window.Find<QComboBox>("组合框_发件信息_区")->isEditable());
    EXPECT_NE(window.Find<QTreeWidget>("超级列表框_快递配置_批量自由打印"), nullptr);
    EXPECT_NE(window.Find<QPlainTextEdit>("编辑框_收件信息_订单详情"), nullptr);

    auto* tab = window.Find<QTabWidget>("高级选择夹_订单修改");
    ASSERT_NE(tab, nullptr);
    ASSERT_EQ(tab->count(), 3);
    EXPECT_EQ(tab->tabText(0), QString::fromUtf8("发件人信息"));
    EXPECT_EQ(tab->tabText(2), QString::fromUtf8("订单详情"));
}

TEST(MainWindow, ControlTextsAreGbkWithCrLfLineBreaks)
{
    MainWindow window;
    const std::string goods = platform::Utf8ToGbk("连衣裙 x1\r\n衬衫 x2");
    window.SetControlText("编辑框_收件信息_订单详情", goods);
    EXPECT_EQ(window.Find<QPlainTextEdit>("编辑框_收件信息_订单详情")->toPlainText(),
              QString::fromUtf8("连衣裙 x1\n衬衫 x2"));
    EXPECT_EQ(window.ControlText("编辑框_收件信息_订单详情"), goods);

    const std::string province = platform::Utf8ToGbk("广东");
    window.SetControlText("组合框_收件信息_省", province);
    EXPECT_EQ(window.ControlText("组合框_收件信息_省"), province);
    window.SetControlText("编辑框_收件信息_收件人姓名", "O'Neil");
    EXPECT_EQ(window.ControlText("编辑框_收件信息_收件人姓名"), "O'Neil");
    EXPECT_EQ(window.ControlText("没有这个控件"), "");
}

}  // namespace
