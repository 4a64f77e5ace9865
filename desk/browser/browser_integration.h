#pragma once
// What lets a browser hand an order page to the extractor: the IE context-menu entry
// with its page script, the URL protocol "kestrelprinter" (in the registry store and as
// the desktop's handler), the look-ups of the 360 and Taobao browsers, and the main
// window's two buttons. Texts and paths are GBK.

#include "platform/registry_store.h"

#include <string>

namespace desk::forms {
class DeskWindow;
}  // namespace desk::forms

namespace desk::browser {

// The extractor's file name in the program directory.
inline constexpr const char* kExtractorProgram = "orderpick";
// The protocol whose URLs start the extractor.
inline constexpr const char* kOrderProtocol = "kestrelprinter";

// HKCU key paths of the IE context-menu entry, and of the entry an older installation
// made.
std::string IeMenuEntryKey();
std::string OldIeMenuEntryKey();

// Deletes a registry item: when the key up to path's last "\" holds a value named by
// the rest (the default value for a path ending in "\"), that value; otherwise the
// key path itself. False when there was nothing to delete.
bool DeleteRegistryItem(platform::RegistryStore& store, platform::RegistryRoot root, const std::string& path);

// Writes "orderpick.htm" into the program directory (the page script with the
// extractor's path filled in) and points the IE entry at it.
void InstallIeMenuEntry();
// Deletes both IE entries.
void RemoveIeMenuEntries();

// The path of the 360 browser (HKCU "Software\360\360se6\Chrome" last_install_path +
// "\360se6\Application\360se.exe") when that file exists, else "".
std::string Find360Browser();
// The default value of HKCU "Software\TaoBrowser.exe" when it ends in ".exe" (exactly)
// and names an existing file, else "".
std::string FindTaobaoBrowser();

// Main window: loads BrowserMenuWindow modally.
void OnInstallBrowserMenuClicked(forms::DeskWindow& window);
// Main window: deletes both IE entries (the URL protocol stays).
void OnUninstallBrowserMenuClicked();

// Connects the main window's buttons "安装浏览器右键菜单" and "卸载浏览器右键菜单".
void ConnectBrowserIntegration(forms::DeskWindow& window);

}  // namespace desk::browser
