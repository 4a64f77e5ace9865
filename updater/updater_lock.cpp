/*
 * Takes the program directory's updater lock, showing a box and yielding nothing when another
 * updater holds it.
 */
#include "updater/updater_lock.h"

#include "platform/gbk.h"
#include "platform/message_box.h"

namespace updater {

std::unique_ptr<common::UpdaterLock> TakeUpdaterLock()
{
    auto lock = std::make_unique<common::UpdaterLock>();
    if (lock->HeldElsewhere()) {
        platform::ShowMessage(platform::Utf8ToGbk("升级程序已在运行！"));
        return nullptr;
    }
    return lock;
}

}  // namespace updater
