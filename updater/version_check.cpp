/*
 * Runs the version check and builds the updater's beacon URL. CheckServerVersion fills one
 * VersionCheckResult in order: the screen mode, then the fetched description and the offer read
 * from it, then the installed pair. It then starts the beacon thread and last sets updateDue and
 * the log rows. The beacon functions read only screenMode, installedVersionText and offer.version,
 * so they need those fields filled first.
 */
#include "updater/version_check.h"

#include "common/system_routines.h"
#include "common/usage_beacon_url.h"
#include "common/version_pair.h"
#include "updater/updater_http.h"

namespace updater {

namespace {

// GBK texts.
const char kUpdateFound[] =  // 发现新版本，点击 下一步 开始更新！
    "\xB7\xA2\xCF\xD6\xD0\xC2\xB0\xE6\xB1\xBE\xA3\xAC\xB5\xE3\xBB\xF7 \xCF\xC2\xD2\xBB\xB2\xBD "
    "\xBF\xAA\xCA\xBC\xB8\xFC\xD0\xC2\xA3\xA1";
const char kUpToDate[] =  // 所有文件已经是最新状态，无须更新！
    "\xCB\xF9\xD3\xD0\xCE\xC4\xBC\xFE\xD2\xD1\xBE\xAD\xCA\xC7\xD7\xEE\xD0\xC2\xD7\xB4\xCC\xAC\xA3\xAC"
    "\xCE\xDE\xD0\xEB\xB8\xFC\xD0\xC2\xA3\xA1";
const char kNoServer[] = "\xCE\xB4\xC9\xE8\xD6\xC3\xC9\xFD\xBC\xB6\xB7\xFE\xCE\xF1\xC6\xF7";  // 未设置升级服务器
const char kServerUnreachable[] =  // 无法连接升级服务器，未能检查更新，请稍后再试！
    "\xCE\xDE\xB7\xA8\xC1\xAC\xBD\xD3\xC9\xFD\xBC\xB6\xB7\xFE\xCE\xF1\xC6\xF7\xA3\xAC\xCE\xB4\xC4\xDC\xBC\xEC"
    "\xB2\xE9\xB8\xFC\xD0\xC2\xA3\xAC\xC7\xEB\xC9\xD4\xBA\xF3\xD4\xD9\xCA\xD4\xA3\xA1";

}  // namespace

std::vector<std::string> VersionCheckRows(const std::string& description, bool updateDue)
{
    if (!updateDue) {
        return {kUpToDate};
    }
    std::vector<std::string> rows = {kUpdateFound, ""};
    // The added CRLF lets the loop also emit the last line. For example "a\r\n\r\nb" becomes
    // "a\r\n\r\nb\r\n", which gives the rows "a" and "b"; the empty line between them is dropped
    // by the end > start test.
    const std::string notes = common::UpdateDescriptionValue(description, "updatelog") + "\r\n";
    std::size_t start = 0;
    for (std::size_t end = notes.find("\r\n"); end != std::string::npos; end = notes.find("\r\n", start)) {
        if (end > start) {
            rows.push_back(notes.substr(start, end - start));
        }
        // Skips the two-character separator, so the next search starts at the following line.
        start = end + 2;
    }
    rows.push_back("");
    return rows;
}

VersionCheckResult CheckServerVersion(const std::atomic<bool>* cancel)
{
    VersionCheckResult result;
    common::ScreenModeRecord& mode = result.screenMode;
    common::GetDisplayMode(mode.colourBits, mode.width, mode.height, mode.refreshRate);
    const std::string url = common::UpdateDescriptionUrl();
    bool answered = false;
    ServerOffer& offer = result.offer;
    std::optional<common::HttpRequest> request = TimedRequest(url);
    // With an empty URL or no request, answered stays false and the description stays empty, so
    // the version and MD5 below are read from an empty text.
    if (!url.empty() && request) {
        request->abandon = cancel;
        common::HttpResponse response = common::HttpPerformWaiting(*request);
        answered = response.Succeeded();
        offer.description = answered ? std::move(response.body) : "";
    }
    offer.version = common::ServerVersionPair(offer.description);
    offer.fileMd5 = common::UpdateDescriptionValue(offer.description, "filemd5");
    const common::VersionPair installed = common::ReadInstalledVersionPair();
    result.installedVersionText = installed.ver1 + "." + installed.ver2;
    // The beacon URL is built here, before updateDue and logRows are set, from the fields already
    // filled in above.
    common::StartUsageBeaconThread(
        [url = UpdaterBeaconUrl(result)](std::int32_t) { common::SendUsageBeaconRequest(url); });
    // An update can be due only when the server answered, so a failed fetch never reports one.
    result.updateDue = answered && common::UpdateDue(installed, offer.version);
    // The empty URL is tested first because answered is also false in that case; without this
    // order it would show the unreachable row instead.
    if (url.empty()) {
        result.logRows = {kNoServer};
    } else if (!answered) {
        result.logRows = {kServerUnreachable};
    } else {
        result.logRows = VersionCheckRows(offer.description, result.updateDue);
    }
    return result;
}

std::string UpdaterBeaconUserText(const VersionCheckResult& check)
{
    // The server's counters are server text: as integers they cannot break the URL.
    const common::VersionPair& server = check.offer.version;
    return "update_" + check.installedVersionText + "_" + std::to_string(common::VersionCounter(server.ver1)) + "." +
           std::to_string(common::VersionCounter(server.ver2));
}

std::string UpdaterBeaconUrl(const VersionCheckResult& check)
{
    const common::ScreenModeRecord& mode = check.screenMode;
    return common::ConfiguredUsageBeaconUrl("updatersi", UpdaterBeaconUserText(check), mode.colourBits, mode.width,
                                            mode.height);
}

// Builds the same URL the check's beacon thread uses, but sends it on the caller's thread.
void SendUpdaterBeacon(const VersionCheckResult& check)
{
    common::SendUsageBeaconRequest(UpdaterBeaconUrl(check));
}

}  // namespace updater
