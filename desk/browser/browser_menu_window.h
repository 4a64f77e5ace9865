#pragma once
// The window that installs the browsers' context-menu entries: the IE entry, the URL
// protocol with the 360 or Taobao browser or the extension folder, and the removal
// of them all. Its controls carry their names as object names.

#include <QDialog>

namespace desk::browser {

class BrowserMenuWindow : public QDialog {
    Q_OBJECT

public:
    explicit BrowserMenuWindow(QWidget* parent = nullptr);

    void OnInstallIeClicked();
    void OnInstall360Clicked();
    void OnInstallTaobaoClicked();
    void OnExtensionFileClicked();
    void OnUninstallAllClicked();
};

}  // namespace desk::browser
