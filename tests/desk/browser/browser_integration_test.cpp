// Installing and removing the browsers' ways to the extractor: the page script and the
// IE entry, the URL protocol in the registry store and as the desktop's handler, the
// browser look-ups and the programs started. Everything lives in a temporary home and
// program directory.
#include "desk/browser/browser_integration.h"
#include "desk/app/main_window.h"
#include "desk/browser/browser_integration_protocol.h"
#include "desk/browser/browser_integration_script.h"
#include "desk/browser/browser_menu_window.h"
#include "platform/gbk.h"
#include "platform/message_box.h"
#include "platform/native_path.h"
#include "platform/process.h"
#include "platform/registry_store.h"
#include "platform/url_handler.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

using platform::RegistryRoot;
using platform::RegistryStore;
using platform::RegistryType;

// Converts a UTF-8 literal to GBK, the encoding in which the program's paths, registry values and
// message texts are compared.
std::string G(const char* utf8)
{
    return platform::Utf8ToGbk(utf8);
}

// Reads the whole file in binary, so CR LF line ends come back unchanged; a file that cannot be
// opened gives an empty string.
std::string ReadFile(const std::string& pathUtf8)
{
    std::ifstream in(pathUtf8, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Creates any missing parent folders first, so tests can place files in folders that do not exist
// yet.
void WriteFile(const std::string& pathUtf8, const std::string& bytes)
{
    std::filesystem::create_directories(std::filesystem::path(pathUtf8).parent_path());
    std::ofstream(pathUtf8, std::ios::binary) << bytes;
}

class BrowserIntegrationTest : public testing::Test {
protected:
    // The XDG data and config homes are pointed into the temporary home, so desktop entries, the
    // launcher link and the default-applications list are written there. Their former values are
    // kept for TearDown.
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME"}) {
            const char* value = std::getenv(name);
            savedEnvironment.emplace_back(name, value != nullptr ? value : "");
        }
        setenv("XDG_DATA_HOME", (Home() + "/data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (Home() + "/config").c_str(), 1);
        // A program directory with a blank and Chinese in its name.
        programDirectory = Home() + "/Kestrel 打印/";
        // The chrome folder is made because the extension button opens it and the browsers are
        // started with a package from it.
        std::filesystem::create_directories(programDirectory + "chrome");
        // The override is given in GBK, the encoding in which the program takes paths.
        platform::SetProgramDirectoryOverride(platform::Utf8ToGbk(programDirectory));
    }

    void TearDown() override
    {
        // The override is cleared and the environment put back, so the next test starts only from
        // its own SetUp.
        platform::ClearProgramDirectoryOverride();
        for (const auto& [name, value] : savedEnvironment) {
            setenv(name.c_str(), value.c_str(), 1);
        }
    }

    std::string Home() const { return home.path().toStdString(); }
    std::string ProgramDirectoryGbk() const { return platform::Utf8ToGbk(programDirectory); }

    // Each look-up opens its own store. An absent value gives an empty optional, which the tests
    // use to check that something was removed.
    static std::optional<platform::RegistryValue> Value(RegistryRoot root, const std::string& key,
                                                        const std::string& name)
    {
        RegistryStore store;
        return store.GetValue(root, key, name);
    }
    static bool KeyExists(RegistryRoot root, const std::string& key)
    {
        RegistryStore store;
        return store.KeyExists(root, key);
    }

    // Buttons are found by their object names, which are Chinese and given here in UTF-8.
    static void Click(QWidget& window, const char* buttonName)
    {
        auto* button = window.findChild<QPushButton*>(QString::fromUtf8(buttonName));
        ASSERT_NE(button, nullptr) << buttonName;
        button->click();
    }

    QTemporaryDir home;
    std::string programDirectory;  // UTF-8, ending in "/"
    std::vector<std::pair<std::string, std::string>> savedEnvironment;
    // While the scoped objects live, message boxes and program starts are recorded instead of
    // shown or run. Each recorder is declared before the scope that uses it, so it outlives that
    // scope.
    platform::RecordingMessageBoxes boxes;
    platform::ScopedMessageBoxes scopedBoxes{boxes};
    platform::RecordingProcessStarter starter;
    platform::ScopedProcessStarter scopedStarter{starter};
};

}  // namespace

TEST_F(BrowserIntegrationTest, IeInstallWritesThePageScriptAndTheEntry)
{
    const std::string scriptFile = programDirectory + "orderpick.htm";
    // An older script already in place shows that the install overwrites it.
    WriteFile(scriptFile, "an older script");
    desk::browser::BrowserMenuWindow window;
    Click(window, "按钮_安装_IE右键菜单");

    const std::string script = ReadFile(scriptFile);
    // The extractor path is in GBK and has no extension.
    const std::string extractor = ProgramDirectoryGbk() + "orderpick";
    // Byte for byte the carried script (GBK, CR LF) with the extractor's path filled in.
    std::string expected = ReadFile(std::string(std::getenv("ORDWELL_SOURCE_DIR")) +
                                    "/tests/desk/browser/fixtures/orderpick_template.htm");
    // An empty template means its file was not found, and the test stops there.
    ASSERT_FALSE(expected.empty());
    // Each occurrence of the 15-character placeholder is replaced by the GBK path.
    for (size_t at; (at = expected.find("{orderpick.exe}")) != std::string::npos;) {
        expected.replace(at, 15, extractor);
    }
    EXPECT_EQ(script, expected);
    // The run line quotes the path (it holds a blank); the alert names it plainly.
    EXPECT_NE(script.find("shell.Run \"\"\"" + extractor + "\"\" //exportfileorder/\", 0, False\r\n"),
              std::string::npos);
    EXPECT_NE(script.find(G("alert \"未找到") + extractor + G("，请在Kestrel选项中选择重建IE右键菜单\"\r\n")),
              std::string::npos);

    // The entry is the key's default value, holding the script's full path.
    const auto entry = Value(RegistryRoot::CurrentUser, desk::browser::IeMenuEntryKey(), "");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->text, ProgramDirectoryGbk() + "orderpick.htm");
    EXPECT_EQ(desk::browser::IeMenuEntryKey(),
              G("Software\\Microsoft\\Internet Explorer\\MenuExt\\提取订单至Kestrel批量自由打印\\"));
    // The install shows no message box.
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(BrowserIntegrationTest, RegisteringTheProtocolWritesItsKeysAndTheDesktopHandler)
{
    // Other programs' defaults, and an older default of our scheme, are in the list.
    WriteFile(platform::DefaultApplicationsPath(),
              "[Added Associations]\ntext/html=web.desktop;\n"
              "[Default Applications]\nx-scheme-handler/kestrelprinter=old.desktop;\n"
              "text/plain=edit.desktop;\n");
    const std::string extractor = ProgramDirectoryGbk() + "orderpick";
    // The extractor is given as a GBK path inside the program directory.
    ASSERT_TRUE(desk::browser::RegisterUrlProtocol("kestrelprinter", extractor));

    // Each value under the classes root, with its type. String values carry a zero number, and the
    // number value an empty text.
    const struct {
        const char* key;
        const char* name;
        RegistryType type;
        std::string text;
        uint32_t dword;
    } values[] = {
        {"kestrelprinter", "", RegistryType::String, "kestrelprinter Protocol", 0},
        {"kestrelprinter", "EditFlags", RegistryType::Dword, "", 2},
        {"kestrelprinter", "URL Protocol", RegistryType::String, "kestrelprinter", 0},
        {"kestrelprinter\\shell", "", RegistryType::String, "open", 0},
        {"kestrelprinter\\shell\\open\\command", "", RegistryType::String, "\"" + extractor + "\" %1", 0},
    };
    for (const auto& v : values) {
        SCOPED_TRACE(std::string(v.key) + " " + v.name);
        const auto value = Value(RegistryRoot::ClassesRoot, v.key, v.name);
        ASSERT_TRUE(value);
        EXPECT_EQ(value->type, v.type);
        EXPECT_EQ(value->text, v.text);
        EXPECT_EQ(value->dword, v.dword);
    }

    // The program directory's path holds a blank: the entry names the launcher, a
    // link to the extractor at a path that needs no quoting.
    const std::string launcher = platform::UrlHandlerLauncherPath("kestrelprinter");
    // The launcher lives in the redirected data home and is named after the scheme.
    EXPECT_EQ(launcher, Home() + "/data/kestrelprinter-handler");
    // The link points at the extractor's UTF-8 path, which holds the blank.
    EXPECT_EQ(std::filesystem::read_symlink(launcher).string(), programDirectory + "orderpick");
    // The entry's Exec line names the launcher without quotes, followed by %u for the URL.
    EXPECT_EQ(ReadFile(platform::UrlHandlerEntryPath("kestrelprinter")),
              "[Desktop Entry]\nType=Application\nName=kestrelprinter Protocol\n"
              "Exec=" +
                  launcher +
                  " %u\nNoDisplay=true\n"
                  "MimeType=x-scheme-handler/kestrelprinter;\n");
    // Our older default line is rewritten in place to name our entry; the other sections and lines
    // are kept as they were.
    EXPECT_EQ(ReadFile(platform::DefaultApplicationsPath()),
              "[Added Associations]\ntext/html=web.desktop;\n"
              "[Default Applications]\nx-scheme-handler/kestrelprinter=kestrelprinter.desktop;\n"
              "text/plain=edit.desktop;\n");

    // The desktop's own look-up names our entry.
    QProcess query;
    // xdg-mime reads the same list through the redirected config home.
    query.start("xdg-mime", {"query", "default", "x-scheme-handler/kestrelprinter"});
    ASSERT_TRUE(query.waitForFinished(20000));
    EXPECT_EQ(query.readAllStandardOutput().trimmed(), "kestrelprinter.desktop");

    // Registering again leaves one line of ours.
    ASSERT_TRUE(desk::browser::RegisterUrlProtocol("kestrelprinter", extractor));
    const std::string list = ReadFile(platform::DefaultApplicationsPath());
    // The first and last occurrences being at the same place shows exactly one line remains.
    EXPECT_EQ(list.find("kestrelprinter.desktop"), list.rfind("kestrelprinter.desktop"));
}

// Both ways a desktop opens a URL start the handler with the whole URL as one
// argument: gio, and xdg-open's generic mode (a desktop it does not know, which reads
// the Exec line by splitting it at blanks), from a program directory whose path needs
// quoting and from one that needs none.
TEST_F(BrowserIntegrationTest, TheDesktopStartsTheHandlerWithTheWholeUrlAsOneArgument)
{
    const std::string gio = QStandardPaths::findExecutable("gio").toStdString();
    const std::string xdgOpen = QStandardPaths::findExecutable("xdg-open").toStdString();
    if (gio.empty() || xdgOpen.empty()) {
        GTEST_SKIP() << "no gio or xdg-open to open URLs with";
    }
    const std::string args = Home() + "/args.txt";
    const std::string plainDirectory = Home() + "/plain/";
    const struct {
        std::string opener;
        std::string directory;
        bool launcher;  // the entry names the launcher link
    } cases[] = {
        {gio, programDirectory, true},
        {xdgOpen, programDirectory, true},
        {gio, plainDirectory, false},
        {xdgOpen, plainDirectory, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.opener + " " + c.directory);
        // A stand-in for the extractor that records its arguments.
        const std::string stub = c.directory + "orderpick";
        // The script writes each argument on its own line to a temporary file and then moves it
        // into place. So the file appears whole, and the polling below never reads it half
        // written.
        WriteFile(stub, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + args + ".tmp'\nmv '" + args +
                            ".tmp' '" + args + "'\n");
        // It is made executable for its owner so the desktop can run it.
        std::filesystem::permissions(stub, std::filesystem::perms::owner_all);
        // The previous case's record is removed, so the wait below waits for this case's run.
        std::filesystem::remove(args);
        ASSERT_TRUE(desk::browser::RegisterUrlProtocol("kestrelprinter", platform::Utf8ToGbk(stub)));
        // The launcher link exists only for the program directory with a blank; for the plain one
        // the entry names the script itself.
        EXPECT_EQ(std::filesystem::is_symlink(platform::UrlHandlerLauncherPath("kestrelprinter")), c.launcher);

        QProcess open;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Pointing the system data folders at a missing folder leaves the redirected data home as
        // the only place to find the handler's entry.
        environment.insert("XDG_DATA_DIRS", QString::fromStdString(Home() + "/none"));
        // With no desktop, session or browser variables and no X display left, xdg-open knows no
        // desktop.
        for (const char* name : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION",
                                 "GNOME_DESKTOP_SESSION_ID", "MATE_DESKTOP_SESSION_ID", "BROWSER", "DISPLAY"}) {
            environment.remove(name);
        }
        // xdg-open looks for a URL's handler only with a display named; no session bus.
        environment.insert("WAYLAND_DISPLAY", "none");
        environment.insert("DBUS_SESSION_BUS_ADDRESS", QString::fromStdString("unix:path=" + Home() + "/no-bus"));
        open.setProcessEnvironment(environment);
        // The URL holds a blank, a double quote and a semicolon, each of which would split or
        // change it if the Exec line or a shell took it apart.
        const QString url = "kestrelprinter://exportfileorder/?a=1 b\"c;d";
        const QString program = QString::fromStdString(c.opener);
        // gio takes the URL after its open command; xdg-open takes it alone.
        open.start(program, program.endsWith("gio") ? QStringList{"open", url} : QStringList{url});
        ASSERT_TRUE(open.waitForFinished(20000));
        EXPECT_EQ(open.exitCode(), 0) << open.readAllStandardError().toStdString();

        // The handler may run after the opener has exited, so the record is awaited for up to 100
        // rounds of 100 ms.
        for (int i = 0; i < 100 && !std::filesystem::exists(args); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        // One line equal to the URL means exactly one argument arrived, unchanged.
        EXPECT_EQ(ReadFile(args), url.toStdString() + "\n");
    }
}

TEST_F(BrowserIntegrationTest, UninstallsRemoveWhatEachButtonCovers)
{
    desk::browser::BrowserMenuWindow window;
    Click(window, "按钮_安装_IE右键菜单");
    // The other-Chrome button registers the protocol, so both the IE entry and the protocol are
    // installed before anything is removed.
    Click(window, "按钮_安装_其他Chrome右键菜单");
    {
        RegistryStore store;
        // An entry under the old key is added by hand, so both keys must be removed.
        ASSERT_TRUE(store.SetString(RegistryRoot::CurrentUser, desk::browser::OldIeMenuEntryKey(), "", "old.htm"));
    }
    // A second Added Associations section is appended, so the removal must keep other programs'
    // lines.
    WriteFile(platform::DefaultApplicationsPath(),
              ReadFile(platform::DefaultApplicationsPath()) + "[Added Associations]\ntext/html=web.desktop;\n");

    // The main window's button removes the IE entries only: first their values, then,
    // when pressed again, the emptied keys.
    desk::app::MainWindow mainWindow;
    Click(mainWindow, "按钮_卸载浏览器右键菜单");
    for (const std::string& key : {desk::browser::IeMenuEntryKey(), desk::browser::OldIeMenuEntryKey()}) {
        EXPECT_FALSE(Value(RegistryRoot::CurrentUser, key, ""));
        EXPECT_TRUE(KeyExists(RegistryRoot::CurrentUser, key));
    }
    Click(mainWindow, "按钮_卸载浏览器右键菜单");
    EXPECT_FALSE(KeyExists(RegistryRoot::CurrentUser, desk::browser::IeMenuEntryKey()));
    EXPECT_FALSE(KeyExists(RegistryRoot::CurrentUser, desk::browser::OldIeMenuEntryKey()));
    // The protocol, its desktop entry and the launcher link all survive the main window's button.
    EXPECT_TRUE(KeyExists(RegistryRoot::ClassesRoot, "kestrelprinter\\shell\\open\\command"));
    EXPECT_TRUE(std::filesystem::exists(platform::UrlHandlerEntryPath("kestrelprinter")));
    EXPECT_TRUE(std::filesystem::is_symlink(platform::UrlHandlerLauncherPath("kestrelprinter")));

    // The window's button also removes the protocol and its handler, leaving other
    // programs' entries; pressing it again changes nothing and says nothing.
    Click(window, "按钮_安装_IE右键菜单");
    Click(window, "按钮_安装_卸载右键菜单");
    EXPECT_FALSE(Value(RegistryRoot::CurrentUser, desk::browser::IeMenuEntryKey(), ""));
    EXPECT_FALSE(KeyExists(RegistryRoot::ClassesRoot, "kestrelprinter"));
    EXPECT_FALSE(std::filesystem::exists(platform::UrlHandlerEntryPath("kestrelprinter")));
    EXPECT_FALSE(std::filesystem::is_symlink(platform::UrlHandlerLauncherPath("kestrelprinter")));
    // Only our default line goes; the emptied section header and the other section stay.
    EXPECT_EQ(ReadFile(platform::DefaultApplicationsPath()),
              "[Default Applications]\n[Added Associations]\ntext/html=web.desktop;\n");
    // A second press leaves the list byte for byte the same and shows no box.
    Click(window, "按钮_安装_卸载右键菜单");
    EXPECT_EQ(ReadFile(platform::DefaultApplicationsPath()),
              "[Default Applications]\n[Added Associations]\ntext/html=web.desktop;\n");
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(BrowserIntegrationTest, RemovingTheProtocolLeavesAnotherProgramsDefault)
{
    ASSERT_TRUE(desk::browser::RegisterUrlProtocol("kestrelprinter", ProgramDirectoryGbk() + "orderpick"));
    // Another program has taken the scheme since registration.
    WriteFile(platform::DefaultApplicationsPath(),
              "[Default Applications]\nx-scheme-handler/kestrelprinter=other.desktop;\n");
    // Removal drops only a default line that names our entry.
    desk::browser::RemoveUrlProtocol("kestrelprinter");
    EXPECT_EQ(ReadFile(platform::DefaultApplicationsPath()),
              "[Default Applications]\nx-scheme-handler/kestrelprinter=other.desktop;\n");
}

TEST_F(BrowserIntegrationTest, BrowsersAreFoundOnlyWhereTheirFilesAre)
{
    const std::string folder = ProgramDirectoryGbk() + "browsers";
    const std::string se360 = folder + "/360se6/Application/360se.exe";
    WriteFile(platform::GbkToUtf8(se360), "");
    WriteFile(platform::GbkToUtf8(folder + "/tb.exe"), "");
    WriteFile(platform::GbkToUtf8(folder + "/TB.EXE"), "");
    const char* const key360 = "Software\\360\\360se6\\Chrome";
    const char* const keyTaobao = "Software\\TaoBrowser.exe";

    const struct {
        const char* key;
        const char* name;
        std::string value;  // "-" leaves the value out
        bool taobao;
        std::string found;
    } cases[] = {
        {key360, "last_install_path", folder, false, se360},
        {key360, "last_install_path", folder + "/none", false, ""},
        {key360, "last_install_path", "-", false, ""},
        {keyTaobao, "", folder + "/tb.exe", true, folder + "/tb.exe"},
        {keyTaobao, "", folder + "/TB.EXE", true, ""},
        {keyTaobao, "", folder + "/missing.exe", true, ""},
        {keyTaobao, "", "-", true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        RegistryStore store;
        // The key is deleted first, so no earlier case's value remains.
        store.DeleteKey(RegistryRoot::CurrentUser, c.key);
        if (c.value != "-") {
            ASSERT_TRUE(store.SetString(RegistryRoot::CurrentUser, c.key, c.name, c.value));
        }
        // Each finder returns the GBK path found, or an empty string.
        EXPECT_EQ(c.taobao ? desk::browser::FindTaobaoBrowser() : desk::browser::Find360Browser(), c.found);
    }
}

TEST_F(BrowserIntegrationTest, BrowserButtonsRegisterTheProtocolAndStartTheBrowserWithTheExtension)
{
    const std::string browser = ProgramDirectoryGbk() + "b/browser.exe";
    WriteFile(platform::GbkToUtf8(browser), "");
    const struct {
        const char* button;
        const char* key;
        const char* name;
        std::string value;
        const char* notFound;
    } cases[] = {
        {"按钮_安装_360右键菜单", "Software\\360\\360se6\\Chrome", "last_install_path", "", "360"},
        {"按钮_安装_淘宝右键菜单", "Software\\TaoBrowser.exe", "", browser, "淘宝"},
    };
    // The 360 browser file sits where an install path of the program directory leads.
    const std::string se360 = ProgramDirectoryGbk() + "360se6/Application/360se.exe";
    WriteFile(platform::GbkToUtf8(se360), "");
    desk::browser::BrowserMenuWindow window;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        // Each case starts with no protocol and empty records.
        desk::browser::RemoveUrlProtocol("kestrelprinter");
        boxes.boxes.clear();
        starter.starts.clear();

        // Not installed: a message, nothing registered or started.
        Click(window, c.button);
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].text, G("未找到已安装的") + G(c.notFound) + G("浏览器注册数据。\r\n请确认") +
                                           G(c.notFound) + G("浏览器已安装或者手动安装右键扩展。"));
        EXPECT_EQ(boxes.boxes[0].title, G("信息："));
        EXPECT_EQ(boxes.boxes[0].buttons, platform::Buttons::Ok);
        EXPECT_TRUE(starter.starts.empty());
        EXPECT_FALSE(KeyExists(RegistryRoot::ClassesRoot, "kestrelprinter"));

        RegistryStore store;
        ASSERT_TRUE(store.SetString(RegistryRoot::CurrentUser, c.key, c.name,
                                    c.value.empty() ? home.path().toStdString() + G("/Kestrel 打印") : c.value));
        Click(window, c.button);
        // The count stays one, so the second click shows no box of its own.
        EXPECT_EQ(boxes.boxes.size(), 1u);
        ASSERT_EQ(starter.starts.size(), 1u);
        const std::string started = c.value.empty() ? se360 : browser;
        // The browser is started with the extension package from the program's chrome folder and
        // is not waited for.
        EXPECT_EQ(starter.starts[0].arguments,
                  (std::vector<std::string>{started, ProgramDirectoryGbk() + "chrome/kestrel.crx"}));
        EXPECT_FALSE(starter.starts[0].wait);
        // The button also registers the protocol, with the quoted extractor path as its command.
        EXPECT_EQ(Value(RegistryRoot::ClassesRoot, "kestrelprinter\\shell\\open\\command", "")->text,
                  "\"" + ProgramDirectoryGbk() + "orderpick\" %1");
        // The key is removed so the next case starts without registry data.
        store.DeleteKey(RegistryRoot::CurrentUser, c.key);
    }
}

// The extension button registers the protocol and opens the extension folder; when
// no file manager opens it, one box says where the folder is.
TEST_F(BrowserIntegrationTest, ExtensionButtonRegistersTheProtocolAndOpensTheFolder)
{
    const std::string folder = ProgramDirectoryGbk() + "chrome";
    const std::string whereItIs = G("未能打开扩展文件夹，请在文件管理器中打开：\r\n") + folder;
    const struct {
        platform::StartResult opener;  // how xdg-open ends
        bool folderExists;
        bool told;
    } cases[] = {
        {{true, 0}, true, false},  {{true, 3}, true, true},  // nothing to open a folder with
        {{true, 4}, true, true},                             // the file manager found failed
        {{false, -1}, true, true},                           // no xdg-open
        {{true, 0}, false, true},                            // no folder to open
    };
    desk::browser::BrowserMenuWindow window;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.opener.started << " " << c.opener.exitCode << " " << c.folderExists);
        // The folder is removed only in the last case; that case must stay last, because nothing
        // makes the folder again.
        if (!c.folderExists) {
            std::filesystem::remove_all(programDirectory + "chrome");
        }
        desk::browser::RemoveUrlProtocol("kestrelprinter");
        starter.starts.clear();
        // The recorder reports this result for the next start, so each case sees xdg-open end its
        // own way.
        starter.result = c.opener;
        boxes.boxes.clear();
        Click(window, "按钮_安装_其他Chrome右键菜单");

        // The protocol and its desktop entry are registered whatever happens with the folder.
        EXPECT_TRUE(Value(RegistryRoot::ClassesRoot, "kestrelprinter", "URL Protocol"));
        EXPECT_TRUE(std::filesystem::exists(platform::UrlHandlerEntryPath("kestrelprinter")));
        if (c.folderExists) {
            ASSERT_EQ(starter.starts.size(), 1u);
            // xdg-open is asked to open the GBK folder path, without waiting.
            EXPECT_EQ(starter.starts[0].arguments, (std::vector<std::string>{"xdg-open", folder}));
            EXPECT_FALSE(starter.starts[0].wait);
        } else {
            EXPECT_TRUE(starter.starts.empty());
        }
        ASSERT_EQ(boxes.boxes.size(), c.told ? 1u : 0u);
        if (c.told) {
            EXPECT_EQ(boxes.boxes[0].text, whereItIs);
            EXPECT_EQ(boxes.boxes[0].title, G("信息："));
            EXPECT_EQ(boxes.boxes[0].buttons, platform::Buttons::Ok);
        }
    }
}

TEST_F(BrowserIntegrationTest, WindowHasItsControlsAndOpensModallyFromTheMainWindow)
{
    const struct {
        const char* name;
        const char* text;
        QRect place;
    } controls[] = {
        {"分组框1", "IE类右键菜单", {2, 24, 376, 104}},
        {"标签2", "创建IE右键菜单与浏览器兼容模式右键菜单", {16, 42, 256, 24}},
        {"按钮_安装_IE右键菜单", "安装", {296, 42, 64, 24}},
        {"标签4", "此功能用于创建IE浏览器或者其他第三方浏览器兼容模式的右键提取菜单", {16, 74, 348, 40}},
        {"分组框2", "Chrome类右键菜单", {2, 138, 376, 176}},
        {"标签6", "创建360浏览器极速模式右键菜单", {16, 156, 256, 24}},
        {"按钮_安装_360右键菜单", "安装", {296, 156, 64, 24}},
        {"标签8", "创建淘宝浏览器极速模式右键菜单", {16, 194, 256, 24}},
        {"按钮_安装_淘宝右键菜单", "安装", {296, 194, 64, 24}},
        {"标签10", "其他Chrome内核浏览器右键菜单扩展", {16, 232, 256, 24}},
        {"按钮_安装_其他Chrome右键菜单", "扩展文件", {296, 232, 64, 24}},
        {"分组框3", "卸载右键菜单", {2, 324, 376, 54}},
        {"按钮_安装_卸载右键菜单", "卸载所有浏览器右键菜单", {16, 342, 350, 24}},
    };
    desk::app::MainWindow mainWindow;
    bool checked = false;
    // The zero-delay timer runs inside the modal loop that the main window's button starts, where
    // the new window is the active modal widget. Rejecting it lets Click return, and the flag
    // shows the checks ran at all.
    QTimer::singleShot(0, [&] {
        auto* window = qobject_cast<desk::browser::BrowserMenuWindow*>(QApplication::activeModalWidget());
        ASSERT_NE(window, nullptr);
        checked = true;
        EXPECT_EQ(window->windowTitle(), QString::fromUtf8("安装浏览器右键菜单"));
        EXPECT_EQ(window->size(), QSize(386, 422));
        for (const auto& c : controls) {
            SCOPED_TRACE(c.name);
            auto* control = window->findChild<QWidget*>(QString::fromUtf8(c.name));
            ASSERT_NE(control, nullptr);
            // Geometry is checked exactly against the table's rectangles.
            EXPECT_EQ(control->geometry(), c.place);
            QString text;
            // The text compared is a group box's title, a label's text or a button's text.
            if (auto* box = qobject_cast<QGroupBox*>(control)) {
                text = box->title();
            } else if (auto* label = qobject_cast<QLabel*>(control)) {
                text = label->text();
            } else if (auto* button = qobject_cast<QPushButton*>(control)) {
                text = button->text();
            }
            EXPECT_EQ(text, QString::fromUtf8(c.text));
        }
        window->reject();
    });
    Click(mainWindow, "按钮_安装浏览器右键菜单");
    EXPECT_TRUE(checked);
}

TEST(PageScript, CarriesThePlaceholderTwiceInGbkLines)
{
    const std::string script = desk::browser::PageScriptTemplate();
    // The template carries the placeholder, and filling it with 'X' leaves none.
    EXPECT_NE(script.find("{orderpick.exe}"), std::string::npos);
    EXPECT_EQ(desk::browser::PageScriptFor("X").find("{orderpick.exe}"), std::string::npos);
    // Filling with an empty path shortens the script by 30 bytes, so the 15-character placeholder
    // occurs exactly twice.
    EXPECT_EQ(desk::browser::PageScriptFor("").size(), script.size() - 2 * 15);
    // Every line feed must follow a carriage return.
    for (size_t at = script.find('\n'); at != std::string::npos; at = script.find('\n', at + 1)) {
        ASSERT_EQ(script[at - 1], '\r');
    }
}

TEST(PageScript, PutsTheSameClipboardTextAsTheBrowserExtension)
{
    const QString node = QStandardPaths::findExecutable("node");
    if (node.isEmpty()) {
        GTEST_SKIP() << "no node to run the scripts with";
    }
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string script = folder.path().toStdString() + "/orderpick.htm";
    // The template is converted to UTF-8 for node to read.
    WriteFile(script, platform::GbkToUtf8(desk::browser::PageScriptTemplate()));

    QProcess run;
    // Merged output shows both streams when the run fails.
    run.setProcessChannelMode(QProcess::MergedChannels);
    // The fixture script is given the page script and the extension's background script; a zero
    // exit code means both give the same clipboard text.
    run.start(node, {QString::fromStdString(std::string(std::getenv("ORDWELL_SOURCE_DIR")) +
                                            "/tests/desk/browser/fixtures/same_clipboard_text.js"),
                     QString::fromStdString(script),
                     QString::fromStdString(std::string(std::getenv("ORDWELL_DIST_DIR")) + "/chrome/background.js")});
    ASSERT_TRUE(run.waitForFinished(30000));
    EXPECT_EQ(run.exitCode(), 0) << run.readAll().toStdString();
}
