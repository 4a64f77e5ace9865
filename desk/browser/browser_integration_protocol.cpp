/*
 * Registers and removes a URL protocol under HKCR and with the desktop's URL handler. Registration
 * writes the protocol key, its flags and its open command quoting the executable with %1 for the
 * URL. Removal deletes the items one by one through DeleteRegistryItem, then the handler.
 */
#include "desk/browser/browser_integration_protocol.h"

#include "desk/browser/browser_integration.h"
#include "platform/registry_store.h"
#include "platform/url_handler.h"

namespace desk::browser {

bool RegisterUrlProtocol(const std::string& protocolName, const std::string& executablePath)
{
    platform::RegistryStore store;
    const platform::RegistryRoot root = platform::RegistryRoot::ClassesRoot;
    bool written = store.SetString(root, protocolName, "", protocolName + " Protocol");
    // The store call comes before "&& written", so each write runs even when an earlier one
    // failed; the result only records whether any failed.
    written = store.SetDword(root, protocolName, "EditFlags", 2) && written;
    written = store.SetString(root, protocolName, "URL Protocol", protocolName) && written;
    written = store.SetString(root, protocolName + "\\shell", "", "open") && written;
    written =
        store.SetString(root, protocolName + "\\shell\\open\\command", "", "\"" + executablePath + "\" %1") && written;
    // The handler is installed even when a registry write failed.
    return platform::InstallUrlHandler(protocolName, executablePath) && written;
}

void RemoveUrlProtocol(const std::string& protocolName)
{
    platform::RegistryStore store;
    // Items are deleted from the deepest path up to the protocol's own key.
    for (const char* item :
         {"\\shell\\open\\command", "\\shell\\open", "\\shell", "\\URL Protocol", "\\EditFlags", ""}) {
        DeleteRegistryItem(store, platform::RegistryRoot::ClassesRoot, protocolName + item);
    }
    platform::RemoveUrlHandler(protocolName);
}

}  // namespace desk::browser
