/*
 * Checks the program-wide look set up for dialogs: Qt's own button and file dialog strings come
 * back translated, the default locale's name and short date format are as expected, and the
 * application font has a 12-pixel size and the expected family.
 */
#include "tests/support/dialog_font_checks.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDate>
#include <QFontInfo>
#include <QGuiApplication>
#include <QLocale>

namespace testing_support {

void ExpectDialogLook()
{
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString::fromUtf8("取消"));
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), QString::fromUtf8("查找范围："));
    EXPECT_EQ(QCoreApplication::translate("QAbstractFileIconProvider", "Folder"), QString::fromUtf8("文件夹"));
    EXPECT_EQ(QLocale().name(), QStringLiteral("zh_CN"));
    // The short date format is checked on a fixed date, so the expected text never depends on
    // today's date.
    EXPECT_EQ(QLocale().toString(QDate(2024, 3, 5), QLocale::ShortFormat), QStringLiteral("2024/3/5"));
    EXPECT_EQ(QGuiApplication::font().pixelSize(), 12);
    EXPECT_EQ(QFontInfo(QGuiApplication::font()).family(), QStringLiteral("Noto Sans CJK SC"));
}

}  // namespace testing_support
