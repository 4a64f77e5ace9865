#pragma once
// The updater's version check: fetches the update description, compares the server's
// version pair with the installed one, decides the log rows, and sends the updater's
// usage beacon. The window shows the rows and enables Next when an update is due.

#include "common/system_routines.h"
#include "common/version_pair.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace updater {

// What the server offers, which the update goes on from (texts GBK).
struct ServerOffer {
    std::string description;      // the whole update description ("" when none came)
    common::VersionPair version;  // tags ver1 and ver2, as the server wrote them
    std::string fileMd5;          // tag filemd5
};

struct VersionCheckResult {
    bool updateDue = false;
    // Texts of the log rows to append, in order (first column).
    std::vector<std::string> logRows;
    ServerOffer offer;
    // What the beacon reports beside the offer.
    std::string installedVersionText;  // installed ver1 + "." + ver2
    common::ScreenModeRecord screenMode;
};

// Runs the check on the calling thread (the application's thread: it keeps processing
// events while the description is fetched, at most 90 s; setting cancel abandons the
// request): reads the screen mode, starts the beacon thread, compares the pairs. No
// server set gives the one row "未设置升级服务器", a server that could not be asked
// (unreachable, a certificate or redirect failure, an error status, the time-out) the
// row "无法连接升级服务器，未能检查更新，请稍后再试！"; neither gives an update.
VersionCheckResult CheckServerVersion(const std::atomic<bool>* cancel = nullptr);

// The log rows for a description that the server sent: when due, "发现新版本，点击
// 下一步 开始更新！", an empty row, one row per non-empty line of updatelog, an empty
// row; otherwise the one row "所有文件已经是最新状态，无须更新！". Texts GBK.
std::vector<std::string> VersionCheckRows(const std::string& description, bool updateDue);

// The updater's beacon URL, from what the check found and [beacon] host and [beacon]
// updatersi of "inc\config.ini"; "" when either is empty.
std::string UpdaterBeaconUrl(const VersionCheckResult& check);
// Sends UpdaterBeaconUrl on the calling thread; the answer is ignored.
void SendUpdaterBeacon(const VersionCheckResult& check);
// The beacon's user field: "update_" + installedVersionText + "_" + the server's
// counters read as integers ("update_1.92727_1.92728").
std::string UpdaterBeaconUserText(const VersionCheckResult& check);

}  // namespace updater
