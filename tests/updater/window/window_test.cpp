// The updater window with the version check and the update replaced: what its creation
// shows, the buttons and their balloons, the bars and boxes during an update, and what
// closing the window does.
#include "common/paths.h"
#include "common/report_registration.h"
#include "platform/class_registry.h"
#include "platform/ini_file.h"
#include "platform/skin.h"
#include "report/class_ids.h"
#include "tests/support/dialog_look_checks.h"
#include "tests/updater/window/window_fixture.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QFontDatabase>
#include <QFontInfo>
#include <QHeaderView>
#include <QLabel>
#include <QTest>
#include <QToolButton>
#include <filesystem>
#include <set>

namespace {

using platform::SkinControlKind;
using platform::SkinEvent;

// Sends a mouse-enter straight to the widget, so the balloon logic can be driven without a real
// pointer.
void Enter(QWidget* widget)
{
    QEnterEvent event(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(widget, &event);
}

// The matching leave event, also sent straight to the widget.
void Leave(QWidget* widget)
{
    QEvent event(QEvent::Leave);
    QCoreApplication::sendEvent(widget, &event);
}

// With the skin engine unavailable, OnCreated fails. The engine is turned back on right after Open
// so that later tests get a working one.
TEST_F(UpdaterWindowTest, FailedSkinEngineShowsTheMessageAndNothingElse)
{
    platform::SetSkinEngineAvailable(false);
    Open();
    platform::SetSkinEngineAvailable(true);
    EXPECT_FALSE(created_);
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    // The failure is reported in exactly one Ok box; the check never runs and no buttons are made,
    // so Next() returns null and the window stays hidden.
    EXPECT_EQ(Utf8(boxes_.boxes[0].text), "初始化SUI界面引擎失败!");
    EXPECT_EQ(Utf8(boxes_.boxes[0].title), "信息：");
    EXPECT_EQ(boxes_.boxes[0].buttons, platform::Buttons::Ok);
    EXPECT_EQ(checks_, 0);
    EXPECT_EQ(Next(), nullptr);
    EXPECT_FALSE(window_->isVisible());
}

TEST_F(UpdaterWindowTest, WindowHasChineseTextsAndTheDialogFont)
{
    Open();
    // ExpectDialogLook checks the texts and the dialog font of the window that is now open.
    testing_support::ExpectDialogLook();
}

TEST_F(UpdaterWindowTest, FoundUpdateFillsTheLogAndActivatesNext)
{
    CheckFindsUpdate();
    Open();
    ASSERT_TRUE(created_);
    // The check runs exactly once, inside OnCreated.
    EXPECT_EQ(checks_, 1);
    EXPECT_TRUE(boxes_.boxes.empty());
    EXPECT_TRUE(window_->isVisible());
    // The geometry checks below are exact pixels, so any layout change shows up in this test.
    EXPECT_EQ(window_->geometry(), QRect(50, 50, 460, 300));
    EXPECT_EQ(window_->windowTitle(), QString::fromUtf8("在线升级 - Kestrel软件"));
    EXPECT_EQ(Rows(),
              (std::vector<Row>{{"发现新版本，点击 下一步 开始更新！", ""}, {"", ""}, {"修复A", ""}, {"", ""}}));

    // Controls are looked up by their Chinese object names.
    auto* banner = window_->findChild<QLabel*>(QString::fromUtf8("标签1"));
    ASSERT_NE(banner, nullptr);
    // The banner covers the left strip from x 0 to 119, and the log list starts at x 119,
    // overlapping it by one pixel.
    EXPECT_EQ(banner->geometry(), QRect(0, 30, 120, 247));
    EXPECT_EQ(banner->pixmap().size(), QSize(120, 247));

    QTreeWidget* list = window_->LogList();
    EXPECT_EQ(list->objectName(), QString::fromUtf8("超级列表框_日志"));
    EXPECT_EQ(list->geometry(), QRect(119, 30, 341, 160));
    EXPECT_EQ(list->headerItem()->text(0), QString::fromUtf8("信息"));
    EXPECT_EQ(list->headerItem()->text(1), QString::fromUtf8("进度"));
    EXPECT_EQ(list->columnWidth(0), 230);
    EXPECT_EQ(list->columnWidth(1), 80);

    EXPECT_TRUE(Next()->isEnabled());
    EXPECT_TRUE(Cancel()->isEnabled());
    EXPECT_EQ(Next()->text(), QString::fromUtf8("下一步"));
    EXPECT_EQ(Cancel()->text(), QString::fromUtf8("取消"));
    EXPECT_EQ(Next()->geometry(), QRect(231, 245, 96, 27));
    EXPECT_EQ(Cancel()->geometry(), QRect(344, 245, 96, 27));
    for (QProgressBar* bar : {StepBar(), TotalBar()}) {
        EXPECT_EQ(bar->value(), 0);
        // Before any progress the bars read "0%", without the space that ProgressText adds later.
        EXPECT_EQ(bar->text(), "0%");
        EXPECT_EQ(bar->x(), 120);
        EXPECT_EQ(bar->width(), 340);
    }
    EXPECT_EQ(StepBar()->y(), 192);
    EXPECT_EQ(TotalBar()->y(), 218);
}

TEST_F(UpdaterWindowTest, TheWindowIsOnTheScreenWhileTheServerIsAsked)
{
    bool visible = false;
    bool cancelActive = false;
    // Runs inside the check and records the window's state there: the window is already shown and
    // Cancel can be used before the check returns.
    checkDuring_ = [&](const std::atomic<bool>*) {
        visible = window_->isVisible();
        cancelActive = Cancel()->isEnabled();
        return check_;
    };
    CheckFindsUpdate();
    Open();
    EXPECT_TRUE(created_);
    EXPECT_TRUE(visible);
    EXPECT_TRUE(cancelActive);
    EXPECT_TRUE(Next()->isEnabled());
}

TEST_F(UpdaterWindowTest, CancelOrTheCloseBoxDuringTheCheckEndTheCheckAndTheProgram)
{
    for (const bool viaCloseBox : {false, true}) {
        SCOPED_TRACE(viaCloseBox ? "close box" : "Cancel");
        bool askedToEnd = false;
        // The click happens inside the check. It sets the cancel flag passed to the routine, but
        // the window still waits for the routine to return.
        checkDuring_ = [&](const std::atomic<bool>* cancel) {
            // The cast gives both branches of the conditional one button type.
            QTest::mouseClick(viaCloseBox ? static_cast<QAbstractButton*>(CloseBox()) : Cancel(), Qt::LeftButton);
            // The window stays until the check has ended.
            EXPECT_TRUE(window_->isVisible());
            askedToEnd = cancel != nullptr && cancel->load();
            return check_;
        };
        CheckFindsUpdate();
        Open();
        EXPECT_TRUE(askedToEnd);
        // Even though check_ reports an update, a cancelled check makes OnCreated return false,
        // hides the window and adds no rows.
        EXPECT_FALSE(created_);
        EXPECT_FALSE(window_->isVisible());
        EXPECT_TRUE(Rows().empty());
        // Destroying the window makes the next pass open a fresh one.
        window_.reset();
    }
}

TEST_F(UpdaterWindowTest, NoUpdateKeepsNextInactiveAndItsClicksDoNothing)
{
    // Only the rows are set; updateDue keeps its default of false.
    check_.logRows = {Gbk("所有文件已经是最新状态，无须更新！")};
    Open();
    ASSERT_TRUE(created_);
    EXPECT_EQ(Rows(), (std::vector<Row>{{"所有文件已经是最新状态，无须更新！", ""}}));
    EXPECT_FALSE(Next()->isEnabled());
    // Clicking the inactive button must not start an update.
    QTest::mouseClick(Next(), Qt::LeftButton);
    EXPECT_EQ(updates_, 0);
    EXPECT_TRUE(window_->isVisible());
}

TEST_F(UpdaterWindowTest, BalloonShowsOnceUntilTheMouseLeaves)
{
    CheckFindsUpdate();
    Open();
    QLabel* balloon = window_->Balloon();
    EXPECT_FALSE(balloon->isVisible());

    Enter(Next());
    ASSERT_TRUE(balloon->isVisible());
    EXPECT_TRUE(balloon->text().contains(QString::fromUtf8("开始执行升级程序。")));
    // The balloon uses the font name and size that the window chose.
    EXPECT_TRUE(balloon->text().contains(platform::GbkToQString(window_->UiFontName())));
    EXPECT_TRUE(balloon->text().contains(QString::fromStdString(window_->BalloonSize())));

    // Entering again, here or on the other button, before leaving changes nothing.
    Enter(Next());
    // Entering Cancel without leaving Next first keeps the Next button's text.
    Enter(Cancel());
    EXPECT_TRUE(balloon->text().contains(QString::fromUtf8("开始执行升级程序。")));

    // Leaving hides the balloon, and entering Cancel again then shows Cancel's own text.
    Leave(Cancel());
    EXPECT_FALSE(balloon->isVisible());
    Enter(Cancel());
    EXPECT_TRUE(balloon->isVisible());
    EXPECT_TRUE(balloon->text().contains(QString::fromUtf8("关闭升级窗口。")));

    // Events of other controls are ignored.
    Leave(StepBar());
    // A MouseLeave reported for a progress-bar control is ignored, even when it carries the Next
    // button's id.
    window_->OnButtonEvent(SkinControlKind::ProgressBar, SkinEvent::MouseLeave, window_->NextButton());
    EXPECT_TRUE(balloon->isVisible());
}

TEST_F(UpdaterWindowTest, UpdateDrivesRowsAndBarsAndHoldsOffClicksAndClosing)
{
    CheckFindsUpdate();
    // The fake update checks the window from inside the run, because the run's effects on the
    // window can only be seen while it is going on.
    update_ = [this](updater::UpdateView& view) {
        view.AppendLogRow(Gbk("阿里云服务器文件下载成功！"));
        // AppendLogRow returns the new row's index, which SetLogRow then fills in both columns.
        const int row = view.AppendLogRow("");
        view.SetLogRow(row, "a.txt", Gbk("更新成功！"));

        // 3 bytes total with 1 received gives a step of 33 and a total of 16; unzip at 50 below
        // gives 50 and 62.
        view.OnDownloadProgress(3, 1);
        EXPECT_EQ(StepBar()->text(), "33 %");
        EXPECT_EQ(StepBar()->value(), 33);
        EXPECT_EQ(TotalBar()->text(), "16 %");
        view.OnDownloadProgress(0, 5000);  // unknown length: the bars stay
        EXPECT_EQ(StepBar()->text(), "33 %");
        view.OnUnzipProgress(50);
        EXPECT_EQ(StepBar()->text(), "50 %");
        EXPECT_EQ(TotalBar()->text(), "62 %");

        // While the update runs, no second run is possible; once files are changing,
        // neither is closing.
        EXPECT_TRUE(window_->UpdateRunning());
        EXPECT_FALSE(Next()->isEnabled());
        EXPECT_TRUE(Cancel()->isEnabled());
        // Once installing starts, Cancel turns inactive. Clicks on either button are then ignored,
        // close() is refused and returns false, and no second run starts.
        view.OnInstallStarting();
        EXPECT_FALSE(Cancel()->isEnabled());
        window_->OnButtonEvent(SkinControlKind::Button, SkinEvent::Click, window_->NextButton());
        window_->OnButtonEvent(SkinControlKind::Button, SkinEvent::Click, window_->CancelButton());
        EXPECT_FALSE(window_->close());
        EXPECT_TRUE(window_->isVisible());
        EXPECT_EQ(updates_, 1);

        // 1 file of 1 fills the total bar to 100.
        view.OnInstallProgress(1, 1);
        EXPECT_EQ(TotalBar()->text(), "100 %");
        EXPECT_EQ(TotalBar()->value(), 100);
        // ShowUpdateDone gives the single Ok box, and after Done the window is hidden.
        view.ShowUpdateDone();
        return updater::UpdateOutcome::Done;
    };
    Open();
    QTest::mouseClick(Next(), Qt::LeftButton);

    EXPECT_EQ(updates_, 1);
    // The four rows from the check plus the two rows the update added.
    EXPECT_EQ(Rows().size(), 6u);
    EXPECT_EQ(Rows()[4], Row("阿里云服务器文件下载成功！", ""));
    EXPECT_EQ(Rows()[5], Row("a.txt", "更新成功！"));
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(Utf8(boxes_.boxes[0].text), "所有升级文件已保持最新。");
    EXPECT_EQ(Utf8(boxes_.boxes[0].title), "更新完成！");
    EXPECT_EQ(boxes_.boxes[0].buttons, platform::Buttons::Ok);
    EXPECT_FALSE(window_->isVisible());
}

// Records what a watched bar shows, and how often a watched list viewport is
// painted, at the moment each paint happens.
class PaintRecorder : public QObject {
public:
    // Counts paints of the watched objects; any watched object that is not a progress bar is taken
    // to be the list's viewport.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            if (auto* bar = qobject_cast<QProgressBar*>(watched)) {
                barTexts.push_back(bar->text().toStdString());
            } else {
                ++listPaints;
            }
        }
        // Returning false lets every watched widget still paint as usual.
        return false;
    }
    std::vector<std::string> barTexts;
    int listPaints = 0;
};

TEST_F(UpdaterWindowTest, InstallRowsAndBarsAreDrawnWithoutWaitingForTheEventLoop)
{
    // Installing returns to the event loop only at its end: each row and each bar
    // step must be on the screen as soon as it is set.
    CheckFindsUpdate();
    PaintRecorder recorder;
    update_ = [&](updater::UpdateView& view) {
        // Pending events from opening the window are handled before the filters go on, so earlier
        // paints are not counted.
        QCoreApplication::processEvents();
        StepBar()->installEventFilter(&recorder);
        TotalBar()->installEventFilter(&recorder);
        window_->LogList()->viewport()->installEventFilter(&recorder);
        view.SetLogRow(view.AppendLogRow(""), "a.txt", Gbk("更新成功！"));
        // The list was already painted before the update returned, so setting a row must paint it
        // straight away.
        EXPECT_GT(recorder.listPaints, 0);
        // 1 file of 3 gives a step of 33 and a total of 83.
        view.OnInstallProgress(1, 3);
        // Both bars drawn with their new texts, never with the old one.
        const std::set<std::string> painted(recorder.barTexts.begin(), recorder.barTexts.end());
        // A set ignores repeated paints, but any paint showing an old text would add that text and
        // fail the check.
        EXPECT_EQ(painted, (std::set<std::string>{"33 %", "83 %"}));
        // FilesFailed ends the run without the done box.
        return updater::UpdateOutcome::FilesFailed;
    };
    Open();
    QTest::mouseClick(Next(), Qt::LeftButton);
    EXPECT_EQ(updates_, 1);
}

TEST_F(UpdaterWindowTest, NextInstallsWhatTheCheckFound)
{
    CheckFindsUpdate();
    // The offer's description, version pair and checksum must reach runUpdate unchanged, as
    // offerRun_ shows.
    check_.offer = {"<ver1>1</ver1><ver2>92728</ver2>", {"1", "92728"}, "0123456789abcdef0123456789abcdef"};
    Open();
    QTest::mouseClick(Next(), Qt::LeftButton);
    ASSERT_EQ(updates_, 1);
    EXPECT_EQ(offerRun_.description, check_.offer.description);
    EXPECT_EQ(offerRun_.version.ver2, "92728");
    EXPECT_EQ(offerRun_.fileMd5, check_.offer.fileMd5);
}

TEST_F(UpdaterWindowTest, UpdateThatStoppedCanBeRunAgain)
{
    CheckFindsUpdate();
    // A run that ends with DownloadFailed turns both buttons active again, so Next can start a
    // second run.
    update_ = [](updater::UpdateView& view) {
        view.AppendLogRow(Gbk("阿里云服务器文件下载失败，请打开网站主页下载！"));
        return updater::UpdateOutcome::DownloadFailed;
    };
    Open();
    QTest::mouseClick(Next(), Qt::LeftButton);
    EXPECT_TRUE(Next()->isEnabled());
    EXPECT_TRUE(Cancel()->isEnabled());
    QTest::mouseClick(Next(), Qt::LeftButton);
    EXPECT_EQ(updates_, 2);
    EXPECT_EQ(Rows().back(), Row("阿里云服务器文件下载失败，请打开网站主页下载！", ""));
    // A failed download shows no box and keeps the window open.
    EXPECT_TRUE(boxes_.boxes.empty());
    EXPECT_TRUE(window_->isVisible());
}

TEST_F(UpdaterWindowTest, RebootQuestionAndWhatFollowsTheAnswer)
{
    for (const auto answer : {platform::Answer::Yes, platform::Answer::No}) {
        // boxes_ lives across passes, so each pass clears it and scripts the answer its Yes/No box
        // will return.
        boxes_.boxes.clear();
        boxes_.script = {answer};
        CheckFindsUpdate();
        update_ = [](updater::UpdateView& view) {
            // AskReboot shows the Yes/No conflict box. Yes ends the run with RebootRequested; No
            // goes on to the done box.
            if (view.AskReboot()) {
                return updater::UpdateOutcome::RebootRequested;
            }
            view.ShowUpdateDone();
            return updater::UpdateOutcome::Done;
        };
        Open();
        QTest::mouseClick(Next(), Qt::LeftButton);
        ASSERT_FALSE(boxes_.boxes.empty());
        EXPECT_EQ(Utf8(boxes_.boxes[0].text),
                  "部分文件正在使用中，需要重启才能完成更新。是否重启？取消重启可能会有未知错误。\r\n"
                  "请先保存正在操作的任务，然后点击\"是\"，进行重启！");
        EXPECT_EQ(Utf8(boxes_.boxes[0].title), "文件更新冲突");
        EXPECT_EQ(boxes_.boxes[0].buttons, platform::Buttons::YesNo);
        const bool yes = answer == platform::Answer::Yes;
        // Yes: the window waits for the system to end the program; No: done, closed.
        EXPECT_EQ(boxes_.boxes.size(), yes ? 1u : 2u);
        EXPECT_EQ(window_->isVisible(), yes);
        window_.reset();
    }
}

TEST_F(UpdaterWindowTest, CancelAndTheCaptionCloseBoxCloseTheWindow)
{
    for (const bool viaCaption : {false, true}) {
        Open();
        ASSERT_TRUE(window_->isVisible());
        if (viaCaption) {
            ASSERT_NE(CloseBox(), nullptr);
            // The skinned caption's close box must act just like Cancel.
            QTest::mouseClick(CloseBox(), Qt::LeftButton);
        } else {
            QTest::mouseClick(Cancel(), Qt::LeftButton);
        }
        EXPECT_FALSE(window_->isVisible()) << viaCaption;
        EXPECT_EQ(updates_, 0);
        window_.reset();
        // Destroying the window stops the skin engine.
        EXPECT_FALSE(platform::SkinEngineRunning());
    }
}

TEST_F(UpdaterWindowTest, ClosingRegistersOnlyTheMissingReportClass)
{
    // The engine's classes are served from a copy elsewhere; the designer's is missing.
    namespace fs = std::filesystem;
    // The engine library's file name is built from its stem and the platform's library suffix.
    const std::string engineName = std::string(report::kEngineLibraryStem) + platform::kLibrarySuffix;
    fs::create_directories(directory_.File("other"));
    // The engine classes are registered to a copy in other/, and the designer classes are
    // unregistered. This sets up one class library served from elsewhere and one missing.
    fs::copy_file(directory_.File(engineName), directory_.File("other/" + engineName));
    const std::string otherEngine = platform::Utf8ToGbk(directory_.File("other/" + engineName));
    ASSERT_TRUE(platform::RegisterClasses(report::kEngineClasses, otherEngine));
    platform::UnregisterClasses(report::kDesignerClasses);
    ASSERT_TRUE(common::ReportEngineAvailable());
    ASSERT_FALSE(common::ReportDesignerAvailable());

    Open();
    // Closing with Cancel and then destroying the window is what triggers the registration checked
    // below.
    QTest::mouseClick(Cancel(), Qt::LeftButton);
    window_.reset();

    EXPECT_TRUE(common::ReportDesignerAvailable());
    // The missing designer class now points into the program directory, while the engine class
    // still points at the copy in other/.
    EXPECT_EQ(platform::ClassLibraryPath(report::kDesignerClsid),
              common::ProgramDirectory() + report::kDesignerLibraryStem + platform::kLibrarySuffix);
    EXPECT_EQ(platform::ClassLibraryPath(report::kReportClsid), otherEngine);
}

TEST_F(UpdaterWindowTest, FontFamilyFromTheSettings)
{
    const QStringList families = QFontDatabase::families();
    ASSERT_FALSE(families.isEmpty());
    // The first installed family, so the first case names a family that surely exists.
    const std::string installed = platform::QStringToGbk(families.front());
    const std::string config = common::ProgramFile("inc\\config.ini");
    // The log list keeps the dialog font's family while the chosen one ("宋体" when the
    // configured one is missing) is not installed.
    const QString dialogFamily = QStringLiteral("Noto Sans CJK SC");
    const struct {
        std::string configured;
        std::string expected;
        QString listFamily;
    } cases[] = {{installed, installed, platform::GbkToQString(installed)},
                 {"No Such Family", Gbk("宋体"), dialogFamily}};
    for (const auto& [configured, expected, listFamily] : cases) {
        // The font setting is written before Open because the window reads it when it is created.
        ASSERT_TRUE(platform::WriteIniText(config, "font", "name", configured));
        Open();
        EXPECT_EQ(window_->UiFontName(), expected);
        EXPECT_EQ(QFontInfo(window_->LogList()->font()).family(), listFamily);
        EXPECT_EQ(window_->BalloonSize(), "10pt");
        window_.reset();
    }
}

// A picture of the window in the middle of an update, for a person to check the looks:
// written to screenshots/updater_window.png (and the Next button's balloon to
// updater_balloon.png) in the build folder.
TEST_F(UpdaterWindowTest, ScreenshotDuringAnUpdate)
{
    CheckFindsUpdate();
    // An extra change row goes in before the trailing empty row (index 3), so the picture shows
    // two changes.
    check_.logRows.insert(check_.logRows.begin() + 3, Gbk("新增批量打印模板"));
    QImage shot;
    update_ = [&](updater::UpdateView& view) {
        view.AppendLogRow(Gbk("阿里云服务器文件下载成功！"));
        view.SetLogRow(view.AppendLogRow(""), "vellumprint", Gbk("更新成功！"));
        view.SetLogRow(view.AppendLogRow(""), "config.ini", Gbk("文件相同，无需更新！"));
        // 2 files of 5 gives a step of 40 and a total of 75 + 40/4 = 85.
        view.OnInstallProgress(2, 5);
        // Pending paints are handled so the grab shows the rows and bars just set.
        QCoreApplication::processEvents();
        shot = window_->grab().toImage();
        return updater::UpdateOutcome::FilesFailed;
    };
    Open();
    Enter(Next());
    // The balloon is grabbed after the mouse enters Next and before the click starts the run.
    const QImage balloon = window_->Balloon()->grab().toImage();
    QTest::mouseClick(Next(), Qt::LeftButton);
    ASSERT_EQ(shot.size(), QSize(460, 300));
    // The caption bar is the skin's blue, the body above the strip light, the strip blue.
    EXPECT_LT(shot.pixelColor(230, 10).red(), 0x60);
    EXPECT_GT(shot.pixelColor(230, 200).blue(), 0xA0);
    EXPECT_EQ(shot.pixel(10, 299), 0xFF0081B5u);

    const std::filesystem::path folder =
        std::filesystem::path(testing_support::DistDirectory()).parent_path() / "screenshots";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(shot.save(QString::fromStdString((folder / "updater_window.png").string())));
    EXPECT_TRUE(balloon.save(QString::fromStdString((folder / "updater_balloon.png").string())));
}

}  // namespace
