/*
 * Runs at start before the main window: applies waiting file replacements in the program
 * directory, removes update work files unless another process holds the updater lock, clears
 * temporary leftovers, then names any files still old in one message box.
 */
#include "desk/app/pending_update_files.h"

#include "common/paths.h"
#include "common/pending_replacements.h"
#include "common/update_work_files.h"
#include "platform/gbk.h"
#include "platform/message_box.h"

#include <string>
#include <vector>

namespace desk::app {

void ApplyPendingUpdateFiles()
{
    const std::string folder = common::ProgramDirectory();
    std::vector<std::string> stillOld;
    common::ApplyPendingReplacements(folder, &stillOld);
    if (const common::UpdaterLock lock; !lock.HeldElsewhere()) {
        common::RemoveUpdateWorkFiles(!stillOld.empty());
    }
    common::RemoveTemporaryFileLeftovers();
    if (stillOld.empty()) {
        return;
    }
    // Each target lies in the program directory and is named relative to it.
    std::string names;
    for (const std::string& target : stillOld) {
        // The folder prefix is cut off, so a folder "C:\p\" and a target "C:\p\a.dll" give the
        // line "a.dll".
        names += target.substr(folder.size()) + "\r\n";
    }
    platform::ShowMessage(platform::Utf8ToGbk("以下文件未能更新，仍是旧版本：\r\n") + names +
                          platform::Utf8ToGbk("请排除原因后重新运行升级程序。"));
}

}  // namespace desk::app
