/*
 * Builds the template picker dialog by hand and runs it against a shared TemplateCatalogue.
 * Construction lays out the controls and connects their signals, then OnCreated runs ScanTemplates
 * and fills four category rows with none current, so the template list stays empty until a
 * category is clicked. A category refills the template list from catalogue_.TemplateList, each row
 * carrying its 1-based list position in column 0. A template row copies its record into
 * PickedTemplate and loads its JPEG preview, scaled to the paper's proportions. Choosing passes
 * the pick to TakePickedTemplate and closes the dialog; deleting removes the file and rescans.
 */
#include "desk/templates/template_picker_window.h"

#include "common/text.h"
#include "desk/forms/control_text.h"
#include "desk/forms/desk_window.h"
#include "desk/templates/printer_configs.h"
#include "desk/templates/template_catalogue.h"
#include "desk/templates/waybill_templates.h"
#include "platform/atomic_file.h"
#include "platform/gbk.h"
#include "platform/message_box.h"
#include "platform/native_path.h"
#include "platform/picture_codec.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

namespace desk::templates {

namespace {

// The preview canvas size; PreviewDrawRect fits a picture to the full width or the full height, so
// both numbers fix the drawing scale.
constexpr int kCanvasWidth = 584;
constexpr int kCanvasHeight = 310;

// UTF-8 literal as GBK bytes, for comparing with text that was already converted to GBK, such as
// the selected category name.
std::string G(const char* utf8)
{
    return platform::Utf8ToGbk(utf8);
}

// UTF-8 literal as a QString, used for every visible text and object name.
QString U(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// trunc(numerator * scale / divisor) as a drawing length; 0 when the division has no
// result or gives no positive length a canvas can hold.
int ScaledLength(float numerator, int scale, float divisor)
{
    // A zero divisor would give infinity or NaN, so it yields no length instead.
    if (divisor == 0.0f) {
        return 0;
    }
    // Example: numerator 100, scale 310 and divisor 180 give trunc(172.2) = 172. The product is
    // taken in double, so a large float paper size does not lose precision before the division.
    const double length = std::trunc(static_cast<double>(numerator) * scale / static_cast<double>(divisor));
    // Negative or non-finite results, such as from a negative paper size, count as no length.
    if (!std::isfinite(length) || length <= 0.0) {
        return 0;
    }
    // Capped at 32767 before the conversion, so the int cast never receives an out-of-range
    // double.
    return static_cast<int>(std::min(length, 32767.0));
}

// The preview canvas: cleared to white, with the picture stretched into its rectangle.
class PreviewCanvas : public QWidget {
public:
    using QWidget::QWidget;

    // Stores the picture and its target rectangle and requests a repaint; the drawing itself
    // happens in paintEvent.
    void Show(const QImage& picture, const QRect& rect)
    {
        picture_ = picture;
        rect_ = rect;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // The whole widget is cleared on every paint, so after a null picture or an empty
        // rectangle the canvas is plain white rather than showing the previous preview.
        painter.fillRect(rect(), Qt::white);
        if (!picture_.isNull() && !rect_.isEmpty()) {
            // Smooth filtering is used because drawImage stretches the picture into rect_. The
            // proportions of rect_ come from the paper, not from the picture.
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(rect_, picture_);
        }
    }

private:
    QImage picture_;
    QRect rect_;
};

// Builds a flat list with single-row selection and one column per title. A width of 0 hides its
// column; this is how the category list hides its row-number column.
QTreeWidget* ListView(QWidget* parent, const char* name, QRect place, const QStringList& titles,
                      const std::vector<int>& widths)
{
    auto* list = new QTreeWidget(parent);
    list->setObjectName(U(name));
    list->setGeometry(place);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setColumnCount(static_cast<int>(titles.size()));
    list->setHeaderLabels(titles);
    for (size_t c = 0; c < widths.size(); ++c) {
        list->setColumnWidth(static_cast<int>(c), widths[c]);
        list->setColumnHidden(static_cast<int>(c), widths[c] == 0);
    }
    return list;
}

void Label(QWidget* parent, const char* text, QPoint at)
{
    auto* label = new QLabel(U(text), parent);
    label->move(at);
    label->adjustSize();
}

QPushButton* Button(QWidget* parent, const char* name, const char* text, QRect place)
{
    auto* button = new QPushButton(U(text), parent);
    button->setObjectName(U(name));
    button->setGeometry(place);
    return button;
}

// The integer in column 0 of the list's current row; 0 without a current row.
int CurrentRowNumber(const QTreeWidget& list)
{
    const QTreeWidgetItem* item = list.currentItem();
    // Column 0 text that is not a number also gives 0 through toInt.
    return item == nullptr ? 0 : item->text(0).toInt();
}

}  // namespace

// The picture's orientation decides which side fills the canvas, but the other side comes from the
// paper's ratio. Example: a landscape picture on paper 180 wide and 100 long gives 584 x
// trunc(100*584/180) = 584 x 324.
QRect PreviewDrawRect(const QImage& picture, float paperWidth, float paperLength)
{
    if (!picture.isNull() && picture.width() > picture.height()) {
        const int height = ScaledLength(paperLength, kCanvasWidth, paperWidth);
        return height > 0 ? QRect(0, 0, kCanvasWidth, height) : QRect();
    }
    // Portrait, square and null pictures fill the height. Example: paper 100 wide and 180 long
    // gives trunc(100*310/180) = 172, so 172 x 310.
    const int width = ScaledLength(paperWidth, kCanvasHeight, paperLength);
    return width > 0 ? QRect(0, 0, width, kCanvasHeight) : QRect();
}

TemplatePickerWindow::TemplatePickerWindow(TemplateCatalogue& catalogue, QWidget* owner)
    : QDialog(owner), catalogue_(catalogue)
{
    // The controls must exist before OnCreated clears and fills the lists.
    BuildControls();
    OnCreated();
}

TemplatePickerWindow::~TemplatePickerWindow()
{
    // OnDestroying: the preview picture goes with the window.
    previewPicture_ = QImage();
}

void TemplatePickerWindow::BuildControls()
{
    setWindowTitle(U("选择模板"));
    setFixedSize(845, 438);
    Label(this, "选择模板：", QPoint(7, 8));
    // Widths {0, 98} hide column 0, which holds "0" for every category row (see OnCreated).
    categories_ = ListView(this, "超级列表框_分类", QRect(7, 34, 98, 368), {U("序号"), U("模板分类")}, {0, 98});
    // Column 0 shows the 1-based TemplateList position that CurrentTemplateIndex reads back.
    templates_ = ListView(this, "超级列表框_路径列表", QRect(107, 34, 144, 368),
                          {U("序号"), U("模板名称"), U("模板路径")}, {25, 150, 150});
    Label(this, "模板预览：", QPoint(253, 8));
    canvas_ = new PreviewCanvas(this);
    canvas_->setObjectName(U("画板_预览"));
    canvas_->setGeometry(253, 34, kCanvasWidth, kCanvasHeight);
    QPushButton* choose = Button(this, "按钮1", "选择模板", QRect(291, 352, 120, 40));
    QPushButton* remove = Button(this, "按钮2", "删除模板", QRect(467, 352, 120, 40));
    // Neither button is auto-default, so pressing Enter in the dialog does not choose or delete
    // through Qt's auto-default mechanism.
    choose->setAutoDefault(false);
    remove->setAutoDefault(false);

    // Each lambda drops the signal's arguments; the handlers read the current items themselves.
    connect(categories_, &QTreeWidget::currentItemChanged, this, [this] { OnCategorySelectionChanged(); });
    connect(templates_, &QTreeWidget::currentItemChanged, this, [this] { OnTemplateSelectionChanged(); });
    connect(templates_, &QTreeWidget::itemDoubleClicked, this, [this] { OnTemplateDoubleClicked(); });
    connect(choose, &QPushButton::clicked, this, [this] { OnChooseClicked(); });
    connect(remove, &QPushButton::clicked, this, [this] { OnDeleteClicked(); });
}

void TemplatePickerWindow::OnCreated()
{
    // ScanTemplates runs first, so every category filters the list it leaves in catalogue_.
    ScanTemplates(catalogue_);
    // Signals stay blocked while the lists are cleared and refilled, so no selection handler runs
    // on half-built lists. The blockers release when the function returns.
    const QSignalBlocker blockCategories(categories_);
    const QSignalBlocker blockTemplates(templates_);
    categories_->clear();
    templates_->clear();
    for (const char* category : {"全部", "收藏模板", "其他快递模板", "电子面单模板"}) {
        new QTreeWidgetItem(categories_, QStringList{QStringLiteral("0"), U(category)});
    }
    // No category is current, so the template list stays empty until the user picks one.
    categories_->setCurrentItem(nullptr);
}

void TemplatePickerWindow::OnCategorySelectionChanged()
{
    const QTreeWidgetItem* item = categories_->currentItem();
    if (item != nullptr) {
        // The category text is compared in GBK, the encoding the catalogue's titles are read in.
        FilterTemplateList(platform::QStringToGbk(item->text(1)));
    }
}

void TemplatePickerWindow::FilterTemplateList(const std::string& categoryGbk)
{
    templates_->clear();
    // The first 4 GBK bytes are the category's first two characters. For example, "电子面单模板" keeps
    // "电子", and every record whose title contains it is listed.
    const std::string prefix = categoryGbk.substr(0, 4);
    // These two categories list every record, whatever its title.
    const bool listsAll = categoryGbk == G("全部") || categoryGbk == G("其他快递模板");
    const bool favourites = categoryGbk == G("收藏模板");
    for (size_t i = 0; i < catalogue_.TemplateList.size(); ++i) {
        const TemplateRecord& record = catalogue_.TemplateList[i];
        // Column 0 is i + 1, the record's position in the full TemplateList, so the numbers of a
        // filtered list can skip.
        const QStringList row{QString::number(i + 1), platform::GbkToQString(record.Title),
                              platform::GbkToQString(record.FileName)};
        if (listsAll || common::TextFind(record.Title, prefix, 1, true) > 0) {
            new QTreeWidgetItem(templates_, row);
        }
        // Favourites are listed by their Favourite flag, independently of the title test above.
        if (favourites && record.Favourite != 0) {
            new QTreeWidgetItem(templates_, row);
        }
    }
}

int TemplatePickerWindow::CurrentTemplateIndex() const
{
    const int index = CurrentRowNumber(*templates_);
    // A row number beyond TemplateList counts as no selection. Callers that check index >= 1 can
    // then index TemplateList with index - 1.
    return index <= static_cast<int>(catalogue_.TemplateList.size()) ? index : 0;
}

void TemplatePickerWindow::OnTemplateSelectionChanged()
{
    const int index = CurrentTemplateIndex();
    if (index < 1) {
        return;
    }
    // The record is copied into PickedTemplate as soon as a row becomes current, before the user
    // chooses.
    catalogue_.PickedTemplate = catalogue_.TemplateList[static_cast<size_t>(index - 1)];
    const TemplateRecord& picked = catalogue_.PickedTemplate;
    // Reset first, so a template with no valid preview path or no readable file shows a blank
    // canvas instead of the previous template's picture.
    previewPicture_ = QImage();
    if (const std::optional<std::string> path = TemplatePreviewPath(picked.FileName)) {
        const std::optional<std::string> bytes = platform::ReadWholeFile(platform::FsPath(*path));
        if (bytes) {
            previewPicture_ = platform::DecodeJpeg(*bytes);
        }
    }
    ShowPreview(previewPicture_, PreviewDrawRect(previewPicture_, picked.PaperWidth, picked.PaperLength));
}

void TemplatePickerWindow::ShowPreview(const QImage& picture, const QRect& rect)
{
    // With no picture, the stored rectangle is empty, so PreviewRect() reports that nothing is
    // drawn.
    previewRect_ = picture.isNull() ? QRect() : rect;
    // canvas_ is only ever created as a PreviewCanvas in BuildControls, and this static_cast
    // relies on that.
    static_cast<PreviewCanvas*>(canvas_)->Show(picture, previewRect_);
}

void TemplatePickerWindow::OnChooseClicked()
{
    // Without a current template row nothing happens and the dialog stays open.
    if (CurrentTemplateIndex() > 0) {
        TakePickedTemplate(catalogue_);
        // accept() ends the exec() loop in OnChooseTemplateClicked.
        accept();
    }
}

void TemplatePickerWindow::OnTemplateDoubleClicked()
{
    // A double-click goes through the same check and choice as the button.
    OnChooseClicked();
}

void TemplatePickerWindow::OnDeleteClicked()
{
    const int index = CurrentTemplateIndex();
    if (index < 1) {
        return;
    }
    // Asked only once a template row is current; any answer other than OK leaves the file and the
    // lists untouched.
    const platform::Answer answer = platform::ShowMessage(
        G("是否确认删除？\r\n此项操作不可恢复，如果删除默认模板，可以通过重装软件来恢复默认模板。"), G("是否确认？"),
        platform::Buttons::OkCancel);
    if (answer != platform::Answer::Ok) {
        return;
    }
    // The name comes from the listing: it stays a name inside "templet", and a link
    // of that name goes, not what it points to.
    if (const std::optional<std::string> path =
            TemplateFilePath(catalogue_.TemplateList[static_cast<size_t>(index - 1)].FileName)) {
        std::error_code error;
        const std::filesystem::path file = platform::FsPath(*path);
        // A directory of that name is left alone. Both calls report through error instead of
        // throwing, so a failed removal just leaves the file in place.
        if (!std::filesystem::is_directory(std::filesystem::symlink_status(file, error))) {
            std::filesystem::remove(file, error);
        }
    }
    // The catalogue is rescanned whether or not the removal worked. The template list stays empty
    // until the category selection changes.
    ScanTemplates(catalogue_);
    templates_->clear();
}

CalibrationWindow::CalibrationWindow(QWidget* owner) : QWidget(owner, Qt::Window)
{
    // The window deletes itself on close, which lets OnCalibrateTemplateClicked create it with new
    // and keep no pointer.
    setAttribute(Qt::WA_DeleteOnClose);
    // A blank title: for an empty one the window system would show the program's name.
    setWindowTitle(QStringLiteral(" "));
    setFixedSize(380, 250);
    // Centred over its owner, its frame inside the screen's free area (the owner's
    // frame tells how wide a frame the window system draws); a window given no place
    // would stand in the screen's corner with its title bar beyond the edge.
    const QScreen* screen = owner != nullptr ? owner->screen() : QGuiApplication::primaryScreen();
    // Without a screen, the area is the window's own size at the origin.
    const QRect area = screen != nullptr ? screen->availableGeometry() : QRect(QPoint(), size());
    QMargins frame;
    if (owner != nullptr) {
        const QRect inner = owner->geometry();
        const QRect outer = owner->frameGeometry();
        // These are the owner's frame margins; with no owner they stay zero.
        frame = QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                         outer.bottom() - inner.bottom());
    }
    QRect place(QPoint(), size().grownBy(frame));
    place.moveCenter(owner != nullptr ? owner->frameGeometry().center() : area.center());
    // Clamped so the frame stays inside the area, with the left edge winning when the frame is
    // wider than the area. Example: area 0..1919 and a 400-wide frame centred at left 1700 give
    // max(0, min(1700, 1520)) = 1520.
    place.moveLeft(std::max(area.left(), std::min(place.left(), area.right() + 1 - place.width())));
    place.moveTop(std::max(area.top(), std::min(place.top(), area.bottom() + 1 - place.height())));
    // move() places the frame's top-left corner, which is why the frame size was used for the
    // clamping.
    move(place.topLeft());
}

void OnChooseTemplateClicked(forms::DeskWindow& window, TemplateCatalogue& catalogue)
{
    {
        // The picker lives only in this block, so it is destroyed before the combo text is set.
        TemplatePickerWindow picker(catalogue, &window.Widget());
        picker.exec();
    }
    // This runs whether the dialog was accepted or closed, so the combo shows whatever
    // ChosenTemplateName holds afterwards.
    forms::SetControlText(*window.Controls().templateName, catalogue.ChosenTemplateName);
}

void OnCalibrateTemplateClicked(forms::DeskWindow& window)
{
    (new CalibrationWindow(&window.Widget()))->show();
}

void ConnectTemplateAndPrinterHandlers(forms::DeskWindow& window, TemplateCatalogue& catalogue)
{
    const forms::MainControls& controls = window.Controls();
    // The lambdas hold window and catalogue by reference, so both must outlive these connections.
    // Qt drops each connection when window.Widget(), its context object, is destroyed.
    QObject::connect(controls.chooseTemplate, &QPushButton::clicked, &window.Widget(),
                     [&window, &catalogue] { OnChooseTemplateClicked(window, catalogue); });
    QObject::connect(controls.calibrateTemplate, &QPushButton::clicked, &window.Widget(),
                     [&window] { OnCalibrateTemplateClicked(window); });
    QObject::connect(controls.printerList, &QTreeWidget::currentItemChanged, &window.Widget(),
                     [&window] { OnPrinterConfigSelectionChanged(window); });
}

}  // namespace desk::templates
