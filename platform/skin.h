#pragma once
// The skin kit: a process-wide engine and skinned windows whose caption bar, frame,
// buttons and progress bars it draws (Qt widgets under the kit's own style sheet).
//
// The engine must run before a window is skinned. A skinned window is frameless: the
// kit draws a 30-pixel caption bar with the window's logo, caption and a close box,
// and asks the window's paint callback to paint the body (the engine's window colour
// when the callback paints nothing). Kit controls are addressed by the index that
// their creation returns and report click, mouse-enter and mouse-leave events.

#include "platform/dialog_look.h"

#include <QImage>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QPainter;
class QProgressBar;
class QPushButton;

namespace platform {

// Starts the engine with the built-in skin; true when it runs. It fails when no
// widget application exists, or when tests made it unavailable.
bool StartSkinEngine();
// Releases the engine; skinned windows keep their looks.
void ShutdownSkinEngine();
bool SkinEngineRunning();
// Makes the next starts succeed (true) or fail (false).
void SetSkinEngineAvailable(bool available);

// An ARGB value from a colour 0x00BBGGRR: red and blue swapped into place, alpha on top.
std::uint32_t ToArgb(std::uint32_t bgr, int alpha = 255);
// The colour of a skinned window's body when its paint callback paints nothing (ARGB).
void SetSkinWindowColour(std::uint32_t argb);
std::uint32_t SkinWindowColour();
// The family the kit draws its texts in (GBK). Taken only when a font of the family
// exists (FontFamilyUsable); false (and the family unchanged) otherwise.
bool SetSkinDefaultFont(const std::string& familyGbk);

// Kit event codes.
enum class SkinEvent { Click = 115, MouseEnter = 112, MouseLeave = 120 };
enum class SkinControlKind { Button, ProgressBar };
// Kit window event that asks the paint callback for the window body.
constexpr int kSkinPaintBody = 2;

// (kind of the control, event, control index)
using SkinControlCallback = std::function<void(SkinControlKind, SkinEvent, int)>;
// (kit window event, painter on the window body) -> true when it painted.
using SkinPaintCallback = std::function<bool(int, QPainter&)>;

class SkinnedWindow : public QWidget {
public:
    explicit SkinnedWindow(QWidget* parent = nullptr);
    ~SkinnedWindow() override;

    // A bar at x, y (height 24) with range minimum-maximum, value and text.
    int CreateProgressBar(int x, int y, int width, int minimum, int maximum, int value, const std::string& textGbk);
    // A button; an inactive one ignores clicks.
    int CreateButton(int x, int y, int width, int height, const std::string& captionGbk, bool inactive);
    // Calls callback for that event of that control (one callback per event and control).
    void BindControlEvent(int index, SkinEvent event, SkinControlCallback callback);
    // Sets the bar's text and value and draws it at once.
    void SetProgress(int index, const std::string& textGbk, int value);
    void SetButtonState(int index, bool inactive);

    // Gives the window the kit's caption bar and frame: caption, logo (window icon
    // too), and the callback that paints the body. Needs a running engine; false
    // otherwise.
    bool Skin(const std::string& captionGbk, const QImage& logo, SkinPaintCallback paint);
    // Shows or hides the window.
    void ShowSkinned(bool visible);
    // The size of the area that the paint callback paints (the whole window).
    int AreaWidth() const;
    int AreaHeight() const;

    // The kit's widgets, for tests and for the window's own layout (nullptr for an
    // index of another kind or out of range).
    QPushButton* Button(int index) const;
    QProgressBar* ProgressBar(int index) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Control;
    struct Binding;
    void Raise(QObject* watched, SkinEvent event);

    std::vector<Control> controls_;
    std::vector<Binding> bindings_;
    SkinPaintCallback paint_;
    QWidget* captionBar_ = nullptr;
};

}  // namespace platform
