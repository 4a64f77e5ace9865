#pragma once
// Task-modal message boxes.
//
// Every box of the system goes through the current MessageBoxes implementation: the
// real one shows an application-modal QMessageBox without an owner window; tests
// install a RecordingMessageBoxes, which shows nothing and answers from a script.

#include "platform/replaceable.h"

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace platform {

enum class Buttons { Ok, OkCancel, YesNo };
enum class Answer { Ok, Cancel, Yes, No };

class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    // Shows one box and returns the button chosen. Texts are GBK.
    virtual Answer Show(const std::string& textGbk, const std::string& titleGbk, Buttons buttons) = 0;
};

// The real boxes: QMessageBox, application-modal, texts converted from GBK, buttons
// named 确定, 取消, 是 and 否. Closing a box without a button answers Cancel, or No for
// Yes/No boxes (Ok for an OK box).
class QtMessageBoxes : public MessageBoxes {
public:
    Answer Show(const std::string& textGbk, const std::string& titleGbk, Buttons buttons) override;
};

// The implementation in use; the real one unless SetMessageBoxes installed another.
MessageBoxes& CurrentMessageBoxes();
// Installs boxes for the whole process (not owned; nullptr restores the real one) and
// returns the ones installed before (nullptr for the real ones).
MessageBoxes* SetMessageBoxes(MessageBoxes* boxes);

// The title of a box shown without one: "信息：" (GBK).
std::string DefaultMessageTitle();

// Shows a box through the current implementation; an empty title becomes
// DefaultMessageTitle().
Answer ShowMessage(const std::string& textGbk, const std::string& titleGbk = "", Buttons buttons = Buttons::Ok);

// Test double: records every box and answers from a script.
class RecordingMessageBoxes : public MessageBoxes {
public:
    struct Box {
        std::string text;   // GBK
        std::string title;  // GBK, as shown (after the default title rule)
        Buttons buttons;
    };

    Answer Show(const std::string& textGbk, const std::string& titleGbk, Buttons buttons) override;

    std::vector<Box> boxes;
    // Answers given in order, one per box.
    std::deque<Answer> script;
    // Answer when the script is empty; unset: the box's first button (Ok or Yes).
    std::optional<Answer> defaultAnswer;
};

// Installs boxes for the lifetime of the guard, restoring the previous ones after.
using ScopedMessageBoxes = ScopedReplacement<MessageBoxes, SetMessageBoxes>;

}  // namespace platform
