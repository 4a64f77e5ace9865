#include "platform/dialog_font.h"

#include "platform/gbk.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <algorithm>

namespace platform {
namespace {

constexpr int kDialogFontPixels = 12;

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

void UseDialogFontAndTexts()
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
}

}  // namespace platform
