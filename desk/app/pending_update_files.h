#pragma once

namespace desk::app {

// The desk's first step at start: files that the last update left for the next start
// take their new contents. When some still cannot be replaced, a box titled "信息："
// names them and asks for the update to be run again once the cause is removed; they
// stay waiting, and the desk goes on.

void ApplyPendingUpdateFiles();

}  // namespace desk::app
