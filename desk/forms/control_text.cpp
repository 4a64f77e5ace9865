/*
 * Converts between GBK strings and the texts of line edits, combo boxes and plain-text boxes,
 * finding the control's kind by qobject_cast in that order.
 */
#include "desk/forms/control_text.h"

#include "platform/gbk.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace desk::forms {

std::string ControlText(const QWidget& control)
{
    if (const auto* edit = qobject_cast<const QLineEdit*>(&control)) {
        return platform::QStringToGbk(edit->text());
    }
    if (const auto* combo = qobject_cast<const QComboBox*>(&control)) {
        return platform::QStringToGbk(combo->currentText());
    }
    if (const auto* box = qobject_cast<const QPlainTextEdit*>(&control)) {
        // The box keeps line breaks as a bare LF; each becomes CR LF, so "a\nb" reads as "a\r\nb".
        // Any other control falls through to "".
        return platform::QStringToGbk(box->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n")));
    }
    return {};
}

void SetControlText(QWidget& control, const std::string& gbk)
{
    const QString text = platform::GbkToQString(gbk);
    if (auto* edit = qobject_cast<QLineEdit*>(&control)) {
        edit->setText(text);
    } else if (auto* combo = qobject_cast<QComboBox*>(&control)) {
        if (combo->isEditable()) {
            combo->setEditText(text);
        } else {
            // findText gives -1 when no item has that text, and setCurrentIndex(-1) then leaves
            // the combo with no current item.
            combo->setCurrentIndex(combo->findText(text));
        }
    } else if (auto* box = qobject_cast<QPlainTextEdit*>(&control)) {
        // Each CR LF becomes LF, reversing ControlText; the copy is needed because text is const.
        box->setPlainText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    }
}

}  // namespace desk::forms
