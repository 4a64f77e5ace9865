// The programs' look: Qt's own texts in Chinese, the dialog font, and narrow combos
// that show four CJK characters whole.
#include "platform/dialog_look.h"
#include "tests/support/dialog_look_checks.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QComboBox>
#include <QStyle>

namespace {

TEST(DialogLookTest, InstallsChineseTextsAndTheDialogFontOnce)
{
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
    platform::UseDialogLook();
    testing_support::ExpectDialogLook();
    const QStyle* style = QApplication::style();
    platform::UseDialogLook();
    EXPECT_EQ(QApplication::style(), style);
}

TEST(DialogLookTest, NarrowCombosShowFourCharactersWhole)
{
    platform::UseDialogLook();
    QWidget window;
    window.resize(400, 100);
    int left = 0;
    for (const int width : {70, 80}) {
        for (const bool editable : {true, false}) {
            auto* combo = new QComboBox(&window);
            combo->setObjectName(QStringLiteral("%1 %2").arg(width).arg(editable));
            combo->setEditable(editable);
            combo->addItems(
                {QString::fromUtf8("浦东新区"), QString::fromUtf8("乌鲁木齐"), QString::fromUtf8("12号楼")});
            combo->setGeometry(left, 0, width, 20);
            left += width + 4;
        }
    }
    window.show();
    EXPECT_EQ(testing_support::TextsThatDoNotFit(window), "");

    // A fifth character no longer fits: the check sees a cut text.
    window.findChild<QComboBox*>(QStringLiteral("70 1"))->addItem(QString::fromUtf8("浦东新区北"));
    EXPECT_EQ(testing_support::TextsThatDoNotFit(window), "70 1 \"浦东新区北\": 60 > 48\n");
}

}  // namespace
