// The window with the real version check and update against a server of the test's
// own on 127.0.0.1: the rows of the check, and an update whose archive fails its
// checksum.
#include "common/paths.h"
#include "platform/ini_file.h"
#include "tests/support/local_http_server.h"
#include "tests/updater/window/window_fixture.h"

#include <QTest>
#include <QTimer>
#include <chrono>
#include <filesystem>

namespace {

// Opens the window with its default routines, so the real version check and the real update talk
// to server_ on 127.0.0.1.
class UpdaterWindowFlowTest : public UpdaterWindowTest {
protected:
    void SetUp() override
    {
        // Writes the installed pair 1.92727 and server_'s base URL into the temp program
        // directory's config before any window opens, so the real check asks the local server.
        const std::string config = common::ProgramFile("inc\\config.ini");
        ASSERT_TRUE(platform::WriteIniText(config, "update", "server", server_.BaseUrl()));
        ASSERT_TRUE(platform::WriteIniText(config, "update", "ver1", "1"));
        ASSERT_TRUE(platform::WriteIniText(config, "update", "ver2", "92727"));
    }

    // Creates the window with the real routines.
    void OpenReal()
    {
        window_ = std::make_unique<updater::UpdaterWindow>();
        created_ = window_->OnCreated();
    }

    // Builds a description with ver1 1 and the given ver2, a fixed checksum, a two-line change log
    // with a blank line between the lines, and an archive link at /pkg/tmp.zip on server_. The
    // text is sent GBK-encoded, and the upper-case VER1 tag must still be found.
    void ServeDescription(const std::string& ver2)
    {
        testing_support::CannedResponse description;
        description.body = Gbk(("<VER1>1</VER1><ver2>" + ver2 +
                                "</ver2><filemd5>0123456789ABCDEF0123456789ABCDEF</filemd5>"
                                "<updatelog>修复A\r\n\r\n修复B</updatelog><alifile>" +
                                server_.BaseUrl() + "/pkg/tmp.zip</alifile>")
                                   .c_str());
        server_.Serve("/update_ordwell.xml", description);
    }

    testing_support::LocalHttpServer server_;
};

TEST_F(UpdaterWindowFlowTest, NewerVersionListsTheChangesAndActivatesNext)
{
    ServeDescription("92728");
    OpenReal();
    ASSERT_TRUE(created_);
    // The blank line in the served log is dropped; the found row and the empty rows frame the two
    // changes.
    EXPECT_EQ(Rows(),
              (std::vector<Row>{
                  {"发现新版本，点击 下一步 开始更新！", ""}, {"", ""}, {"修复A", ""}, {"修复B", ""}, {"", ""}}));
    EXPECT_TRUE(Next()->isEnabled());
}

TEST_F(UpdaterWindowFlowTest, SameVersionOrNoServerLeavesNextInactive)
{
    // The unreachable pass points the server setting at a closed port. Resetting the window at the
    // end of each pass makes the next pass create a fresh one.
    for (const bool reachable : {true, false}) {
        if (reachable) {
            ServeDescription("92727");
        } else {
            ASSERT_TRUE(platform::WriteIniText(common::ProgramFile("inc\\config.ini"), "update", "server",
                                               testing_support::UnreachableBaseUrl()));
        }
        OpenReal();
        ASSERT_TRUE(created_);
        const char* row =
            reachable ? "所有文件已经是最新状态，无须更新！" : "无法连接升级服务器，未能检查更新，请稍后再试！";
        EXPECT_EQ(Rows(), (std::vector<Row>{{row, ""}})) << reachable;
        EXPECT_FALSE(Next()->isEnabled()) << reachable;
        window_.reset();
    }
}

TEST_F(UpdaterWindowFlowTest, ArchiveFailingItsChecksumStopsWithARowAndNextStaysActive)
{
    ServeDescription("92728");
    testing_support::CannedResponse archive;
    // 30000 bytes of 'z' cannot match the checksum in the description, so the download succeeds
    // but the check after it fails.
    archive.body = std::string(30000, 'z');
    server_.Serve("/pkg/tmp.zip", archive);
    OpenReal();
    QTest::mouseClick(Next(), Qt::LeftButton);

    // The step bar at 100 % and the total at 50 % show the whole download finished (downloading
    // fills the first half of the total), and the run then stopped before unzipping.
    EXPECT_EQ(Rows().back(), Row("阿里云服务器文件下载失败，请打开网站主页下载！", ""));
    EXPECT_EQ(StepBar()->text(), "100 %");
    EXPECT_EQ(TotalBar()->text(), "50 %");
    EXPECT_TRUE(Next()->isEnabled());
    EXPECT_TRUE(window_->isVisible());
    EXPECT_TRUE(boxes_.boxes.empty());
    // ver2 is still 92727, so the failed run did not record the new version.
    EXPECT_EQ(platform::ReadIniText(common::ProgramFile("inc\\config.ini"), "update", "ver2"), "92727");
}

TEST_F(UpdaterWindowFlowTest, CancelOrTheCloseBoxDuringASlowDownloadEndTheRunAndChangeNothing)
{
    ServeDescription("92728");
    // 8 KiB at 640 bytes a second: still in its download when the user gives up.
    testing_support::CannedResponse archive{200, std::string(8192, 'z'), {}, {}};
    archive.trickleBytes = 64;
    archive.trickleInterval = std::chrono::milliseconds(100);
    server_.Serve("/pkg/tmp.zip", archive);
    for (const bool viaCloseBox : {false, true}) {
        SCOPED_TRACE(viaCloseBox ? "close box" : "Cancel");
        OpenReal();
        ASSERT_TRUE(created_);
        // The timer fires inside the Next click, while the download is still running. It can only
        // do so because the window keeps handling events during the download.
        QTimer::singleShot(500, window_.get(), [this, viaCloseBox] {
            EXPECT_TRUE(window_->UpdateRunning());
            QTest::mouseClick(viaCloseBox ? static_cast<QAbstractButton*>(CloseBox()) : Cancel(), Qt::LeftButton);
        });
        const auto started = std::chrono::steady_clock::now();
        QTest::mouseClick(Next(), Qt::LeftButton);

        // Giving up must end the run promptly rather than wait for the trickling download to
        // finish.
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
        EXPECT_FALSE(window_->isVisible());
        EXPECT_TRUE(boxes_.boxes.empty());
        EXPECT_EQ(platform::ReadIniText(common::ProgramFile("inc\\config.ini"), "update", "ver2"), "92727");
        // No update folder is left behind in the program directory.
        EXPECT_FALSE(std::filesystem::exists(directory_.File("update")));
        window_.reset();
    }
}

}  // namespace
