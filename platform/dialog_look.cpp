#include "platform/dialog_look.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionComplex>

namespace platform {
namespace {

// Fusion with the drop-down button of the platform's combos: 15 pixels wide and the
// text field reaching to the frame, so a 70-pixel combo shows four CJK characters.
class DialogStyle : public QProxyStyle {
public:
    DialogStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                         const QWidget* widget) const override
    {
        if (control != CC_ComboBox || (part != SC_ComboBoxArrow && part != SC_ComboBoxEditField)) {
            return QProxyStyle::subControlRect(control, option, part, widget);
        }
        const QRect whole = option->rect;
        const QRect place =
            part == SC_ComboBoxArrow
                ? QRect(whole.right() - kArrowWidth + 1, whole.top(), kArrowWidth, whole.height())
                : QRect(whole.left() + 1, whole.top() + 2, whole.width() - kArrowWidth - 2, whole.height() - 4);
        return visualRect(option->direction, whole, place);
    }

    // The text field of an editable combo shows the start of a text that the program
    // sets or the user chooses from the list, as a native combo does, rather than
    // its end; what the user types keeps the cursor where the typing puts it.
    void polish(QWidget* widget) override
    {
        QProxyStyle::polish(widget);
        auto* edit = qobject_cast<QLineEdit*>(widget);
        if (edit == nullptr || qobject_cast<QComboBox*>(edit->parentWidget()) == nullptr ||
            edit->property(kShowsStart).isValid()) {
            return;
        }
        edit->setProperty(kShowsStart, true);
        const auto showStart = [edit] {
            if (!edit->isModified()) {
                edit->setCursorPosition(0);
            }
        };
        showStart();
        QObject::connect(edit, &QLineEdit::textChanged, edit, showStart);
    }

private:
    static constexpr int kArrowWidth = 15;
    static constexpr const char* kShowsStart = "comboShowsStart";
};

}  // namespace

void UseDialogLook()
{
    static bool styled = false;
    UseDialogFontAndTexts();
    if (!styled && qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr) {
        styled = true;
        QApplication::setStyle(new DialogStyle);
    }
}

}  // namespace platform
