/*
 * Tests the updater's version check against the fixture's local HTTP server: how a served
 * description becomes log rows, when the installed ver1/ver2 pair counts as out of date, which
 * transport failures leave the unreachable row, and how the usage beacon URL is built. UpdaterTest
 * from updater_fixture.h supplies WriteConfig, ServeDescription, WriteFile, File and server_. Each
 * TEST_F therefore writes a config and serves a canned description before it calls
 * CheckServerVersion or SendUpdaterBeacon. VersionCheckRows and UsageBeaconUrl are checked as
 * plain functions, with no server. Expected messages are compared as GBK bytes, because that is
 * the form the tested functions return them in.
 */
#include "updater/version_check.h"
#include "common/usage_beacon_url.h"
#include "platform/gbk.h"
#include "tests/updater/core/updater_fixture.h"

#include <gtest/gtest.h>
#include <chrono>
#include <regex>

namespace {

using namespace std::chrono_literals;
using namespace updater_testing;

// Held as GBK so they compare byte for byte with the rows in logRows.
const std::string kFound = platform::Utf8ToGbk("发现新版本，点击 下一步 开始更新！");
const std::string kUpToDate = platform::Utf8ToGbk("所有文件已经是最新状态，无须更新！");
const std::string kUnreachable = platform::Utf8ToGbk("无法连接升级服务器，未能检查更新，请稍后再试！");
const std::string kNoServer = platform::Utf8ToGbk("未设置升级服务器");
// One 32-character site id, used both for the updater's beacon section and for the plain URL
// builder.
const char kSiteId[] = "0123456789abcdef0123456789abcdef";

using VersionCheckTest = UpdaterTest;

TEST(VersionCheckRowsTest, RowsOfTheDescription)
{
    // Each case pairs a raw description and the due flag with the exact rows that must come back.
    struct Case {
        const char* description;
        bool due;
        std::vector<std::string> rows;
    };
    // When due, the rows are the found row, an empty row, each non-empty log line, then an empty
    // row. For example, "a\r\n\r\nb" gives kFound, "", "a", "b", "": the blank line and the
    // trailing CRLF are dropped, and the tag matches in upper or lower case. With no log there are
    // just the two empty rows. When not due, only the up-to-date row comes back, whatever the log
    // says.
    const Case cases[] = {
        {"<UPDATELOG>a\r\n\r\nb</UPDATELOG>", true, {kFound, "", "a", "b", ""}},
        {"<updatelog>one line\r\n</updatelog>", true, {kFound, "", "one line", ""}},
        {"<ver1>2</ver1>", true, {kFound, "", ""}},
        {"<updatelog>a</updatelog>", false, {kUpToDate}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        EXPECT_EQ(updater::VersionCheckRows(c.description, c.due), c.rows);
    }
}

TEST_F(VersionCheckTest, DueUpdateKeepsTheServersValues)
{
    // Installed 1.92727 against served 1.92728: the first counter is equal and the second is
    // higher, so an update is due.
    WriteConfig("1", "92727");
    ServeDescription("1", "92728", "ABCDEF0123456789abcdef0123456789", "/a.zip", "fix one\r\nfix two");

    const updater::VersionCheckResult result = updater::CheckServerVersion();

    EXPECT_TRUE(result.updateDue);
    // The CRLF-separated log lines become rows of their own between the found row, an empty row
    // and a closing empty row.
    EXPECT_EQ(result.logRows, (std::vector<std::string>{kFound, "", "fix one", "fix two", ""}));
    EXPECT_EQ(result.offer.version.ver1, "1");
    EXPECT_EQ(result.offer.version.ver2, "92728");
    // The checksum comes back exactly as served, mixed case included.
    EXPECT_EQ(result.offer.fileMd5, "ABCDEF0123456789abcdef0123456789");
    // installedVersionText joins the installed counters with a dot.
    EXPECT_EQ(result.installedVersionText, "1.92727");
    // The offer's description is the served text itself, with the archive tag still in it.
    EXPECT_NE(result.offer.description.find("<alifile>"), std::string::npos);
}

// Traced from the cases: a higher server second counter makes an update due even when the server's
// first counter is lower (1/92727 against 0/99999, and 2/5 against 1/9). A lower installed first
// counter makes it due whatever the second counter is (1/92727 against 2/0). An equal second
// counter with an equal or lower server first counter is not due.
TEST_F(VersionCheckTest, SecondCounterDecidesUnlessTheInstalledFirstIsLower)
{
    struct Case {
        std::string installed1, installed2, server1, server2;
        bool due;
    };
    const Case cases[] = {
        {"1", "92727", "0", "99999", true},  {"2", "5", "1", "9", true},  {"1", "92727", "2", "0", true},
        {"1", "92727", "1", "92727", false}, {"2", "5", "1", "5", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.installed1 + "/" + c.installed2 + " against " + c.server1 + "/" + c.server2);
        // Each case rewrites the config and replaces the served description, so nothing carries
        // over from the case before.
        WriteConfig(c.installed1, c.installed2);
        ServeDescription(c.server1, c.server2, std::string(32, '0'), "/a.zip");
        EXPECT_EQ(updater::CheckServerVersion().updateDue, c.due);
    }
}

TEST_F(VersionCheckTest, NoUpdateWhenEqualOlderOrTheServerCannotBeAsked)
{
    const std::string description = "<ver1>9</ver1><ver2>9</ver2>";
    // A 302 that points back at the description's own path, so following it never reaches an
    // answer.
    const std::string loop = "HTTP/1.1 302 Found\r\nLocation: /update_ordwell.xml\r\nContent-Length: 0\r\n\r\n";
    struct Case {
        const char* what;
        std::string server;  // [update] server; "" for the test server
        int status;
        std::string answer;  // raw when it starts with "HTTP/"
        std::string row;
    };
    // Base URL of the fixture's server; the https case reuses its port with the wrong scheme.
    const std::string http = server_.BaseUrl();
    // An answer without the version tags counts as up to date, not unreachable. A 500 status
    // counts as unreachable even with a valid, higher body. An empty server setting gives its own
    // row, separate from the unreachable one.
    const Case cases[] = {
        {"same pair", "", 200, "<ver1>1</ver1><ver2>92727</ver2>", kUpToDate},
        {"higher first counter, same second", "", 200, "<ver1>0</ver1><ver2>92727</ver2>", kUpToDate},
        {"answer without the tags", "", 200, "<html>moved</html>", kUpToDate},
        {"error page", "", 500, description, kUnreachable},
        {"redirect loop", "", 200, loop, kUnreachable},
        {"https spoken to a plain server", "https://127.0.0.1:" + std::to_string(server_.Port()), 200, description,
         kUnreachable},
        {"closed port", testing_support::UnreachableBaseUrl(), 200, description, kUnreachable},
        {"no server set", " ", 200, description, kNoServer},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteConfig("1", "92727");
        // For the server cases the whole config is rewritten with that server value; " " stands
        // for an empty server= line.
        if (!c.server.empty()) {
            WriteFile(File("inc/config.ini"),
                      "[update]\r\nver1=1\r\nver2=92727\r\nserver=" + (c.server == " " ? "" : c.server) + "\r\n");
        }
        // Answers that start with "HTTP/" are sent as the complete raw response. Otherwise an
        // empty raw answer is served first, so the loop case's raw answer does not stay on the
        // path for the cases after it.
        if (c.answer.rfind("HTTP/", 0) == 0) {
            server_.ServeRaw("/update_ordwell.xml", c.answer);
        } else {
            server_.ServeRaw("/update_ordwell.xml", "");
            server_.Serve("/update_ordwell.xml", {c.status, c.answer, {}, {}});
        }
        const updater::VersionCheckResult result = updater::CheckServerVersion();
        // In every case no update is due and logRows holds exactly the one expected row.
        EXPECT_FALSE(result.updateDue);
        EXPECT_EQ(result.logRows, std::vector<std::string>{c.row});
    }
}

TEST_F(VersionCheckTest, BeaconCarriesTheUpdatersSiteIdAndIntegerCounters)
{
    // The host ends in a slash and si holds a different id; the expected target has one slash
    // before hm.gif and carries updatersi, not si.
    WriteConfig("1", "92727",
                "[beacon]\r\nhost=" + server_.BaseUrl() + "/\r\nsi=desk\r\nupdatersi=" + kSiteId + "\r\n");
    updater::VersionCheckResult check;
    check.installedVersionText = "1.92727";
    // The offered counters carry blanks, CRLF and markup, yet the u= field reads 1.92728, so only
    // their digits end up in the URL.
    check.offer.version = {" 1\r\n", "92728 <b>"};
    // These values show up as cl=24-bit and ds=1280x1024; the fourth value does not appear in the
    // URL.
    check.screenMode = {24, 1280, 1024, 60};

    updater::SendUpdaterBeacon(check);

    const auto requests = server_.Requests();
    ASSERT_EQ(requests.size(), 1u);
    // lt must be the current Unix time, so only digits are required; rnd is a 1 followed by nine
    // digits; u joins the installed and offered versions after "update_".
    const std::regex shape(std::string("/hm\\.gif\\?si=") + kSiteId +
                           "&et=0&nv=0&st=4&lt=\\d+&v=wap-0-0\\.2&rnd=1\\d{9}&u=update_1\\.92727_1\\.92728"
                           "&cl=24-bit&ds=1280x1024");
    EXPECT_TRUE(std::regex_match(requests[0].target, shape)) << requests[0].target;
}

TEST_F(VersionCheckTest, NoBeaconWithoutTheUpdatersSiteId)
{
    // updatersi is empty while si is set: the general site id is not used in its place, so no
    // request is sent.
    WriteConfig("1", "92727", "[beacon]\r\nhost=" + server_.BaseUrl() + "\r\nsi=" + kSiteId + "\r\nupdatersi=\r\n");
    updater::SendUpdaterBeacon({});
    EXPECT_TRUE(server_.Requests().empty());
}

TEST(UsageBeaconUrlTest, ExactUrl)
{
    common::UsageBeaconFields fields;
    fields.siteId = kSiteId;
    fields.unixTime = 1700000000;
    // The nine random digits come out as rnd=1123456789, with a 1 put in front.
    fields.randomDigits = "123456789";
    fields.userText = "MainUI_92727_";
    fields.colourBits = 32;
    fields.width = 1920;
    fields.height = 1080;
    // The doubled trailing slash of the host collapses to a single slash before hm.gif.
    EXPECT_EQ(common::UsageBeaconUrl("http://stats.example//", fields),
              std::string("http://stats.example/hm.gif?si=") + kSiteId +
                  "&et=0&nv=0&st=4&lt=1700000000&v=wap-0-0.2&rnd=1123456789&u=MainUI_92727_&cl=32-bit&ds=1920x1080");
    // An empty host, or an empty site id below, gives an empty URL.
    EXPECT_EQ(common::UsageBeaconUrl("", fields), "");
    fields.siteId.clear();
    EXPECT_EQ(common::UsageBeaconUrl("http://stats.example", fields), "");
}

}  // namespace
