#pragma once
// One updater at a time in a program directory.

#include "common/update_work_files.h"

#include <memory>

namespace updater {

// The program directory's updater lock, to hold for the whole run; when another
// updater holds it, the box "升级程序已在运行！" is shown and nothing is returned.
std::unique_ptr<common::UpdaterLock> TakeUpdaterLock();

}  // namespace updater
