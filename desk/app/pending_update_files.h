#pragma once

namespace desk::app {

// The desk's first steps at start, after an update and after work that an
// interruption cut short.

// Files that the last update left for the next start take their new contents. When
// some still cannot be replaced, a box titled "信息：" names them and asks for the
// update to be run again once the cause is removed; they stay waiting, and the desk
// goes on. Then the update's downloaded and unpacked files are removed (the unpacked
// ones only when no file waits for them; nothing while an updater runs), and the
// temporary files of interrupted replacements.
void ApplyPendingUpdateFiles();

}  // namespace desk::app
