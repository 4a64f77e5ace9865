/*
 * Implements the skin kit on Qt widgets. One process-wide Engine record holds the running flag,
 * the availability switch for tests, the body colour and the default font family, and every
 * SkinnedWindow reads it. A window creates kit buttons and bars as its children and records each
 * in controls_, so a control's index is its position there. The window filters their events and
 * turns Enter, Leave, bar releases and button clicked signals into SkinEvents, which Raise looks
 * up in bindings_. Skin needs a successful StartSkinEngine first; it builds the frameless caption
 * bar, and presses on that bar start a system move.
 */
#include "platform/skin.h"

#include "platform/gbk.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QWindow>
#include <algorithm>

namespace platform {

namespace {

// Shared by all windows; an empty defaultFont leaves Qt's default family in place.
struct Engine {
    bool available = true;
    bool running = false;
    // Opaque white in ARGB until SetSkinWindowColour changes it.
    std::uint32_t windowColour = 0xFFFFFFFF;
    std::string defaultFont;
};

// Function-local static, so it is created on first call and there is one per process.
Engine& TheEngine()
{
    static Engine engine;
    return engine;
}

constexpr int kCaptionHeight = 30;
constexpr int kBarHeight = 24;
constexpr int kControlTextPixels = 12;

// The built-in skin: a blue caption bar, light buttons with a blue frame, bars with a
// blue fill. Only the kit's own widgets carry the selectors.
const char* const kSkinStyleSheet = R"(
#skinCaptionBar { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #29a6d9, stop:1 #0081b5); }
#skinCaptionText { color: white; font-weight: bold; }
#skinCloseBox { color: white; border: none; background: transparent; font-size: 16px; }
#skinCloseBox:hover { background: #e0463e; }
QPushButton[skinControl="true"] {
  border: 1px solid #0a7fb0; border-radius: 3px; color: black;
  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 #d8ebf5);
}
QPushButton[skinControl="true"]:hover {
  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 #b9def0);
}
QPushButton[skinControl="true"]:pressed { background: #a6d3ea; }
QPushButton[skinControl="true"]:disabled { color: #a0a0a0; border-color: #c0c0c0; background: #eeeeee; }
QProgressBar[skinControl="true"] {
  border: 1px solid #8cb9cf; border-radius: 2px; background: white; color: black; text-align: center;
}
QProgressBar[skinControl="true"]::chunk {
  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #7fd0f2, stop:1 #1596cc);
}
)";

// Built fresh for each control, so a family set later reaches controls created afterwards but not
// ones that already exist.
QFont ControlFont()
{
    QFont font;
    if (!TheEngine().defaultFont.empty()) {
        font.setFamily(GbkToQString(TheEngine().defaultFont));
    }
    font.setPixelSize(kControlTextPixels);
    return font;
}

}  // namespace

bool StartSkinEngine()
{
    Engine& engine = TheEngine();
    // The qobject_cast gives null for a plain QCoreApplication or QGuiApplication and when no
    // application exists, so the engine runs only under a QApplication, and only while tests have
    // not made it unavailable.
    engine.running = engine.available && qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
    return engine.running;
}

void ShutdownSkinEngine()
{
    // Existing windows keep their style sheet and caption bar; only later Skin calls return false.
    TheEngine().running = false;
}

bool SkinEngineRunning()
{
    return TheEngine().running;
}

void SetSkinEngineAvailable(bool available)
{
    TheEngine().available = available;
}

// Example: bgr 0x00336699 (red 0x99, green 0x66, blue 0x33) with alpha 128 gives 0x80996633. The
// top byte of bgr is dropped, and alpha is clamped, so 300 becomes 0xFF and -5 becomes 0.
std::uint32_t ToArgb(std::uint32_t bgr, int alpha)
{
    const std::uint32_t red = bgr & 0xFF;
    const std::uint32_t green = (bgr >> 8) & 0xFF;
    const std::uint32_t blue = (bgr >> 16) & 0xFF;
    const auto a = static_cast<std::uint32_t>(std::clamp(alpha, 0, 255));
    return (a << 24) | (red << 16) | (green << 8) | blue;
}

void SetSkinWindowColour(std::uint32_t argb)
{
    TheEngine().windowColour = argb;
}

std::uint32_t SkinWindowColour()
{
    return TheEngine().windowColour;
}

bool SetSkinDefaultFont(const std::string& familyGbk)
{
    if (!FontFamilyUsable(familyGbk)) {
        return false;
    }
    TheEngine().defaultFont = familyGbk;
    return true;
}

// The widget is a child of the window, so Qt deletes it together with the window; kind guards the
// static_cast in Button and ProgressBar.
struct SkinnedWindow::Control {
    SkinControlKind kind;
    QWidget* widget;
};

// Keyed by control index and event; the index is not checked against controls_ when bound.
struct SkinnedWindow::Binding {
    int index;
    SkinEvent event;
    SkinControlCallback callback;
};

SkinnedWindow::SkinnedWindow(QWidget* parent) : QWidget(parent)
{
}

SkinnedWindow::~SkinnedWindow() = default;

int SkinnedWindow::CreateProgressBar(int x, int y, int width, int minimum, int maximum, int value,
                                     const std::string& textGbk)
{
    auto* bar = new QProgressBar(this);
    // This dynamic property is what the style sheet's skinControl selectors match, so kit controls
    // are styled and other widgets are not.
    bar->setProperty("skinControl", true);
    bar->setGeometry(x, y, width, kBarHeight);
    bar->setFont(ControlFont());
    bar->setRange(minimum, maximum);
    bar->setValue(value);
    bar->setFormat(GbkToQString(textGbk));
    // Lets the window see the bar's Enter, Leave and release events in eventFilter.
    bar->installEventFilter(this);
    controls_.push_back({SkinControlKind::ProgressBar, bar});
    // Indexes stay valid, because the shown code only appends to controls_.
    return static_cast<int>(controls_.size()) - 1;
}

int SkinnedWindow::CreateButton(int x, int y, int width, int height, const std::string& captionGbk, bool inactive)
{
    auto* button = new QPushButton(GbkToQString(captionGbk), this);
    button->setProperty("skinControl", true);
    button->setGeometry(x, y, width, height);
    button->setFont(ControlFont());
    button->setEnabled(!inactive);
    button->installEventFilter(this);
    // Button clicks come from this signal instead of the filter, so a disabled button, which emits
    // no clicked, raises no Click.
    connect(button, &QPushButton::clicked, this, [this, button] { Raise(button, SkinEvent::Click); });
    controls_.push_back({SkinControlKind::Button, button});
    return static_cast<int>(controls_.size()) - 1;
}

void SkinnedWindow::BindControlEvent(int index, SkinEvent event, SkinControlCallback callback)
{
    // Binding the same index and event again replaces the callback in place, so at most one
    // binding exists per pair.
    for (Binding& binding : bindings_) {
        if (binding.index == index && binding.event == event) {
            binding.callback = std::move(callback);
            return;
        }
    }
    bindings_.push_back({index, event, std::move(callback)});
}

void SkinnedWindow::SetProgress(int index, const std::string& textGbk, int value)
{
    if (QProgressBar* bar = ProgressBar(index)) {
        // Drawn at once with its new text: callers may not return to the event loop
        // before the next step.
        bar->setFormat(GbkToQString(textGbk));
        bar->setValue(value);
        bar->repaint();
    }
}

void SkinnedWindow::SetButtonState(int index, bool inactive)
{
    if (QPushButton* button = Button(index)) {
        button->setEnabled(!inactive);
    }
}

bool SkinnedWindow::Skin(const std::string& captionGbk, const QImage& logo, SkinPaintCallback paint)
{
    if (!SkinEngineRunning()) {
        return false;
    }
    const QString caption = GbkToQString(captionGbk);
    // In Qt, changing window flags hides a widget that is already shown, so it needs ShowSkinned
    // afterwards.
    setWindowFlag(Qt::FramelessWindowHint, true);
    setWindowTitle(caption);
    if (!logo.isNull()) {
        setWindowIcon(QPixmap::fromImage(logo));
    }
    setStyleSheet(kSkinStyleSheet);
    paint_ = std::move(paint);

    // A repeated Skin call replaces the earlier caption bar; its logo, text and close box are its
    // children and go with it.
    delete captionBar_;
    captionBar_ = new QWidget(this);
    captionBar_->setObjectName("skinCaptionBar");
    captionBar_->setAttribute(Qt::WA_StyledBackground, true);
    // Geometry comes from the window's width at this moment; nothing here resizes the bar later.
    captionBar_->setGeometry(0, 0, width(), kCaptionHeight);
    captionBar_->installEventFilter(this);
    auto* logoLabel = new QLabel(captionBar_);
    // A 20 by 20 logo box centred vertically: (30 - 20) / 2 = 5 pixels from the top.
    logoLabel->setGeometry(6, (kCaptionHeight - 20) / 2, 20, 20);
    logoLabel->setPixmap(QPixmap::fromImage(logo));
    // Transparent labels pass presses through to the caption bar, whose filter starts the window
    // move.
    logoLabel->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    auto* captionText = new QLabel(caption, captionBar_);
    captionText->setObjectName("skinCaptionText");
    captionText->setTextFormat(Qt::PlainText);
    // The text starts after the logo and stops before the 30-pixel close box: a 400-pixel window
    // leaves 400 - 32 - 30 = 338 pixels.
    captionText->setGeometry(32, 0, width() - 32 - kCaptionHeight, kCaptionHeight);
    captionText->setFont(ControlFont());
    captionText->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    auto* closeBox = new QToolButton(captionBar_);
    closeBox->setObjectName("skinCloseBox");
    closeBox->setText(QStringLiteral("\u00D7"));
    closeBox->setGeometry(width() - kCaptionHeight, 0, kCaptionHeight, kCaptionHeight);
    connect(closeBox, &QToolButton::clicked, this, &QWidget::close);
    captionBar_->show();
    // Raised above any kit controls created earlier that overlap the top 30 pixels.
    captionBar_->raise();
    return true;
}

void SkinnedWindow::ShowSkinned(bool visible)
{
    setVisible(visible);
}

int SkinnedWindow::AreaWidth() const
{
    return width();
}

int SkinnedWindow::AreaHeight() const
{
    return height();
}

QPushButton* SkinnedWindow::Button(int index) const
{
    if (index < 0 || index >= static_cast<int>(controls_.size()) ||
        controls_[static_cast<std::size_t>(index)].kind != SkinControlKind::Button) {
        return nullptr;
    }
    return static_cast<QPushButton*>(controls_[static_cast<std::size_t>(index)].widget);
}

QProgressBar* SkinnedWindow::ProgressBar(int index) const
{
    if (index < 0 || index >= static_cast<int>(controls_.size()) ||
        controls_[static_cast<std::size_t>(index)].kind != SkinControlKind::ProgressBar) {
        return nullptr;
    }
    return static_cast<QProgressBar*>(controls_[static_cast<std::size_t>(index)].widget);
}

void SkinnedWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // When the callback returns false or none is set, the body is filled with the engine colour;
    // QColor::fromRgba reads the ARGB layout that ToArgb builds.
    if (paint_ && paint_(kSkinPaintBody, painter)) {
        return;
    }
    painter.fillRect(rect(), QColor::fromRgba(SkinWindowColour()));
}

bool SkinnedWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == captionBar_) {
        // Dragging the caption bar moves the frameless window.
        if (event->type() == QEvent::MouseButtonPress && windowHandle() != nullptr) {
            // Hands the drag to the window system; before the window has a native handle, presses
            // do nothing.
            windowHandle()->startSystemMove();
        }
        return false;
    }
    switch (event->type()) {
        case QEvent::Enter:
            Raise(watched, SkinEvent::MouseEnter);
            break;
        case QEvent::Leave:
            Raise(watched, SkinEvent::MouseLeave);
            break;
        case QEvent::MouseButtonRelease:
            // Buttons report clicks through their clicked signal; bars on release.
            if (qobject_cast<QProgressBar*>(watched) != nullptr) {
                Raise(watched, SkinEvent::Click);
            }
            break;
        default:
            break;
    }
    // No event is consumed, so buttons still receive their presses and emit clicked.
    return false;
}

void SkinnedWindow::Raise(QObject* watched, SkinEvent event)
{
    // Finds the control by pointer comparison, linear in the number of controls.
    for (std::size_t index = 0; index < controls_.size(); ++index) {
        if (controls_[index].widget != watched) {
            continue;
        }
        // A copy of the entry, so it stays valid if the callback creates controls and controls_
        // reallocates.
        const Control control = controls_[index];
        // Call a copy: the callback may rebind its own event.
        for (const Binding& binding : bindings_) {
            if (binding.index == static_cast<int>(index) && binding.event == event) {
                const SkinControlCallback callback = binding.callback;
                callback(control.kind, event, static_cast<int>(index));
                // Returns right after the call, so the loop never touches bindings_ again after
                // the callback may have changed it.
                return;
            }
        }
        // A control without a binding for this event is ignored.
        return;
    }
}

}  // namespace platform
