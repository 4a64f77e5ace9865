/*
 * Builds the main window from fixed rectangles: the Place helpers create each control under its
 * parent and convert a rectangle given in a reference widget's coordinates into parent-relative
 * geometry. Controls on tab pages also keep their tab-relative rectangle as a property, and
 * TabControl moves them again on show and resize, once the page area's offset inside the tab
 * control is known. The two address pages get their boxes from one table expanded per group, and
 * after building, FindMainControls collects the handles, and a missing one stops the process
 * through qFatal.
 */
#include "desk/forms/main_controls.h"

#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace desk::forms {

namespace {

// The literals in this file are UTF-8 and are converted through this.
QString U(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// The tab control: places of its pages' controls are given relative to the tab
// control itself, so they are laid out again whenever the pages' area moves.
class TabControl : public QTabWidget {
public:
    using QTabWidget::QTabWidget;

    // Name of the dynamic property holding a control's rectangle in tab-control coordinates.
    static constexpr const char* kPlaceProperty = "placeInTabControl";

protected:
    // The pages' area only has its final place once the tab control is shown, so the rectangles
    // are applied again here and after each resize.
    void showEvent(QShowEvent* event) override
    {
        QTabWidget::showEvent(event);
        PlacePageControls();
    }

    void resizeEvent(QResizeEvent* event) override
    {
        QTabWidget::resizeEvent(event);
        PlacePageControls();
    }

private:
    // origin is the top-left of the pages' contents in the tab control's coordinates; subtracting
    // it turns a tab-relative rectangle into a page-relative one. If that origin were (2, 25), a
    // box stored at (47, 37) would land at (45, 12) on its page. Only direct children carrying the
    // property are moved, and the labels made by LabelledBox and DetailBox carry it as well.
    void PlacePageControls()
    {
        for (int i = 0; i < count(); ++i) {
            QWidget* page = widget(i);
            QWidget* pages = page->parentWidget();
            const QPoint origin = pages->mapTo(this, pages->contentsRect().topLeft());
            for (QWidget* control : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                const QVariant place = control->property(kPlaceProperty);
                if (place.isValid()) {
                    control->setGeometry(place.toRect().translated(-origin));
                }
            }
        }
    }
};

// Places a new child of parent at rect, given in the coordinates of reference (the
// window, a frame or the tab control, an ancestor of parent or parent itself).
template <class Control>
Control* Place(QWidget* parent, QWidget* reference, const char* name, QRect rect)
{
    // The new control is owned by parent through Qt's parent-child tree.
    auto* control = new Control(parent);
    if (name != nullptr) {
        control->setObjectName(U(name));
    }
    // Only controls placed relative to a tab control record their rectangle for later re-placing.
    if (qobject_cast<QTabWidget*>(reference) != nullptr) {
        control->setProperty(TabControl::kPlaceProperty, rect);
    }
    // origin is parent's top-left in reference coordinates, so reference must be parent or one of
    // its ancestors. The settings group sits at (8, 4), so a button given at (24, 24) in window
    // coordinates gets (16, 20) inside the group.
    const QPoint origin = parent == reference ? QPoint() : parent->mapTo(reference, QPoint());
    control->setGeometry(rect.translated(-origin));
    return control;
}

QPushButton* Button(QWidget* parent, QWidget* reference, const char* name, const char* text, QRect rect)
{
    auto* button = Place<QPushButton>(parent, reference, name, rect);
    button->setText(U(text));
    return button;
}

QLabel* Label(QWidget* parent, QWidget* reference, const char* name, const char* text, QRect rect)
{
    auto* label = Place<QLabel>(parent, reference, name, rect);
    label->setText(U(text));
    return label;
}

QComboBox* DropList(QWidget* parent, QWidget* reference, const char* name, std::initializer_list<const char*> items,
                    QRect rect)
{
    auto* combo = Place<QComboBox>(parent, reference, name, rect);
    for (const char* item : items) {
        combo->addItem(U(item));
    }
    // An empty item list leaves no current item, as with the sheets combo; otherwise the first
    // item is chosen.
    combo->setCurrentIndex(items.size() == 0 ? -1 : 0);
    return combo;
}

// Makes a combo editable without inserting what the user types into its list.
QComboBox* MakeEditable(QComboBox* combo)
{
    combo->setEditable(true);
    // NoInsert keeps typed text out of the list, so the items stay as added.
    combo->setInsertPolicy(QComboBox::NoInsert);
    return combo;
}

QComboBox* EditableCombo(QWidget* parent, QWidget* reference, const char* name, QRect rect)
{
    return MakeEditable(Place<QComboBox>(parent, reference, name, rect));
}

QTreeWidget* ListView(QWidget* parent, QWidget* reference, const char* name, QRect rect)
{
    auto* list = Place<QTreeWidget>(parent, reference, name, rect);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setColumnCount(1);
    // One column with an empty header label.
    list->setHeaderLabels({QString()});
    return list;
}

QGroupBox* GroupBox(QWidget* parent, const char* name, const char* caption, QRect rect)
{
    auto* box = Place<QGroupBox>(parent, parent, name, rect);
    box->setTitle(U(caption));
    return box;
}

QFrame* Frame(QWidget* parent, const char* name, QRect rect)
{
    auto* frame = Place<QFrame>(parent, parent, name, rect);
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Sunken);
    return frame;
}

// An edit box of a tab page with its label standing left of it on the same line.
template <class Box>
Box* LabelledBox(QWidget* page, QWidget* tab, const char* name, const char* labelText, QRect rect)
{
    const QString text = U(labelText);
    // The label is 4 pixels wider than its text and ends 2 pixels left of the box: a text 36
    // pixels wide gives a 40-pixel label starting at rect.x() - 42.
    const int width = page->fontMetrics().horizontalAdvance(text) + 4;
    Label(page, tab, nullptr, labelText, QRect(rect.x() - width - 2, rect.y(), width, rect.height()))
        ->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return Place<Box>(page, tab, name, rect);
}

QComboBox* LabelledCombo(QWidget* page, QWidget* tab, const char* name, const char* labelText, QRect rect)
{
    return MakeEditable(LabelledBox<QComboBox>(page, tab, name, labelText, rect));
}

// A multi-line box of a tab page with its label above it.
QPlainTextEdit* DetailBox(QWidget* page, QWidget* tab, const char* name, const char* labelText, QRect rect,
                          QPoint labelPlace)
{
    // The label is 20 pixels high and as wide as the box, at the given place.
    Label(page, tab, nullptr, labelText, QRect(labelPlace, QSize(rect.width(), 20)));
    return Place<QPlainTextEdit>(page, tab, name, rect);
}

}  // namespace

MainControls BuildMainLayout(QWidget& form)
{
    QWidget* const window = &form;
    window->setWindowTitle(U("Ordwell淘宝快递单系统"));
    window->setGeometry(50, 50, 1018, 731);
    // setGeometry puts the window at (50, 50) and setFixedSize keeps the user from resizing it,
    // which the fixed rectangles below depend on.
    window->setFixedSize(1018, 731);

    // Settings group at the top; its controls are placed in window coordinates.
    QGroupBox* settings = GroupBox(window, "分组框2", "设置", QRect(8, 4, 750, 88));
    Button(settings, window, "按钮_打开Excel", "打开Excel", QRect(24, 24, 80, 24));
    Button(settings, window, "按钮_刷新显示", "刷新显示", QRect(24, 56, 80, 24));
    // A one-pixel-wide label with a vertical-line frame serves as the separator between the two
    // button columns.
    QLabel* separator = Label(settings, window, "标签2", "", QRect(112, 13, 1, 75));
    separator->setFrameShape(QFrame::VLine);
    separator->setFrameShadow(QFrame::Plain);
    separator->setForegroundRole(QPalette::Dark);
    DropList(settings, window, "组合框_显示数据", {"全部", "未打印", "已打印"}, QRect(121, 26, 98, 25));
    DropList(settings, window, "组合框_表名", {}, QRect(121, 56, 98, 25));
    Button(settings, window, "按钮_设置对应字段", "设置对应字段", QRect(233, 24, 80, 24));
    Button(settings, window, "按钮_清空数据库", "清空数据库", QRect(233, 56, 80, 24));
    Label(settings, window, "标签30", "搜索关键词：", QRect(322, 56, 74, 24));
    Place<QLineEdit>(settings, window, "编辑框_搜索关键词", QRect(396, 56, 144, 24));
    Button(settings, window, "按钮_查询", "查询", QRect(542, 56, 62, 24));
    Button(settings, window, "按钮_安装浏览器右键菜单", "安装浏览器右键菜单", QRect(616, 24, 120, 24));
    Button(settings, window, "按钮_卸载浏览器右键菜单", "卸载浏览器右键菜单", QRect(616, 56, 120, 24));

    // Frame of the order list; the viewer itself is created by the start sequence.
    Frame(window, "外形框_查询显示器", QRect(8, 96, 750, 392));

    // Right column: sender addresses and waybill numbers.
    QGroupBox* senders = GroupBox(window, "分组框4", "发件人信息", QRect(761, 4, 250, 268));
    ListView(senders, window, "超级列表框_发件人地址信息列表", QRect(765, 19, 242, 220));
    Button(senders, window, "按钮_添加地址到数据库", "保存发件地址", QRect(771, 242, 88, 24));
    Button(senders, window, "按钮_删除地址到数据库", "删除地址", QRect(861, 242, 88, 24));

    QGroupBox* numbers = GroupBox(window, "分组框3", "", QRect(760, 277, 250, 211));
    Label(numbers, window, "标签27", "联想规则：", QRect(776, 296, 80, 24));
    DropList(numbers, window, "组合框_联想填充",
             {"顺序联想", "逆序联想", "EMS联想", "顺丰联想", "宅急送联想", "手动连续输入"}, QRect(864, 296, 128, 25));
    Label(numbers, window, "标签29", "起始单号：", QRect(776, 328, 80, 24));
    Place<QLineEdit>(numbers, window, "编辑框_起始单号", QRect(864, 328, 128, 24));
    Button(numbers, window, "按钮_提交单号", "提交单号", QRect(864, 356, 128, 24));

    // Bottom frame: the order-editing tab control, the save group and the print group.
    QFrame* bottom = Frame(window, "外形框1", QRect(8, 495, 1003, 200));
    // The tab control's rectangle is relative to the bottom frame, so the frame is both parent and
    // reference.
    auto* tab = Place<TabControl>(bottom, bottom, "高级选择夹_订单修改", QRect(2, 2, 558, 193));
    // The pages are created without a parent; addTab reparents them into the tab control's page
    // area.
    auto* senderPage = new QWidget;
    auto* recipientPage = new QWidget;
    auto* detailPage = new QWidget;
    tab->addTab(senderPage, U("发件人信息"));
    tab->addTab(recipientPage, U("收件人信息"));
    tab->addTab(detailPage, U("订单详情"));

    // The boxes of the two address pages; "<kind><group><name>" names a box that both
    // pages have at the same place. Each page creates its boxes in reading order.
    struct PageBox {
        const char* group;  // nullptr: both pages
        const char* kind;
        const char* name;
        const char* label;
        QRect place;
    };
    // Rows with a null group go on both pages; name starts with "_" so that kind + group + name
    // gives, for example, "编辑框_收件信息_公司", as ControlFinder expects.
    static const PageBox kPageBoxes[] = {
        {"发件信息", "编辑框_", "_发件人姓名", "姓名：", QRect(47, 37, 70, 24)},
        {"收件信息", "编辑框_", "_收件人姓名", "姓名：", QRect(47, 37, 70, 24)},
        {nullptr, "编辑框_", "_公司", "公司：", QRect(267, 37, 89, 24)},
        {"发件信息", "编辑框_", "_卖家ID", "卖家昵称：", QRect(432, 37, 110, 24)},
        {"收件信息", "编辑框_", "_买家ID", "买家昵称：", QRect(432, 37, 110, 24)},
        {nullptr, "编辑框_", "_手机", "手机：", QRect(47, 69, 89, 24)},
        {nullptr, "编辑框_", "_座机", "座机：", QRect(176, 69, 89, 24)},
        {"发件信息", "编辑框_", "_网店名称", "网店名称：", QRect(432, 68, 110, 24)},
        {nullptr, "组合框_", "_省", "省份：", QRect(52, 101, 70, 20)},
        {nullptr, "组合框_", "_市", "城市：", QRect(167, 101, 80, 20)},
        {nullptr, "组合框_", "_区", "区域：", QRect(292, 101, 70, 20)},
        {"发件信息", "编辑框_", "_网店地址", "网店网址：", QRect(432, 101, 110, 24)},
        {nullptr, "编辑框_", "_详细地址", "详细地址：", QRect(76, 133, 283, 24)},
        {nullptr, "编辑框_", "_邮编", "邮编：", QRect(405, 133, 70, 24)},
    };
    for (const auto& [page, group] : {std::pair{senderPage, "发件信息"}, std::pair{recipientPage, "收件信息"}}) {
        for (const PageBox& box : kPageBoxes) {
            // Rows of the other page's group are skipped.
            if (box.group != nullptr && std::string_view(box.group) != group) {
                continue;
            }
            const std::string name = std::string(box.kind) + group + box.name;
            // Rows of the combo kind become editable region combos; all other rows become line
            // edits.
            if (std::string_view(box.kind) == "组合框_") {
                LabelledCombo(page, tab, name.c_str(), box.label, box.place);
            } else {
                LabelledBox<QLineEdit>(page, tab, name.c_str(), box.label, box.place);
            }
        }
    }

    // These two boxes carry names of the recipient group because FindMainControls looks them up as
    // the recipient's goods and note.
    DetailBox(detailPage, tab, "编辑框_收件信息_订单详情", "订单物品：", QRect(6, 51, 352, 135), QPoint(6, 27));
    DetailBox(detailPage, tab, "编辑框_收件信息_自定义备注", "自定备注：", QRect(364, 51, 186, 135), QPoint(364, 27));
    // Index 1 makes the recipient page the one shown at start.
    tab->setCurrentIndex(1);

    // Save group and print group; their controls are placed in window coordinates.
    QGroupBox* save = GroupBox(bottom, "分组框1", "保存修改", QRect(566, 2, 176, 193));
    // The save group sits at (574, 497) in the window (bottom frame at (8, 495) plus (566, 2)), so
    // this label at (579, 520) ends up at (5, 23) inside the group.
    Label(save, window, "标签25", "打印份数：", QRect(579, 520, 64, 24));
    Place<QLineEdit>(save, window, "编辑框_打印份数", QRect(643, 520, 85, 24));
    Label(save, window, "标签26", "打印编号：", QRect(579, 552, 64, 24));
    Place<QLineEdit>(save, window, "编辑框_打印编号", QRect(643, 552, 85, 24));
    Button(save, window, "按钮_保存修改", "保存修改", QRect(584, 592, 64, 32));
    Button(save, window, "按钮_删除选中", "删除选中", QRect(672, 592, 64, 32));
    Button(save, window, "按钮_添加新条目", "添加新条目", QRect(584, 640, 152, 32));

    QGroupBox* print = GroupBox(bottom, "分组框_打印信息", "打印信息", QRect(747, 2, 254, 193));
    Label(print, window, "标签28", "模板：", QRect(760, 520, 40, 24));
    EditableCombo(print, window, "组合框_模板名称", QRect(800, 520, 128, 24));
    Button(print, window, "按钮_选择模板", "选择模板", QRect(936, 520, 62, 24));
    Button(print, window, "按钮_校准模板", "校准模板", QRect(936, 544, 62, 24));
    ListView(print, window, "超级列表框_快递配置_批量自由打印", QRect(761, 552, 168, 132));
    Button(print, window, "按钮_打印", "打印", QRect(936, 587, 64, 32));
    Button(print, window, "按钮_预览", "预览", QRect(936, 619, 64, 32));
    Button(print, window, "按钮_导出", "导出", QRect(936, 651, 64, 32));

    std::string missing;
    // Checks the layout against the description; qFatal ends the process, so the dereference below
    // runs only on success.
    std::optional<MainControls> controls = FindMainControls(form, missing);
    if (!controls) {
        qFatal("The main window's layout has no control %s", missing.c_str());
    }
    return *controls;
}

}  // namespace desk::forms
