// The programs' look: Qt's own texts in Chinese, the dialog font, and narrow combos
// that show four CJK characters whole.
#include "platform/dialog_look.h"
#include "tests/support/dialog_look_checks.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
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

// A combo too narrow for its text shows the text's start, however the text came: set
// before or after the window shows, or chosen from the list; only typing shows where
// the cursor is, at the end.
TEST(DialogLookTest, NarrowCombosShowTheStartOfALongText)
{
    platform::UseDialogLook();
    const QString longText = QString::fromUtf8("新疆维吾尔自治区");
    QWidget window;
    window.resize(600, 100);
    int left = 0;
    const auto combo = [&](bool editable, const QString& text) {
        auto* box = new QComboBox(&window);
        box->setEditable(editable);
        box->addItems({QString::fromUtf8("请选择"), longText});
        box->setGeometry(left, 0, 70, 20);
        left += 74;
        if (!text.isEmpty()) {
            box->setEditText(text);
        }
        return box;
    };
    QComboBox* setBeforeShown = combo(true, longText);
    QComboBox* setAfterShown = combo(true, "");
    QComboBox* chosen = combo(true, "");
    QComboBox* dropList = combo(false, "");
    QComboBox* typed = combo(true, "");
    // What the start of the text looks like in each kind of combo: four characters fit.
    QComboBox* editableStart = combo(true, QString::fromUtf8("新疆维吾"));
    QComboBox* dropListStart = combo(false, "");
    dropListStart->setItemText(0, QString::fromUtf8("新疆维吾"));
    window.show();
    setAfterShown->setEditText(longText);
    chosen->setCurrentIndex(1);
    dropList->setCurrentIndex(1);
    typed->lineEdit()->clear();
    for (const QChar character : longText) {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(character));
        QApplication::sendEvent(typed->lineEdit(), &key);
    }
    ASSERT_EQ(typed->currentText(), longText);

    // The first three characters' place, left of the arrow.
    const auto start = [](QComboBox* box) { return box->grab().toImage().copy(2, 3, 38, 14); };
    const struct {
        const char* name;
        QComboBox* box;
        QComboBox* startOfText;
        bool showsStart;
    } cases[] = {
        {"set before shown", setBeforeShown, editableStart, true},
        {"set after shown", setAfterShown, editableStart, true},
        {"chosen from the list", chosen, editableStart, true},
        {"drop-down list", dropList, dropListStart, true},
        {"typed", typed, editableStart, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.box->currentText(), longText);
        EXPECT_EQ(start(c.box) == start(c.startOfText), c.showsStart);
    }
}

}  // namespace
