#include "platform/dialog_font.h"

#include "platform/gbk.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <algorithm>
#include <unordered_map>

namespace platform {
namespace {

constexpr int kDialogFontPixels = 12;

// Qt looks up the file type texts of its file icon provider ("Folder", "Drive", ...)
// under a context of their own, while Qt's Chinese catalogue holds them under the
// file dialog's: this translator answers them from there.
class FileTypeTexts : public QTranslator {
public:
    FileTypeTexts(const QTranslator& catalogue, QObject* parent) : QTranslator(parent), catalogue_(catalogue) {}

    QString translate(const char* context, const char* sourceText, const char* /*disambiguation*/, int n) const override
    {
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0) {
            return {};
        }
        return catalogue_.translate("QFileDialog", sourceText, nullptr, n);
    }

    bool isEmpty() const override { return false; }

private:
    const QTranslator& catalogue_;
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
    // Asked for every text drawn on a page or in the list; the installed families do not
    // change while the program runs, so each name is looked up once (on the GUI thread).
    static std::unordered_map<std::string, bool> answers;
    if (const auto answer = answers.find(familyGbk); answer != answers.end()) {
        return answer->second;
    }
    const QString family = GbkToQString(familyGbk);
    const QStringList families = QFontDatabase::families();
    const bool usable =
        !family.trimmed().isEmpty() && std::any_of(families.begin(), families.end(), [&](const QString& known) {
            return known.compare(family, Qt::CaseInsensitive) == 0;
        });
    if (QGuiApplication::instance() != nullptr) {
        answers.emplace(familyGbk, usable);
    }
    return usable;
}

void UseDialogFontAndTexts()
{
    static bool installed = false;
    QCoreApplication* application = QCoreApplication::instance();
    if (installed || application == nullptr) {
        return;
    }
    installed = true;
    // Dates, numbers and file types that Qt writes follow the default locale.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    auto* translator = new QTranslator(application);
    if (translator->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(translator);
        QCoreApplication::installTranslator(new FileTypeTexts(*translator, translator));
    }
    QGuiApplication::setFont(DialogFont());
}

}  // namespace platform
