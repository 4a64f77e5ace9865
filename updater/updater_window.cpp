/*
 * Shows the updater's fixed 460 x 300 window with a drawn banner, a two-column log list, two
 * progress bars and the Next and Cancel buttons. OnCreated starts the skin engine, builds the
 * controls, shows the window and runs the server check through routines_; its result check_ is
 * shown in the log and later passed on. RunUpdateOnce hands check_.offer and the window itself, as
 * the UpdateView, to routines_.runUpdate. The flags checkRunning_, updateRunning_, cancellable_
 * and cancelRequested_ tie Cancel and closing to those two runs: while either runs, both only ask
 * to cancel, and a request counts only until installing starts.
 */
#include "updater/updater_window.h"

#include "common/paths.h"
#include "common/report_registration.h"
#include "common/text.h"
#include "platform/dialog_look.h"
#include "platform/gbk.h"
#include "platform/ini_file.h"
#include "platform/message_box.h"

#include <QCloseEvent>
#include <QCursor>
#include <QHeaderView>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTreeWidget>
#include <algorithm>
#include <cstdint>

namespace updater {

namespace {

std::string Gbk(const char* utf8)
{
    return platform::Utf8ToGbk(utf8);
}

// Height of the blue strip along the window's bottom edge; the gradient body ends above it.
constexpr int kBottomStrip = 23;

// An arrow pointing up that fills box: the head over a little more than the upper
// half, the stem below it.
QPainterPath UpArrow(const QRectF& box)
{
    // The head's base sits at 55% of the height and the stem spans 30% to 70% of the width. For
    // the logo's box (5, 4, 10, 11) the neck is at y = 10.05 and the stem runs from x = 8 to 12.
    const double neck = box.top() + box.height() * 0.55;
    const double stemLeft = box.left() + box.width() * 0.3;
    const double stemRight = box.left() + box.width() * 0.7;
    QPainterPath arrow;
    arrow.moveTo(box.center().x(), box.top());
    arrow.lineTo(box.right(), neck);
    arrow.lineTo(stemRight, neck);
    arrow.lineTo(stemRight, box.bottom());
    arrow.lineTo(stemLeft, box.bottom());
    arrow.lineTo(stemLeft, neck);
    arrow.lineTo(box.left(), neck);
    arrow.closeSubpath();
    return arrow;
}

// The logo of the caption bar (20 x 20): a blue disc with a white arrow pointing up.
QImage LogoImage()
{
    QImage image(20, 20, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, 1.5));
    painter.setBrush(QColor(0x00, 0x81, 0xB5));
    painter.drawEllipse(QRectF(1, 1, 18, 18));
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawPath(UpArrow(QRectF(5, 4, 10, 11)));
    return image;
}

// The banner left of the log list (120 x 247): a blue gradient with an upward arrow
// and the words "在线升级".
QPixmap BannerPicture(const QFont& font)
{
    QPixmap picture(120, 247);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient background(0, 0, 0, 247);
    background.setColorAt(0, QColor(0x3D, 0xB4, 0xE6));
    background.setColorAt(1, QColor(0x00, 0x6A, 0x96));
    painter.fillRect(picture.rect(), background);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 60));
    painter.drawEllipse(QRectF(25, 40, 70, 70));
    painter.setBrush(Qt::white);
    painter.drawPath(UpArrow(QRectF(38, 52, 44, 46)));
    QFont title = font;
    title.setPixelSize(18);
    title.setBold(true);
    painter.setFont(title);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 125, 120, 30), Qt::AlignCenter, QString::fromUtf8("在线升级"));
    return picture;
}

int Percent(std::int64_t part, std::int64_t whole)
{
    // whole must be non-zero; each caller checks it first. 50 of 200 gives 25, and results outside
    // 0..100 are clamped.
    return static_cast<int>(std::clamp<std::int64_t>(part * 100 / whole, 0, 100));
}

}  // namespace

UiFontChoice ChooseUiFont(const std::string& configured, const std::function<bool(const std::string&)>& usable)
{
    UiFontChoice choice;
    // A configured font that is not usable falls back to 宋体.
    choice.name = usable(configured) ? configured : Gbk("宋体");
    // A YaHei family, found by its Chinese or Latin name (a result above 0 from TextFind), gets
    // 14pt balloon text; every other family gets 10pt.
    const bool yaHei =
        common::TextFind(choice.name, Gbk("雅黑")) > 0 || common::TextFind(choice.name, "YaHei", 1, true) > 0;
    choice.balloonSize = yaHei ? "14pt" : "10pt";
    return choice;
}

std::optional<BarValues> DownloadBarValues(int total, int received)
{
    // Without a known total length the bars keep their values.
    if (total <= 0) {
        return std::nullopt;
    }
    const int step = Percent(received, total);
    // Downloading fills the first half of the total bar: 50 of 200 bytes gives step 25 and total
    // 12.
    return BarValues{step, step / 2};
}

BarValues UnzipBarValues(int percent)
{
    const int step = std::clamp(percent, 0, 100);
    // Unpacking takes the total bar from 50 to 75: 40% gives step 40 and total 60.
    return BarValues{step, step / 4 + 50};
}

std::optional<BarValues> InstallBarValues(int item, int count)
{
    if (count <= 0) {
        return std::nullopt;
    }
    const int step = Percent(item, count);
    // Installing takes the total bar from 75 to 100: item 3 of 4 gives step 75 and total 75 + 18 =
    // 93; the 64-bit product avoids overflow.
    const int total = static_cast<int>(std::clamp<std::int64_t>(std::int64_t{item} * 25 / count, 0, 25)) + 75;
    return BarValues{step, total};
}

std::string ProgressText(int value)
{
    return std::to_string(value) + " %";
}

QString BalloonText(const std::string& fontNameGbk, const std::string& balloonSize, const QString& ending)
{
    // The family comes from the settings file: escaped, and kept out of the CSS quotes.
    QString family = platform::GbkToQString(fontNameGbk);
    // Single quotes are removed because the family is placed inside the '%2' quotes of the style;
    // HTML escaping then covers the other characters.
    family.remove(QLatin1Char('\''));
    return QStringLiteral(
               "<html><head><style>body {font-size: 9pt; color:#2894FF; "
               "font-family:\"%1\",Verdana}</style></head><body>"
               "<span style=\"font-family:'%2'; font-size:%3\">%4</span></body></html>")
        .arg(QString::fromUtf8("宋体"), family.toHtmlEscaped(), QString::fromStdString(balloonSize),
             ending.toHtmlEscaped());
}

bool PaintUpdaterWindow(int event, QPainter& painter, int width, int height)
{
    // Only the body-paint event is drawn here; returning false leaves every other event to the
    // skin engine.
    if (event != platform::kSkinPaintBody) {
        return false;
    }
    // The body runs from white at the top to light grey, ending kBottomStrip pixels above the
    // bottom, where the blue strip is filled.
    const QRect body(0, 0, width, height - kBottomStrip);
    QLinearGradient gradient(body.topLeft(), body.bottomLeft());
    gradient.setColorAt(0, QColor::fromRgba(0xFFFFFFFF));
    gradient.setColorAt(1, QColor::fromRgba(0xFFF0F0F0));
    painter.fillRect(body, gradient);
    painter.fillRect(QRect(0, height - kBottomStrip, width, kBottomStrip), QColor::fromRgba(0xFF0081B5));
    return true;
}

UpdaterWindow::UpdaterWindow(UpdaterRoutines routines) : routines_(std::move(routines))
{
    // The updater's first window: Chinese standard texts and the dialog font from here on.
    platform::UseDialogLook();
    setGeometry(50, 50, 460, 300);
    setFixedSize(460, 300);
    setWindowTitle(QString::fromUtf8("在线升级 - Kestrel软件"));

    banner_ = new QLabel(this);
    banner_->setObjectName(QString::fromUtf8("标签1"));
    banner_->setGeometry(0, 30, 120, 247);

    logList_ = new QTreeWidget(this);
    logList_->setObjectName(QString::fromUtf8("超级列表框_日志"));
    logList_->setGeometry(119, 30, 341, 160);
    logList_->setColumnCount(2);
    logList_->setHeaderLabels({QString::fromUtf8("信息"), QString::fromUtf8("进度")});
    logList_->setColumnWidth(0, 230);
    logList_->setColumnWidth(1, 80);
    logList_->setRootIsDecorated(false);
    logList_->setUniformRowHeights(true);
    logList_->header()->setStretchLastSection(false);

    // A frameless tool-tip window, hidden until a button is hovered.
    balloon_ = new QLabel(this, Qt::ToolTip | Qt::FramelessWindowHint);
    balloon_->setObjectName("balloonTip");
    balloon_->setTextFormat(Qt::RichText);
    balloon_->setStyleSheet("QLabel { background: #ffffff; border: 1px solid #8cb9cf; padding: 4px; }");
    balloon_->hide();
}

UpdaterWindow::~UpdaterWindow()
{
    OnDestroying();
}

bool UpdaterWindow::OnCreated()
{
    // Without the skin engine the window cannot be built, so creation fails after the box;
    // engineStarted_ stays false and OnDestroying then skips the shutdown.
    if (!platform::StartSkinEngine()) {
        platform::ShowMessage(Gbk("初始化SUI界面引擎失败!"));
        return false;
    }
    engineStarted_ = true;
    ApplyConfiguredFont();
    platform::SetSkinWindowColour(platform::ToArgb(0xFFFFFF, 180));
    CreateUpdaterControls();
    Skin(platform::QStringToGbk(windowTitle()), LogoImage(), [this](int event, QPainter& painter) {
        return PaintUpdaterWindow(event, painter, AreaWidth(), AreaHeight());
    });
    BindButtonEvents();
    balloonShown_ = false;
    // The window is on the screen while the server is asked, and can be closed.
    ShowSkinned(true);
    // Both flags stay set while the check runs, so Cancel and closing become cancel requests that
    // the check sees through &cancelRequested_.
    checkRunning_ = true;
    cancellable_ = true;
    cancelRequested_ = false;
    check_ = routines_.checkServerVersion(&cancelRequested_);
    checkRunning_ = false;
    cancellable_ = false;
    // Closing here succeeds because checkRunning_ is already cleared, so closeEvent accepts it;
    // creation then reports failure.
    if (cancelRequested_) {
        close();
        return false;
    }
    ShowVersionCheck(check_);
    return true;
}

void UpdaterWindow::ApplyConfiguredFont()
{
    // The font name comes from inc\config.ini, section font, key name, defaulting to 宋体.
    const std::string configured =
        platform::ReadIniText(common::ProgramFile("inc\\config.ini"), "font", "name", Gbk("宋体"));
    const UiFontChoice choice = ChooseUiFont(configured, platform::FontFamilyUsable);
    uiFontName_ = choice.name;
    balloonSize_ = choice.balloonSize;
    platform::SetSkinDefaultFont(uiFontName_);
    // A family that is not installed leaves the dialog font's family.
    QFont font = logList_->font();
    // Only an installed family is applied; the banner is drawn with the resulting font, so it
    // matches the list.
    if (platform::FontFamilyUsable(uiFontName_)) {
        font.setFamily(platform::GbkToQString(uiFontName_));
    }
    logList_->setFont(font);
    banner_->setPixmap(BannerPicture(font));
}

void UpdaterWindow::CreateUpdaterControls()
{
    stepProgressBar_ = CreateProgressBar(120, 192, 340, 0, 100, 0, "0%");
    totalProgressBar_ = CreateProgressBar(120, 218, 340, 0, 100, 0, "0%");
    nextButton_ = CreateButton(231, 245, 96, 27, Gbk("下一步"), true);
    cancelButton_ = CreateButton(344, 245, 96, 27, Gbk("取消"), false);
}

void UpdaterWindow::BindButtonEvents()
{
    const auto callback = [this](platform::SkinControlKind kind, platform::SkinEvent event, int index) {
        OnButtonEvent(kind, event, index);
    };
    // Each button gets click, enter and leave events, all routed to OnButtonEvent.
    for (const int button : {nextButton_, cancelButton_}) {
        for (const auto event :
             {platform::SkinEvent::Click, platform::SkinEvent::MouseEnter, platform::SkinEvent::MouseLeave}) {
            BindControlEvent(button, event, callback);
        }
    }
}

void UpdaterWindow::ShowVersionCheck(const VersionCheckResult& result)
{
    for (const std::string& row : result.logRows) {
        AppendLogRow(row);
    }
    // Only a due update changes the Next button's state.
    if (result.updateDue) {
        SetButtonState(nextButton_, false);
    }
}

void UpdaterWindow::OnButtonEvent(platform::SkinControlKind kind, platform::SkinEvent event, int index)
{
    if (kind != platform::SkinControlKind::Button) {
        return;
    }
    QString ending;
    // A Cancel click while the check or an update runs only asks to cancel; otherwise it closes
    // the window. Hovering falls through to the balloon below with its own text.
    if (index == cancelButton_) {
        if (event == platform::SkinEvent::Click) {
            if (checkRunning_ || updateRunning_) {
                RequestCancel();
            } else {
                close();
            }
            return;
        }
        ending = QString::fromUtf8("关闭升级窗口。");
    } else if (index == nextButton_) {
        if (event == platform::SkinEvent::Click) {
            RunUpdateOnce();
            return;
        }
        ending = QString::fromUtf8("开始执行升级程序。");
    } else {
        return;
    }
    // The balloon is shown once per hover: a second enter without a leave is ignored, and leaving
    // hides it.
    if (event == platform::SkinEvent::MouseEnter) {
        if (balloonShown_) {
            return;
        }
        balloonShown_ = true;
        PopBalloon(BalloonText(uiFontName_, balloonSize_, ending));
    } else if (event == platform::SkinEvent::MouseLeave) {
        balloonShown_ = false;
        PopBalloon(QString());
    }
}

void UpdaterWindow::RunUpdateOnce()
{
    // The update keeps processing events; a second click while it runs would start a
    // nested update. Cancel and closing end it as long as no file has changed.
    if (updateRunning_) {
        return;
    }
    // The flags are reset for each run, so a cancel request or a done box from an earlier run has
    // no effect on this one.
    updateRunning_ = true;
    cancellable_ = true;
    cancelRequested_ = false;
    closeAfterUpdate_ = false;
    SetButtonState(nextButton_, true);
    const UpdateOutcome outcome = routines_.runUpdate(check_.offer, *this);
    updateRunning_ = false;
    cancellable_ = false;
    SetButtonState(nextButton_, false);
    SetButtonState(cancelButton_, false);
    // The window closes after the done box set closeAfterUpdate_ or after the user ended the run;
    // any other outcome leaves it open with its log rows.
    if (closeAfterUpdate_ || outcome == UpdateOutcome::Cancelled) {
        close();
    }
}

void UpdaterWindow::RequestCancel()
{
    // Requests arriving after OnInstallStarting cleared cancellable_, or outside any run, are
    // dropped.
    if (cancellable_) {
        cancelRequested_ = true;
    }
}

void UpdaterWindow::OnInstallStarting()
{
    // From the first changed file on, Cancel no longer counts and its button state changes.
    cancellable_ = false;
    SetButtonState(cancelButton_, true);
}

void UpdaterWindow::PopBalloon(const QString& text)
{
    if (text.isEmpty()) {
        balloon_->hide();
        return;
    }
    balloon_->setText(text);
    balloon_->adjustSize();
    balloon_->move(QCursor::pos() + QPoint(0, 20));
    balloon_->show();
}

int UpdaterWindow::AppendLogRow(const std::string& info, const std::string& progress)
{
    auto* item = new QTreeWidgetItem(logList_, {platform::GbkToQString(info), platform::GbkToQString(progress)});
    logList_->scrollToItem(item);
    // Rows are only appended, so the new row's index is the count minus one, the number SetLogRow
    // later expects.
    return logList_->topLevelItemCount() - 1;
}

void UpdaterWindow::SetLogRow(int row, const std::string& info, const std::string& progress)
{
    // An index that was never appended is ignored.
    QTreeWidgetItem* item = logList_->topLevelItem(row);
    if (item == nullptr) {
        return;
    }
    item->setText(0, platform::GbkToQString(info));
    item->setText(1, platform::GbkToQString(progress));
    logList_->scrollToItem(item);
    // Installing returns to the event loop only at its end: draw the row now.
    logList_->viewport()->repaint();
}

void UpdaterWindow::SetBars(const BarValues& values)
{
    SetProgress(stepProgressBar_, ProgressText(values.step), values.step);
    SetProgress(totalProgressBar_, ProgressText(values.total), values.total);
}

void UpdaterWindow::OnDownloadProgress(int total, int received)
{
    if (const auto values = DownloadBarValues(total, received)) {
        SetBars(*values);
    }
}

void UpdaterWindow::OnUnzipProgress(int percent)
{
    SetBars(UnzipBarValues(percent));
}

void UpdaterWindow::OnInstallProgress(int item, int count)
{
    if (const auto values = InstallBarValues(item, count)) {
        SetBars(*values);
    }
}

bool UpdaterWindow::AskReboot()
{
    const std::string text =
        Gbk("部分文件正在使用中，需要重启才能完成更新。是否重启？取消重启可能会有未知错误。\r\n"
            "请先保存正在操作的任务，然后点击\"是\"，进行重启！");
    // Yes is the only answer that asks for a reboot; closing the box counts as No.
    return platform::ShowMessage(text, Gbk("文件更新冲突"), platform::Buttons::YesNo) == platform::Answer::Yes;
}

void UpdaterWindow::ShowUpdateDone()
{
    platform::ShowMessage(Gbk("所有升级文件已保持最新。"), Gbk("更新完成！"), platform::Buttons::Ok);
    // The close itself happens in RunUpdateOnce once runUpdate has returned.
    closeAfterUpdate_ = true;
}

void UpdaterWindow::closeEvent(QCloseEvent* event)
{
    // While a run is going, closing becomes a cancel request and the window stays open until the
    // run returns.
    if (checkRunning_ || updateRunning_) {
        RequestCancel();
        event->ignore();
        return;
    }
    balloon_->hide();
    event->accept();
}

void UpdaterWindow::OnDestroying()
{
    // When either report component is unavailable, both are registered again.
    if (!common::ReportEngineAvailable() || !common::ReportDesignerAvailable()) {
        common::RegisterReportEngine();
        common::RegisterReportDesigner();
    }
    // The skin engine is shut down only when OnCreated started it.
    if (engineStarted_) {
        platform::ShutdownSkinEngine();
    }
}

}  // namespace updater
