// The main window's controls: found by name, of the right kind, with their texts, at
// their places; their typed handles; and the texts of the boxes as GBK.
#include "desk/app/main_window.h"
#include "desk/forms/main_controls.h"
#include "platform/gbk.h"
#include "tests/support/dialog_look_checks.h"
#include "tests/support/named_controls.h"

#include <gtest/gtest.h>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <functional>

namespace {

// Every named control of the window: its kind, its text (a button's or label's text, a
// group box's caption, a drop-down list's items joined by "|"), and its place in the
// coordinates of the window, the bottom frame or the tab control.
struct Placed {
    // Object name under which testing_support::NamedControl looks the control up, both in the
    // window and as a reference for other entries.
    const char* name;
    // Qt class name checked with QObject::inherits, so a subclass of the named kind also passes.
    const char* kind;
    const char* text;       // nullptr: not checked
    // Only picks the coordinate system the rect is given in, not the parent: labels such as 标签25
    // lie inside the bottom frame yet are given in window coordinates.
    const char* reference;  // "" for the window
    // Top-left from mapTo the reference, with the control's own size; the two tab pages share
    // rects because each box is mapped to the tab control, not to its page.
    QRect rect;
};

// Name of the bottom frame, used as the reference for the tab control and the two group boxes
// beside it.
constexpr const char* kFrame = "外形框1";
// Name of the tab control, which is both an entry of its own and the reference for every box on
// its pages.
constexpr const char* kTab = "高级选择夹_订单修改";

// For boxes on the tab pages, text is the label beside the box as ShownText finds it, not the
// box's content: 编辑框_发件信息_发件人姓名 expects "姓名：".
const Placed kControls[] = {
    {"分组框2", "QGroupBox", "设置", "", QRect(8, 4, 750, 88)},
    {"按钮_打开Excel", "QPushButton", "打开Excel", "", QRect(24, 24, 80, 24)},
    {"按钮_刷新显示", "QPushButton", "刷新显示", "", QRect(24, 56, 80, 24)},
    {"标签2", "QLabel", "", "", QRect(112, 13, 1, 75)},
    {"组合框_显示数据", "QComboBox", "全部|未打印|已打印", "", QRect(121, 26, 98, 25)},
    {"组合框_表名", "QComboBox", "", "", QRect(121, 56, 98, 25)},
    {"按钮_设置对应字段", "QPushButton", "设置对应字段", "", QRect(233, 24, 80, 24)},
    {"按钮_清空数据库", "QPushButton", "清空数据库", "", QRect(233, 56, 80, 24)},
    {"标签30", "QLabel", "搜索关键词：", "", QRect(322, 56, 74, 24)},
    {"编辑框_搜索关键词", "QLineEdit", nullptr, "", QRect(396, 56, 144, 24)},
    {"按钮_查询", "QPushButton", "查询", "", QRect(542, 56, 62, 24)},
    {"按钮_安装浏览器右键菜单", "QPushButton", "安装浏览器右键菜单", "", QRect(616, 24, 120, 24)},
    {"按钮_卸载浏览器右键菜单", "QPushButton", "卸载浏览器右键菜单", "", QRect(616, 56, 120, 24)},
    {"外形框_查询显示器", "QFrame", nullptr, "", QRect(8, 96, 750, 392)},
    {"分组框4", "QGroupBox", "发件人信息", "", QRect(761, 4, 250, 268)},
    {"超级列表框_发件人地址信息列表", "QTreeWidget", nullptr, "", QRect(765, 19, 242, 220)},
    {"按钮_添加地址到数据库", "QPushButton", "保存发件地址", "", QRect(771, 242, 88, 24)},
    {"按钮_删除地址到数据库", "QPushButton", "删除地址", "", QRect(861, 242, 88, 24)},
    {"分组框3", "QGroupBox", "", "", QRect(760, 277, 250, 211)},
    {"标签27", "QLabel", "联想规则：", "", QRect(776, 296, 80, 24)},
    {"组合框_联想填充", "QComboBox", "顺序联想|逆序联想|EMS联想|顺丰联想|宅急送联想|手动连续输入", "",
     QRect(864, 296, 128, 25)},
    {"标签29", "QLabel", "起始单号：", "", QRect(776, 328, 80, 24)},
    {"编辑框_起始单号", "QLineEdit", nullptr, "", QRect(864, 328, 128, 24)},
    {"按钮_提交单号", "QPushButton", "提交单号", "", QRect(864, 356, 128, 24)},
    {"外形框1", "QFrame", nullptr, "", QRect(8, 495, 1003, 200)},
    {kTab, "QTabWidget", "发件人信息|收件人信息|订单详情", kFrame, QRect(2, 2, 558, 193)},
    {"编辑框_发件信息_发件人姓名", "QLineEdit", "姓名：", kTab, QRect(47, 37, 70, 24)},
    {"编辑框_发件信息_公司", "QLineEdit", "公司：", kTab, QRect(267, 37, 89, 24)},
    {"编辑框_发件信息_卖家ID", "QLineEdit", "卖家昵称：", kTab, QRect(432, 37, 110, 24)},
    {"编辑框_发件信息_手机", "QLineEdit", "手机：", kTab, QRect(47, 69, 89, 24)},
    {"编辑框_发件信息_座机", "QLineEdit", "座机：", kTab, QRect(176, 69, 89, 24)},
    {"编辑框_发件信息_网店名称", "QLineEdit", "网店名称：", kTab, QRect(432, 68, 110, 24)},
    {"组合框_发件信息_省", "QComboBox", "省份：", kTab, QRect(52, 101, 70, 20)},
    {"组合框_发件信息_市", "QComboBox", "城市：", kTab, QRect(167, 101, 80, 20)},
    {"组合框_发件信息_区", "QComboBox", "区域：", kTab, QRect(292, 101, 70, 20)},
    {"编辑框_发件信息_网店地址", "QLineEdit", "网店网址：", kTab, QRect(432, 101, 110, 24)},
    {"编辑框_发件信息_详细地址", "QLineEdit", "详细地址：", kTab, QRect(76, 133, 283, 24)},
    {"编辑框_发件信息_邮编", "QLineEdit", "邮编：", kTab, QRect(405, 133, 70, 24)},
    {"编辑框_收件信息_收件人姓名", "QLineEdit", "姓名：", kTab, QRect(47, 37, 70, 24)},
    {"编辑框_收件信息_公司", "QLineEdit", "公司：", kTab, QRect(267, 37, 89, 24)},
    {"编辑框_收件信息_买家ID", "QLineEdit", "买家昵称：", kTab, QRect(432, 37, 110, 24)},
    {"编辑框_收件信息_手机", "QLineEdit", "手机：", kTab, QRect(47, 69, 89, 24)},
    {"编辑框_收件信息_座机", "QLineEdit", "座机：", kTab, QRect(176, 69, 89, 24)},
    {"组合框_收件信息_省", "QComboBox", "省份：", kTab, QRect(52, 101, 70, 20)},
    {"组合框_收件信息_市", "QComboBox", "城市：", kTab, QRect(167, 101, 80, 20)},
    {"组合框_收件信息_区", "QComboBox", "区域：", kTab, QRect(292, 101, 70, 20)},
    {"编辑框_收件信息_详细地址", "QLineEdit", "详细地址：", kTab, QRect(76, 133, 283, 24)},
    {"编辑框_收件信息_邮编", "QLineEdit", "邮编：", kTab, QRect(405, 133, 70, 24)},
    {"编辑框_收件信息_订单详情", "QPlainTextEdit", "订单物品：", kTab, QRect(6, 51, 352, 135)},
    {"编辑框_收件信息_自定义备注", "QPlainTextEdit", "自定备注：", kTab, QRect(364, 51, 186, 135)},
    {"分组框1", "QGroupBox", "保存修改", kFrame, QRect(566, 2, 176, 193)},
    {"分组框_打印信息", "QGroupBox", "打印信息", kFrame, QRect(747, 2, 254, 193)},
    {"标签25", "QLabel", "打印份数：", "", QRect(579, 520, 64, 24)},
    {"编辑框_打印份数", "QLineEdit", nullptr, "", QRect(643, 520, 85, 24)},
    {"标签26", "QLabel", "打印编号：", "", QRect(579, 552, 64, 24)},
    {"编辑框_打印编号", "QLineEdit", nullptr, "", QRect(643, 552, 85, 24)},
    {"按钮_保存修改", "QPushButton", "保存修改", "", QRect(584, 592, 64, 32)},
    {"按钮_删除选中", "QPushButton", "删除选中", "", QRect(672, 592, 64, 32)},
    {"按钮_添加新条目", "QPushButton", "添加新条目", "", QRect(584, 640, 152, 32)},
    {"标签28", "QLabel", "模板：", "", QRect(760, 520, 40, 24)},
    {"组合框_模板名称", "QComboBox", nullptr, "", QRect(800, 520, 128, 24)},
    {"按钮_选择模板", "QPushButton", "选择模板", "", QRect(936, 520, 62, 24)},
    {"按钮_校准模板", "QPushButton", "校准模板", "", QRect(936, 544, 62, 24)},
    {"超级列表框_快递配置_批量自由打印", "QTreeWidget", nullptr, "", QRect(761, 552, 168, 132)},
    {"按钮_打印", "QPushButton", "打印", "", QRect(936, 587, 64, 32)},
    {"按钮_预览", "QPushButton", "预览", "", QRect(936, 619, 64, 32)},
    {"按钮_导出", "QPushButton", "导出", "", QRect(936, 651, 64, 32)},
};

// The text a user reads on a control; for a box of a tab page, the label beside it:
// left of it on the same line, or above it for the two order detail boxes.
QString ShownText(QWidget* control)
{
    // The checks run in this order because the tab-page branch must come before the QLabel and
    // QComboBox branches: a combo on a page yields its label, not its items.
    if (auto* button = qobject_cast<QPushButton*>(control)) {
        return button->text();
    }
    if (auto* box = qobject_cast<QGroupBox*>(control)) {
        return box->title();
    }
    // The page titles are joined with "|", the same form kControls uses for drop-down items, so
    // "发件人信息|收件人信息|订单详情" is compared as one string.
    if (auto* tab = qobject_cast<QTabWidget*>(control)) {
        QStringList pages;
        for (int i = 0; i < tab->count(); ++i) {
            pages << tab->tabText(i);
        }
        return pages.join(QLatin1Char('|'));
    }
    // A box on a page has the page as parent, the tab control's inner stacked widget as
    // grandparent, and the QTabWidget one level above that. The null checks keep the chain from
    // being followed past the top.
    if (control->parentWidget() != nullptr && control->parentWidget()->parentWidget() != nullptr &&
        qobject_cast<QTabWidget*>(control->parentWidget()->parentWidget()->parentWidget()) != nullptr) {
        // Plain text edits take their label from above; every other box takes it from its left.
        const bool above = qobject_cast<QPlainTextEdit*>(control) != nullptr;
        // Only the page's direct children are searched, that is, siblings of the box. The first
        // label that matches wins.
        for (QLabel* label : control->parentWidget()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
            const QRect place = label->geometry();
            const QRect box = control->geometry();
            // QRect bottom() and right() are inclusive: a label ending at x=40 matches an edit
            // starting at x=47 with the same top, since the gap is 7, at most 10. Above works the
            // same way with a shared left edge and a vertical gap.
            if (above ? place.left() == box.left() && place.bottom() < box.top() && box.top() - place.bottom() <= 10
                      : place.top() == box.top() && place.right() < box.left() && box.left() - place.right() <= 10) {
                return label->text();
            }
        }
        // A visible marker instead of an empty string, so a box without a label shows up plainly
        // in the failure message.
        return QStringLiteral("<no label>");
    }
    if (auto* label = qobject_cast<QLabel*>(control)) {
        return label->text();
    }
    if (auto* combo = qobject_cast<QComboBox*>(control)) {
        QStringList items;
        for (int i = 0; i < combo->count(); ++i) {
            items << combo->itemText(i);
        }
        return items.join(QLatin1Char('|'));
    }
    // Line edits, frames and tree widgets outside the pages give an empty text; their entries use
    // nullptr, so it is never compared.
    return {};
}

TEST(MainWindow, EveryControlHasItsKindTextAndPlace)
{
    desk::app::MainWindow window;
    window.show();
    for (const Placed& placed : kControls) {
        SCOPED_TRACE(placed.name);
        // ASSERT_NE returns from the whole test, so the first missing name ends the loop;
        // SCOPED_TRACE names it in the failure.
        auto* control = testing_support::NamedControl(window, placed.name);
        ASSERT_NE(control, nullptr);
        // On a mismatch the failure prints the actual class name.
        EXPECT_TRUE(control->inherits(placed.kind)) << control->metaObject()->className();
        if (placed.text != nullptr) {
            EXPECT_EQ(ShownText(control), QString::fromUtf8(placed.text));
        }
        // An empty reference means the window itself; any other reference is looked up by name and
        // must exist.
        QWidget* reference =
            *placed.reference == '\0' ? &window : testing_support::NamedControl(window, placed.reference);
        ASSERT_NE(reference, nullptr);
        // mapTo of the origin gives the control's top-left in the reference's coordinates, which
        // is compared together with the size.
        EXPECT_EQ(QRect(control->mapTo(reference, QPoint()), control->size()), placed.rect);
    }
}

// The typed handles are found once in the built layout: a layout that lacks a control
// of the description, or holds one of another kind under its name, is refused, naming
// the control.
TEST(MainControls, ALayoutMissingAControlIsRefusedByItsName)
{
    using testing_support::NamedControl;
    // Each case spoils one freshly built layout in its own way, and the name is what
    // FindMainControls must then report.
    const struct {
        const char* name;
        std::function<void(QWidget& form)> spoil;
    } cases[] = {
        {"按钮_打印", [](QWidget& form) { delete NamedControl(form, "按钮_打印"); }},
        {"组合框_收件信息_区",
         [](QWidget& form) {
             // Replaces the combo with a QLineEdit under the same name and parent, so the name
             // still resolves but to the wrong kind.
             QWidget* combo = NamedControl(form, "组合框_收件信息_区");
             (new QLineEdit(combo->parentWidget()))->setObjectName(combo->objectName());
             // Deleted only after its name and parent have been copied.
             delete combo;
         }},
        {"编辑框_收件信息_自定义备注",
         [](QWidget& form) {
             // Renames the control to a near name, so nothing answers to the original one.
             NamedControl(form, "编辑框_收件信息_自定义备注")
                 ->setObjectName(QString::fromUtf8("编辑框_收件信息_自定备注"));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new form for each case, so one spoil never carries into the next.
        QWidget form;
        const desk::forms::MainControls built = desk::forms::BuildMainLayout(form);
        // The handle BuildMainLayout returns must be the same widget a lookup by name finds.
        EXPECT_EQ(built.recipient.region.district, NamedControl(form, "组合框_收件信息_区"));
        // Preset to a non-empty value so the next check proves that a successful find clears it.
        std::string missing = "stale";
        ASSERT_TRUE(desk::forms::FindMainControls(form, missing).has_value());
        EXPECT_EQ(missing, "");
        c.spoil(form);
        // After spoiling, the find fails and leaves the spoiled control's name in missing.
        EXPECT_FALSE(desk::forms::FindMainControls(form, missing).has_value());
        EXPECT_EQ(missing, c.name);
    }
}

TEST(MainWindow, TheFirstWindowGivesTheDeskChineseTextsAndTheDialogFont)
{
    desk::app::MainWindow window;
    // Constructing the window is what must have set the application-wide look that
    // ExpectDialogLook checks; the window then uses the application's font.
    testing_support::ExpectDialogLook();
    EXPECT_EQ(window.font(), QGuiApplication::font());
}

TEST(MainWindow, WindowAndComboStates)
{
    desk::app::MainWindow window;
    // Title and geometry are checked without showing the window, so they come from construction
    // alone.
    EXPECT_EQ(window.windowTitle(), QString::fromUtf8("Ordwell淘宝快递单系统"));
    EXPECT_EQ(window.geometry(), QRect(50, 50, 1018, 731));

    const desk::forms::MainControls& controls = window.Controls();
    const QComboBox* filter = controls.listFilter;
    ASSERT_NE(filter, nullptr);
    EXPECT_FALSE(filter->isEditable());
    // Starts on the first item of 组合框_显示数据's list.
    EXPECT_EQ(filter->currentText(), QString::fromUtf8("全部"));
    EXPECT_FALSE(controls.numberingRule->isEditable());
    const desk::forms::RegionCombos sender = controls.sender.region;
    const desk::forms::RegionCombos recipient = controls.recipient.region;
    // All six region combos of both pages accept typed text, unlike the two selection combos
    // above.
    for (const QComboBox* combo :
         {sender.province, sender.city, sender.district, recipient.province, recipient.city, recipient.district}) {
        EXPECT_TRUE(combo->isEditable()) << combo->objectName().toStdString();
    }
}

TEST(MainWindow, ControlTextsAreGbkWithCrLfLineBreaks)
{
    desk::app::MainWindow window;
    // GBK bytes with CRLF breaks, the form in which SetNamedControlText and NamedControlText
    // exchange texts.
    const std::string goods = platform::Utf8ToGbk("连衣裙 x1\r\n衬衫 x2");
    using testing_support::NamedControlText;
    using testing_support::SetNamedControlText;
    SetNamedControlText(window, "编辑框_收件信息_订单详情", goods);
    // The widget itself holds the text as Unicode with only LF breaks.
    EXPECT_EQ(window.Controls().recipient.goods->toPlainText(), QString::fromUtf8("连衣裙 x1\n衬衫 x2"));
    // Reading back restores both the GBK bytes and the CRLF breaks, so the round trip is
    // byte-equal.
    EXPECT_EQ(NamedControlText(window, "编辑框_收件信息_订单详情"), goods);

    const std::string province = platform::Utf8ToGbk("广东");
    // An editable combo's text goes through the same conversion as an edit's.
    SetNamedControlText(window, "组合框_收件信息_省", province);
    EXPECT_EQ(NamedControlText(window, "组合框_收件信息_省"), province);
    // ASCII text, apostrophe included, passes unchanged.
    SetNamedControlText(window, "编辑框_收件信息_收件人姓名", "O'Neil");
    EXPECT_EQ(NamedControlText(window, "编辑框_收件信息_收件人姓名"), "O'Neil");
    // An unknown name reads as an empty text.
    EXPECT_EQ(NamedControlText(window, "没有这个控件"), "");
}

}  // namespace
