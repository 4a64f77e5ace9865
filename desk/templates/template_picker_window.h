#pragma once
// The template picker: lists the valid templates by category, shows the preview
// picture of the selected one, and chooses or deletes a template. Also the empty
// calibration window and the main window's template and printer-list handlers.

#include <QDialog>
#include <QImage>
#include <QRect>
#include <QWidget>
#include <string>

class QTreeWidget;

namespace desk::forms {
class DeskWindow;
}  // namespace desk::forms

namespace desk::templates {

struct TemplateCatalogue;

// Drawing size of a preview picture on the 584x310 canvas: 584 wide and
// trunc(paperLength * 584 / paperWidth) high for a picture wider than high, otherwise
// trunc(paperWidth * 310 / paperLength) wide and 310 high (also when there is no
// picture). An empty rectangle when the divisor is 0 (nothing is drawn).
QRect PreviewDrawRect(const QImage& picture, float paperWidth, float paperLength);

// Modal window "选择模板", 845x438. Controls carry their names as object names:
// 超级列表框_分类, 超级列表框_路径列表, 画板_预览, 按钮1, 按钮2.
class TemplatePickerWindow : public QDialog {
public:
    explicit TemplatePickerWindow(TemplateCatalogue& catalogue, QWidget* owner = nullptr);
    ~TemplatePickerWindow() override;
    TemplatePickerWindow(const TemplatePickerWindow&) = delete;
    TemplatePickerWindow& operator=(const TemplatePickerWindow&) = delete;

    template <class Control>
    Control* Find(const char* name) const
    {
        return findChild<Control*>(QString::fromUtf8(name));
    }

    // InitialiseTemplatePicker: ScanTemplates, then the four category rows.
    void OnCreated();
    // Fills the template list for the category text of the current category row.
    void OnCategorySelectionChanged();
    void FilterTemplateList(const std::string& categoryGbk);
    // Takes the current row's record as the catalogue's PickedTemplate and shows its
    // preview.
    void OnTemplateSelectionChanged();
    void OnChooseClicked();
    void OnTemplateDoubleClicked();
    void OnDeleteClicked();

    // The picture shown (null when none) and where it is drawn on the canvas.
    const QImage& PreviewPicture() const { return previewPicture_; }
    QRect PreviewRect() const { return previewRect_; }

private:
    void BuildControls();
    // 1-based TemplateList position in column 0 of the current template row; 0 when
    // there is no current row.
    int CurrentTemplateIndex() const;
    void ShowPreview(const QImage& picture, const QRect& rect);

    TemplateCatalogue& catalogue_;
    QTreeWidget* categories_ = nullptr;
    QTreeWidget* templates_ = nullptr;
    QWidget* canvas_ = nullptr;
    QImage previewPicture_;
    QRect previewRect_;
};

// A window of 380x250 without title, controls or behaviour, centred over its owner
// inside the screen.
class CalibrationWindow : public QWidget {
public:
    explicit CalibrationWindow(QWidget* owner);
};

// Opens the picker modally, then sets the template combo to the catalogue's
// ChosenTemplateName.
void OnChooseTemplateClicked(forms::DeskWindow& window, TemplateCatalogue& catalogue);
// Opens a CalibrationWindow non-modally.
void OnCalibrateTemplateClicked(forms::DeskWindow& window);

// Connects "选择模板", "校准模板" and the printer list of the main window; the picker
// works on the catalogue.
void ConnectTemplateAndPrinterHandlers(forms::DeskWindow& window, TemplateCatalogue& catalogue);

}  // namespace desk::templates
