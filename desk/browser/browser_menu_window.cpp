/*
 * Builds the modal dialog for installing browser right-click menus, with fixed pixel geometry for
 * each group box, label and button. The IE button writes the IE menu entry. The 360 and Taobao
 * buttons look up the browser and, when it is found, register the order protocol for the extractor
 * and start the browser with the extension file. The extension button registers the same protocol
 * and opens the extension folder. The last button removes both IE entries and the protocol.
 */
#include "desk/browser/browser_menu_window.h"

#include "common/paths.h"
#include "common/system_routines.h"
#include "desk/browser/browser_integration.h"
#include "desk/browser/browser_integration_protocol.h"
#include "platform/gbk.h"
#include "platform/message_box.h"
#include "platform/process.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <functional>
#include <string>

namespace desk::browser {

namespace {

// Pixel position and size relative to the parent widget.
struct Place {
    int x;
    int y;
    int width;
    int height;
};

// The control is parented to parent, so Qt deletes it with the dialog; Control must take a QString
// text and a parent.
template <class Control>
Control* AddControl(QWidget* parent, const char* name, const char* text, Place place)
{
    auto* control = new Control(QString::fromUtf8(text), parent);
    control->setObjectName(QString::fromUtf8(name));
    control->setGeometry(place.x, place.y, place.width, place.height);
    return control;
}

std::string ExtractorPath()
{
    return common::ProgramDirectory() + kExtractorProgram;
}

// Registers the protocol and starts the browser with the extension file, or says
// that the browser was not found.
void InstallForBrowser(const std::string& browserPath, const char* notFoundUtf8)
{
    // An empty path is how the look-ups report that the browser or its file was not found.
    if (browserPath.empty()) {
        platform::ShowMessage(platform::Utf8ToGbk(notFoundUtf8), "", platform::Buttons::Ok);
        return;
    }
    // The registration's result is not checked, so the browser is started even when some write
    // failed.
    RegisterUrlProtocol(kOrderProtocol, ExtractorPath());
    platform::StartProgram({browserPath, common::ProgramFile("chrome\\kestrel.crx")}, false);
}

}  // namespace

BrowserMenuWindow::BrowserMenuWindow(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QString::fromUtf8("安装浏览器右键菜单"));
    setGeometry(50, 50, 386, 422);
    // The same size as the geometry, so the dialog cannot be resized.
    setFixedSize(386, 422);

    AddControl<QGroupBox>(this, "分组框1", "IE类右键菜单", {2, 24, 376, 104});
    AddControl<QLabel>(this, "标签2", "创建IE右键菜单与浏览器兼容模式右键菜单", {16, 42, 256, 24});
    auto* ie = AddControl<QPushButton>(this, "按钮_安装_IE右键菜单", "安装", {296, 42, 64, 24});
    auto* label4 = AddControl<QLabel>(this, "标签4", "此功能用于创建IE浏览器或者其他第三方浏览器兼容模式的右键提取菜单",
                                      {16, 74, 348, 40});
    label4->setWordWrap(true);
    AddControl<QGroupBox>(this, "分组框2", "Chrome类右键菜单", {2, 138, 376, 176});
    AddControl<QLabel>(this, "标签6", "创建360浏览器极速模式右键菜单", {16, 156, 256, 24});
    auto* b360 = AddControl<QPushButton>(this, "按钮_安装_360右键菜单", "安装", {296, 156, 64, 24});
    AddControl<QLabel>(this, "标签8", "创建淘宝浏览器极速模式右键菜单", {16, 194, 256, 24});
    auto* taobao = AddControl<QPushButton>(this, "按钮_安装_淘宝右键菜单", "安装", {296, 194, 64, 24});
    AddControl<QLabel>(this, "标签10", "其他Chrome内核浏览器右键菜单扩展", {16, 232, 256, 24});
    auto* extension = AddControl<QPushButton>(this, "按钮_安装_其他Chrome右键菜单", "扩展文件", {296, 232, 64, 24});
    AddControl<QGroupBox>(this, "分组框3", "卸载右键菜单", {2, 324, 376, 54});
    auto* uninstall =
        AddControl<QPushButton>(this, "按钮_安装_卸载右键菜单", "卸载所有浏览器右键菜单", {16, 342, 350, 24});

    // Group boxes are drawn beneath the controls placed on them.
    for (auto* box : findChildren<QGroupBox*>()) {
        box->lower();
    }
    connect(ie, &QPushButton::clicked, this, &BrowserMenuWindow::OnInstallIeClicked);
    connect(b360, &QPushButton::clicked, this, &BrowserMenuWindow::OnInstall360Clicked);
    connect(taobao, &QPushButton::clicked, this, &BrowserMenuWindow::OnInstallTaobaoClicked);
    connect(extension, &QPushButton::clicked, this, &BrowserMenuWindow::OnExtensionFileClicked);
    connect(uninstall, &QPushButton::clicked, this, &BrowserMenuWindow::OnUninstallAllClicked);
}

void BrowserMenuWindow::OnInstallIeClicked()
{
    InstallIeMenuEntry();
}

void BrowserMenuWindow::OnInstall360Clicked()
{
    InstallForBrowser(Find360Browser(),
                      "未找到已安装的360浏览器注册数据。\r\n请确认360浏览器已安装或者手动安装右键扩展。");
}

void BrowserMenuWindow::OnInstallTaobaoClicked()
{
    InstallForBrowser(FindTaobaoBrowser(),
                      "未找到已安装的淘宝浏览器注册数据。\r\n请确认淘宝浏览器已安装或者手动安装右键扩展。");
}

void BrowserMenuWindow::OnExtensionFileClicked()
{
    RegisterUrlProtocol(kOrderProtocol, ExtractorPath());
    // When no file manager shows the folder, the user is told where it is.
    const std::string folder = common::ProgramFile("chrome");
    // The folder is captured by value so the message still has it if ShellOpen calls the lambda
    // later.
    const auto tellWhere = [folder] {
        platform::ShowMessage(platform::Utf8ToGbk("未能打开扩展文件夹，请在文件管理器中打开：\r\n") + folder, "",
                              platform::Buttons::Ok);
    };
    // tellWhere is both passed to ShellOpen and called directly when ShellOpen returns false.
    if (!common::ShellOpen(folder, "", 0, tellWhere)) {
        tellWhere();
    }
}

void BrowserMenuWindow::OnUninstallAllClicked()
{
    // Unlike the main window's uninstall button, this one also removes the URL protocol.
    RemoveIeMenuEntries();
    RemoveUrlProtocol(kOrderProtocol);
}

}  // namespace desk::browser
