/*
 * Routes every message box through a replaceable MessageBoxes implementation, and ShowMessage
 * fills in the default title before calling the current one. The Qt implementation builds an
 * application-modal QMessageBox from GBK texts and renames its buttons. It lifts any override
 * cursors while it waits and maps the clicked button back to an Answer. The recording
 * implementation stores each box and answers from its script, then from its default.
 */
#include "platform/message_box.h"

#include "platform/gbk.h"

#include <QAbstractButton>
#include <QCursor>
#include <QGuiApplication>
#include <QMessageBox>
#include <utility>
#include <vector>

namespace platform {
namespace {

// The implementation that CurrentMessageBoxes reads and SetMessageBoxes replaces.
Replaceable<MessageBoxes, QtMessageBoxes> boxesInUse;

Answer FirstButton(Buttons buttons)
{
    // Ok and OkCancel boxes both start with Ok, so only YesNo differs.
    return buttons == Buttons::YesNo ? Answer::Yes : Answer::Ok;
}

// The buttons read exactly as the system names them, whatever Qt's own texts are.
void NameButtons(QMessageBox& box)
{
    // Only the buttons present on the box are renamed, because box.button gives null for the
    // others.
    const std::pair<QMessageBox::StandardButton, const char*> names[] = {
        {QMessageBox::Ok, "确定"}, {QMessageBox::Cancel, "取消"}, {QMessageBox::Yes, "是"}, {QMessageBox::No, "否"}};
    for (const auto& [button, name] : names) {
        if (QAbstractButton* shown = box.button(button)) {
            shown->setText(QString::fromUtf8(name));
        }
    }
}

// Lifts the busy cursors of the actions under way while a box waits for the user, who
// must see the normal pointer, and puts them back after.
class NormalPointer {
public:
    NormalPointer()
    {
        // Qt keeps override cursors on a stack, and each pass pops the top one, so lifted_ holds
        // them top first.
        while (const QCursor* cursor = QGuiApplication::overrideCursor()) {
            lifted_.push_back(*cursor);
            QGuiApplication::restoreOverrideCursor();
        }
    }
    ~NormalPointer()
    {
        // They are reapplied in reverse, so the bottom cursor goes back first and the stack ends
        // in its former order.
        for (auto cursor = lifted_.rbegin(); cursor != lifted_.rend(); ++cursor) {
            QGuiApplication::setOverrideCursor(*cursor);
        }
    }
    NormalPointer(const NormalPointer&) = delete;
    NormalPointer& operator=(const NormalPointer&) = delete;

private:
    std::vector<QCursor> lifted_;
};

}  // namespace

Answer QtMessageBoxes::Show(const std::string& textGbk, const std::string& titleGbk, Buttons buttons)
{
    QMessageBox box(QMessageBox::NoIcon, GbkToQString(titleGbk), GbkToQString(textGbk));
    box.setWindowModality(Qt::ApplicationModal);
    switch (buttons) {
        case Buttons::Ok:
            box.setStandardButtons(QMessageBox::Ok);
            box.setEscapeButton(QMessageBox::Ok);
            break;
        case Buttons::OkCancel:
            box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
            box.setEscapeButton(QMessageBox::Cancel);
            break;
        case Buttons::YesNo:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            box.setEscapeButton(QMessageBox::No);
            break;
    }
    NameButtons(box);
    {
        // The pointer guard ends before the answer is read, so the busy cursors return as soon as
        // the box closes.
        const NormalPointer pointer;
        box.exec();
    }
    switch (box.standardButton(box.clickedButton())) {
        case QMessageBox::Ok:
            return Answer::Ok;
        case QMessageBox::Yes:
            return Answer::Yes;
        case QMessageBox::No:
            return Answer::No;
        case QMessageBox::Cancel:
            return Answer::Cancel;
        default:
            // Closed without a button: the escape answer of the box.
            return buttons == Buttons::Ok ? Answer::Ok : buttons == Buttons::YesNo ? Answer::No : Answer::Cancel;
    }
}

MessageBoxes& CurrentMessageBoxes()
{
    return boxesInUse.Current();
}

MessageBoxes* SetMessageBoxes(MessageBoxes* boxes)
{
    return boxesInUse.Install(boxes);
}

std::string DefaultMessageTitle()
{
    return "\xD0\xC5\xCF\xA2\xA3\xBA";  // "信息："
}

Answer ShowMessage(const std::string& textGbk, const std::string& titleGbk, Buttons buttons)
{
    return CurrentMessageBoxes().Show(textGbk, titleGbk.empty() ? DefaultMessageTitle() : titleGbk, buttons);
}

Answer RecordingMessageBoxes::Show(const std::string& textGbk, const std::string& titleGbk, Buttons buttons)
{
    boxes.push_back({textGbk, titleGbk, buttons});
    // Script answers are used even when they are not buttons of the box; for example, Yes can
    // answer an Ok box.
    if (!script.empty()) {
        const Answer answer = script.front();
        script.pop_front();
        return answer;
    }
    return defaultAnswer.value_or(FirstButton(buttons));
}

}  // namespace platform
