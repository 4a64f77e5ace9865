// Message boxes: the default title, the recording double and the real box's answers.
#include "platform/message_box.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QCursor>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace {

using platform::Answer;
using platform::Buttons;

const std::string kInfo = "\xD0\xC5\xCF\xA2\xA3\xBA";              // 信息：
const std::string kQuestion = "\xCA\xC7\xB7\xF1\xD6\xD8\xC6\xF4";  // 是否重启

TEST(MessageBoxTest, RecordsBoxesAndAnswersFromTheScript)
{
    platform::RecordingMessageBoxes boxes;
    boxes.script = {Answer::No, Answer::Cancel};
    platform::ScopedMessageBoxes installed(boxes);

    EXPECT_EQ(platform::ShowMessage(kQuestion, "T", Buttons::YesNo), Answer::No);
    EXPECT_EQ(platform::ShowMessage("a", "", Buttons::OkCancel), Answer::Cancel);
    // Script used up: the first button of the box.
    EXPECT_EQ(platform::ShowMessage("b"), Answer::Ok);
    EXPECT_EQ(platform::ShowMessage("c", "", Buttons::YesNo), Answer::Yes);
    boxes.defaultAnswer = Answer::No;
    EXPECT_EQ(platform::ShowMessage("d", "", Buttons::YesNo), Answer::No);

    ASSERT_EQ(boxes.boxes.size(), 5u);
    EXPECT_EQ(boxes.boxes[0].text, kQuestion);
    EXPECT_EQ(boxes.boxes[0].title, "T");
    EXPECT_EQ(boxes.boxes[0].buttons, Buttons::YesNo);
    EXPECT_EQ(boxes.boxes[1].title, kInfo);  // a box without a title carries "信息："
    EXPECT_EQ(boxes.boxes[1].buttons, Buttons::OkCancel);
    EXPECT_EQ(boxes.boxes[2].buttons, Buttons::Ok);
}

TEST(MessageBoxTest, GuardRestoresThePreviousBoxes)
{
    platform::RecordingMessageBoxes outer;
    platform::RecordingMessageBoxes inner;
    platform::ScopedMessageBoxes first(outer);
    {
        platform::ScopedMessageBoxes second(inner);
        platform::ShowMessage("inner");
    }
    platform::ShowMessage("outer");
    ASSERT_EQ(inner.boxes.size(), 1u);
    ASSERT_EQ(outer.boxes.size(), 1u);
    EXPECT_EQ(outer.boxes[0].text, "outer");
}

// The real box: title and text converted from GBK, the buttons named in Chinese, modal,
// the clicked button answered.
TEST(MessageBoxTest, RealBoxShowsGbkTextsAndReportsTheClickedButton)
{
    struct Case {
        Buttons buttons;
        QMessageBox::StandardButton click;  // NoButton: close with Escape
        Answer expected;
        const char* names;  // the buttons' texts, in the box's order
    };
    const Case cases[] = {
        {Buttons::YesNo, QMessageBox::Yes, Answer::Yes, "是 否"},
        {Buttons::YesNo, QMessageBox::No, Answer::No, "是 否"},
        {Buttons::OkCancel, QMessageBox::Cancel, Answer::Cancel, "确定 取消"},
        {Buttons::Ok, QMessageBox::Ok, Answer::Ok, "确定"},
        {Buttons::YesNo, QMessageBox::NoButton, Answer::No, "是 否"},
    };
    for (const Case& c : cases) {
        QString seenTitle;
        QString seenText;
        QStringList seenNames;
        bool modal = false;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            seenTitle = box->windowTitle();
            seenText = box->text();
            for (QAbstractButton* button : box->buttons()) {
                seenNames.append(button->text());
            }
            modal = box->windowModality() == Qt::ApplicationModal;
            if (c.click == QMessageBox::NoButton) {
                box->reject();
            } else {
                box->button(c.click)->click();
            }
        });
        platform::QtMessageBoxes real;
        EXPECT_EQ(real.Show(kQuestion, kInfo, c.buttons), c.expected);
        EXPECT_EQ(seenTitle, QString::fromUtf8("信息："));
        EXPECT_EQ(seenText, QString::fromUtf8("是否重启"));
        EXPECT_EQ(seenNames.join(' '), QString::fromUtf8(c.names));
        EXPECT_TRUE(modal);
    }
}

// A box shown while actions show the busy cursor waits for the user under the normal
// pointer; the actions' cursors come back, in their order, when it closes.
TEST(MessageBoxTest, RealBoxShowsTheNormalPointerDuringBusyActions)
{
    QApplication::setOverrideCursor(QCursor(Qt::BusyCursor));
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    bool normalPointer = false;
    QTimer::singleShot(0, [&] {
        normalPointer = QApplication::overrideCursor() == nullptr;
        QApplication::activeModalWidget()->close();
    });
    platform::QtMessageBoxes().Show("a", kInfo, Buttons::Ok);
    EXPECT_TRUE(normalPointer);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    QApplication::restoreOverrideCursor();
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::BusyCursor);
    QApplication::restoreOverrideCursor();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}  // namespace
