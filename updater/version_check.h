#pragma once
// The updater's version check: fetches the update description, compares the server's
// version pair with the installed one, decides the log rows, and sends the updater's
// usage beacon. The window shows the rows and enables Next when an update is due.

#include "common/system_routines.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace updater {

// Set by CheckServerVersion, read by RunUpdate (all texts GBK).
extern std::string UpdateXmlText;         // the whole update description
extern std::string ServerVer1;            // tag ver1, as the server wrote it
extern std::string ServerVer2;            // tag ver2
extern std::string ServerFileMd5;         // tag filemd5
extern std::string InstalledVersionText;  // installed ver1 + "." + ver2
extern common::ScreenModeRecord ScreenMode;

struct VersionCheckResult {
    bool updateDue = false;
    // Texts of the log rows to append, in order (first column).
    std::vector<std::string> logRows;
};

// Runs the check on the calling thread (the application's thread: it keeps processing
// events while the description is fetched, at most 90 s; setting cancel abandons the
// request): fills ScreenMode and the globals above, starts the beacon thread, compares
// the pairs. No server set gives the one row "未设置升级服务器", a server that could
// not be asked (unreachable, a certificate or redirect failure, an error status, the
// time-out) the row "无法连接升级服务器，未能检查更新，请稍后再试！"; neither gives an
// update.
VersionCheckResult CheckServerVersion(const std::atomic<bool>* cancel = nullptr);

// The log rows for a description that the server sent: when due, "发现新版本，点击
// 下一步 开始更新！", an empty row, one row per non-empty line of updatelog, an empty
// row; otherwise the one row "所有文件已经是最新状态，无须更新！". Texts GBK.
std::vector<std::string> VersionCheckRows(const std::string& description, bool updateDue);

// The updater's beacon URL, from the globals above and [beacon] host and [beacon]
// updatersi of "inc\config.ini"; "" when either is empty.
std::string UpdaterBeaconUrl();
// Sends UpdaterBeaconUrl on the calling thread; the answer is ignored.
void SendUpdaterBeacon();
// Thread entry: sends a beacon URL made before the thread started, so the thread
// reads none of the globals.
void UpdaterBeaconThread(const std::string& url);
// The beacon's user field: "update_" + InstalledVersionText + "_" + the server's
// counters read as integers ("update_1.92727_1.92728").
std::string UpdaterBeaconUserText();

}  // namespace updater
