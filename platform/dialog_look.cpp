#include "platform/dialog_look.h"

#include "platform/gbk.h"

#include <QApplication>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionComplex>
#include <QTranslator>
#include <algorithm>

namespace platform {
namespace {

constexpr int kDialogFontPixels = 12;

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
        const QRect place = part == SC_ComboBoxArrow
                                ? QRect(whole.right() - kArrowWidth + 1, whole.top(), kArrowWidth, whole.height())
                                : QRect(whole.left() + 1, whole.top() + 2, whole.width() - kArrowWidth - 2,
                                        whole.height() - 4);
        return visualRect(option->direction, whole, place);
    }

private:
    static constexpr int kArrowWidth = 15;
};

}  // namespace

QFont DialogFont()
{
    QFont font;
    font.setFamilies({QStringLiteral("Noto Sans CJK SC"), QStringLiteral("WenQuanYi Micro Hei")});
    font.setPixelSize(kDialogFontPixels);
    return font;
}

bool FontFamilyUsable(const std::string& familyGbk)
{
    const QString family = GbkToQString(familyGbk);
    if (family.trimmed().isEmpty()) {
        return false;
    }
    const QStringList families = QFontDatabase::families();
    return std::any_of(families.begin(), families.end(),
                       [&](const QString& known) { return known.compare(family, Qt::CaseInsensitive) == 0; });
}

void UseDialogLook()
{
    static bool installed = false;
    QCoreApplication* application = QCoreApplication::instance();
    if (installed || application == nullptr) {
        return;
    }
    installed = true;
    auto* translator = new QTranslator(application);
    if (translator->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(translator);
    }
    QGuiApplication::setFont(DialogFont());
    if (qobject_cast<QApplication*>(application) != nullptr) {
        QApplication::setStyle(new DialogStyle);
    }
}

}  // namespace platform
