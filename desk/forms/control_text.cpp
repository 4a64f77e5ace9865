#include "desk/forms/control_text.h"

#include "platform/gbk.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace desk::forms {

std::string ControlText(const QWidget& window, const char* name)
{
    QObject* control = window.findChild<QObject*>(QString::fromUtf8(name));
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        return platform::QStringToGbk(edit->text());
    }
    if (auto* combo = qobject_cast<QComboBox*>(control)) {
        return platform::QStringToGbk(combo->currentText());
    }
    if (auto* box = qobject_cast<QPlainTextEdit*>(control)) {
        return platform::QStringToGbk(box->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n")));
    }
    return {};
}

void SetControlText(QWidget& window, const char* name, const std::string& gbk)
{
    QObject* control = window.findChild<QObject*>(QString::fromUtf8(name));
    const QString text = platform::GbkToQString(gbk);
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        edit->setText(text);
    } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
        if (combo->isEditable()) {
            combo->setEditText(text);
        } else {
            combo->setCurrentIndex(combo->findText(text));
        }
    } else if (auto* box = qobject_cast<QPlainTextEdit*>(control)) {
        box->setPlainText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    }
}

}  // namespace desk::forms
