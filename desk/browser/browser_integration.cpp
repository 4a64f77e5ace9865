/*
 * Installs and removes the browser hooks that pass an order page to the extractor. The IE entry is
 * a page file in the program directory plus an HKCU MenuExt key whose default value points at it.
 * The 360 and Taobao look-ups read HKCU registry values and return a path only when it names an
 * existing file. The two main-window buttons open the install dialog or remove the IE entries.
 */
#include "desk/browser/browser_integration.h"

#include "common/paths.h"
#include "common/text.h"
#include "desk/browser/browser_integration_script.h"
#include "desk/browser/browser_menu_window.h"
#include "desk/forms/desk_window.h"
#include "platform/atomic_file.h"
#include "platform/gbk.h"
#include "platform/native_path.h"

#include <QObject>
#include <QPushButton>
#include <filesystem>

namespace desk::browser {

namespace {

using platform::RegistryRoot;

std::string MenuExtKey(const char* entryNameUtf8)
{
    // The trailing backslash makes DeleteRegistryItem treat the path as the entry key's default
    // value.
    return "Software\\Microsoft\\Internet Explorer\\MenuExt\\" + platform::Utf8ToGbk(entryNameUtf8) + "\\";
}

bool FileExists(const std::string& gbkPath)
{
    std::error_code error;
    // The error_code overload reports a missing or unreadable file as false instead of throwing.
    return !gbkPath.empty() && std::filesystem::is_regular_file(platform::FsPath(gbkPath), error);
}

std::string StringValue(RegistryRoot root, const std::string& key, const std::string& name)
{
    platform::RegistryStore store;
    const std::optional<platform::RegistryValue> value = store.GetValue(root, key, name);
    // A missing value or one of another type gives "".
    return value && value->type == platform::RegistryType::String ? value->text : std::string();
}

}  // namespace

std::string IeMenuEntryKey()
{
    return MenuExtKey("提取订单至Kestrel批量自由打印");
}

std::string OldIeMenuEntryKey()
{
    return MenuExtKey("提取订单至批量自由打印");
}

bool DeleteRegistryItem(platform::RegistryStore& store, RegistryRoot root, const std::string& path)
{
    const int separator = common::TextFindLast(path, "\\");
    // When TextFindLast finds no separator (a result of 0 or less), the key is empty and the whole
    // path is the name.
    const std::string key = separator > 0 ? path.substr(0, static_cast<size_t>(separator - 1)) : std::string();
    const std::string name = separator > 0 ? path.substr(static_cast<size_t>(separator)) : path;
    // A value under that name is deleted in preference to a key; only when no such value exists is
    // the whole path deleted as a key.
    if (store.GetValue(root, key, name)) {
        return store.DeleteValue(root, key, name);
    }
    return store.DeleteKey(root, path);
}

void InstallIeMenuEntry()
{
    const std::string extractor = common::ProgramDirectory() + kExtractorProgram;
    const std::string script = common::ProgramDirectory() + "orderpick.htm";
    // The page is rewritten on each install, before the registry is pointed at it, so the entry
    // never names a page that was not written.
    platform::ReplaceFileAtomically(platform::FsPath(script), PageScriptFor(extractor));
    platform::RegistryStore store;
    store.SetString(RegistryRoot::CurrentUser, IeMenuEntryKey(), "", script);
}

void RemoveIeMenuEntries()
{
    platform::RegistryStore store;
    DeleteRegistryItem(store, RegistryRoot::CurrentUser, IeMenuEntryKey());
    DeleteRegistryItem(store, RegistryRoot::CurrentUser, OldIeMenuEntryKey());
}

std::string Find360Browser()
{
    const std::string folder =
        StringValue(RegistryRoot::CurrentUser, "Software\\360\\360se6\\Chrome", "last_install_path");
    const std::string path = folder + platform::NativeRelativePath("\\360se6\\Application\\360se.exe");
    return FileExists(path) ? path : std::string();
}

std::string FindTaobaoBrowser()
{
    const std::string path = StringValue(RegistryRoot::CurrentUser, "Software\\TaoBrowser.exe", "");
    // The comparison is case-sensitive, so ".EXE" is rejected.
    const bool endsInExe = path.size() >= 4 && path.compare(path.size() - 4, 4, ".exe") == 0;
    return endsInExe && FileExists(path) ? path : std::string();
}

void OnInstallBrowserMenuClicked(forms::DeskWindow& window)
{
    BrowserMenuWindow menuWindow(&window.Widget());
    menuWindow.exec();
}

void OnUninstallBrowserMenuClicked()
{
    RemoveIeMenuEntries();
}

void ConnectBrowserIntegration(forms::DeskWindow& window)
{
    QPushButton* install = window.Controls().installBrowserMenu;
    QPushButton* uninstall = window.Controls().uninstallBrowserMenu;
    // The lambda keeps a reference to window; the button is the connection's context, so the
    // connection ends when the button is destroyed.
    QObject::connect(install, &QPushButton::clicked, install, [&window] { OnInstallBrowserMenuClicked(window); });
    QObject::connect(uninstall, &QPushButton::clicked, uninstall, [] { OnUninstallBrowserMenuClicked(); });
}

}  // namespace desk::browser
