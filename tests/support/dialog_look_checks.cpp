/*
 * Lists every text in a window that is wider than the room its control gives it. Labels, push
 * buttons, group boxes and combo boxes are checked, each combo for its current text and every
 * item. Width is the widest line in the control's own font metrics. Room comes from the style's
 * rectangles or the widget's geometry. The result is one line per text that is cut, and empty when
 * everything fits.
 */
#include "tests/support/dialog_look_checks.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionGroupBox>
#include <algorithm>

namespace testing_support {
namespace {

// A line edit keeps 2 pixels free on each side of its text and scrolls the text once
// it and the 1-pixel cursor no longer fit.
constexpr int kLineEditMargins = 2 * 2 + 1;

int TextWidth(const QWidget& control, const QString& text)
{
    int widest = 0;
    // Lines split on LF or CR LF, and the widest line decides, so a two-line label is measured by
    // its longer line.
    for (const QString& line : text.split(QRegularExpression(QStringLiteral("\r?\n")))) {
        widest = std::max(widest, control.fontMetrics().horizontalAdvance(line));
    }
    return widest;
}

int ComboRoom(const QComboBox& combo)
{
    if (combo.lineEdit() != nullptr) {
        // An editable combo's room is its line edit's width less the margins and cursor; for
        // example, a 100-pixel line edit leaves 95.
        return combo.lineEdit()->width() - kLineEditMargins;
    }
    QStyleOptionComboBox option;
    option.initFrom(&combo);
    option.frame = combo.hasFrame();
    // A non-editable combo's room is the edit field rectangle its style reserves inside the frame.
    return combo.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &combo).width();
}

int ButtonRoom(const QPushButton& button)
{
    QStyleOptionButton option;
    option.initFrom(&button);
    return button.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &button).width();
}

int GroupBoxRoom(const QGroupBox& box)
{
    QStyleOptionGroupBox option;
    option.initFrom(&box);
    option.text = box.title();
    option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
    const QRect label = box.style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, &box);
    // The room runs from the title's left edge to the box's right edge.
    return box.width() - label.left();
}

}  // namespace

std::string TextsThatDoNotFit(const QWidget& window)
{
    QString cut;
    const auto check = [&](const QWidget& control, const QString& text, int room) {
        const int width = TextWidth(control, text);
        // Empty texts are never reported, even when the room is zero or negative.
        if (!text.isEmpty() && width > room) {
            cut += QStringLiteral("%1 \"%2\": %3 > %4\n").arg(control.objectName(), text).arg(width).arg(room);
        }
    };
    for (const QWidget* control : window.findChildren<QWidget*>()) {
        if (const auto* label = qobject_cast<const QLabel*>(control)) {
            // A label's room is its contents rectangle less its margin on each side.
            check(*label, label->text(), label->contentsRect().width() - 2 * label->margin());
        } else if (const auto* button = qobject_cast<const QPushButton*>(control)) {
            check(*button, button->text(), ButtonRoom(*button));
        } else if (const auto* box = qobject_cast<const QGroupBox*>(control)) {
            check(*box, box->title(), GroupBoxRoom(*box));
        } else if (const auto* combo = qobject_cast<const QComboBox*>(control)) {
            check(*combo, combo->currentText(), ComboRoom(*combo));
            for (int i = 0; i < combo->count(); ++i) {
                check(*combo, combo->itemText(i), ComboRoom(*combo));
            }
        }
    }
    // Each cut text adds a line "name "text": width > room"; an empty string means every text
    // fits.
    return cut.toStdString();
}

}  // namespace testing_support
