// orderpick as the browser starts it: a separate process that reads the clipboard of
// an X display (owned by another client), stores the order in its program directory's
// database and leaves the clipboard empty.
#include "common/text.h"
#include "order_database.h"
#include "platform/gbk.h"
#include "tests/support/round_trip_texts.h"
#include "tests/support/temp_program_directory.h"
#include "virtual_display.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QProcess>
#include <filesystem>
#include <fstream>

namespace {

using order_test::EnsureOrderDatabase;
using order_test::FileBytes;
using order_test::ReadOrders;
using order_test::VirtualDisplay;

QString Fixture(const char* name)
{
    return QString::fromStdString(order_test::FixturePath(name));
}

// The clipboard_owner helper is expected next to the test binary.
QString Helper()
{
    return QCoreApplication::applicationDirPath() + "/clipboard_owner";
}

class OrderpickProcessTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Every test needs the virtual display; without it SetUp stops the test here.
        ASSERT_FALSE(display.Name().isEmpty()) << "no virtual display";
        database = programDirectory.File("data\\rebptmp.db");
        EnsureOrderDatabase(database);
    }

    void TearDown() override
    {
        // A helper still serving the clipboard is killed, so it never outlives its test.
        if (owner.state() != QProcess::NotRunning) {
            owner.kill();
            owner.waitForFinished(5000);
        }
    }

    // A second client puts the file's text on the clipboard and keeps serving it.
    void OwnClipboard(const QString& file)
    {
        owner.setProcessEnvironment(display.Environment());
        // The helper is started with "own", the file and "60" under the virtual display's
        // environment.
        owner.start(Helper(), {"own", file, "60"});
        ASSERT_TRUE(owner.waitForReadyRead(15000)) << "clipboard helper did not start";
        // The "owned" line marks that the helper holds the clipboard; a second client then
        // confirms that the text can be read.
        ASSERT_EQ(owner.readLine().trimmed(), "owned");
        ASSERT_FALSE(ClipboardText().isEmpty());
    }

    QString ClipboardText()
    {
        // Each read uses a separate client process, whose standard output is the clipboard text,
        // or empty once it has been cleared.
        QProcess reader;
        reader.setProcessEnvironment(display.Environment());
        reader.start(Helper(), {"read"});
        EXPECT_TRUE(reader.waitForFinished(15000));
        return QString::fromUtf8(reader.readAllStandardOutput());
    }

    // Runs the program with the arguments and environment; its exit code (-1 when it
    // did not end normally).
    static int Run(const std::string& program, const QStringList& arguments, const QProcessEnvironment& environment)
    {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(QString::fromStdString(program), arguments);
        if (!process.waitForFinished(60000)) {
            process.kill();
            process.waitForFinished(5000);
            return -1;
        }
        // Both a timeout and an abnormal end give -1, so they can never pass as exit code 0.
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    VirtualDisplay display;
    testing_support::TempProgramDirectory programDirectory;
    std::string database;
    QProcess owner;
};

}  // namespace

TEST_F(OrderpickProcessTest, StoresTheClipboardsOrderAndEmptiesTheClipboard)
{
    OwnClipboard(Fixture("tmall_address_block.htm"));
    // orderpick runs from the program directory, so it writes that directory's database.
    ASSERT_EQ(Run(programDirectory.Path() + "orderpick", {"//exportfileorder/"}, display.Environment()), 0);

    const auto rows = ReadOrders(database);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].at("hbname"), "王强");
    EXPECT_EQ(rows[0].at("hbuyer_nick"), "王**");
    EXPECT_EQ(rows[0].at("hbmobile"), "86-13600001111");
    // The stored address and the other fields come from the page the other client serves, not from
    // any file orderpick is given.
    EXPECT_EQ(rows[0].at("hbaddress"), "科技园，南区 8栋 301");
    EXPECT_EQ(rows[0].at("hgoods"), "杯套蓝 # 3;保温杯 500ml # 1;");
    EXPECT_EQ(rows[0].at("hexpno"), "SF1234567890");
    EXPECT_EQ(rows[0].at("hpnum") + rows[0].at("hkey") + rows[0].at("hprinted"), "110");
    EXPECT_EQ(ClipboardText(), "");
}

TEST_F(OrderpickProcessTest, TheClipboardsCharactersReachTheRowWhole)
{
    std::string name;
    for (const std::string& text : testing_support::kRoundTripTexts) {
        // All round-trip texts are joined into one name and put into the page as GBK, so a single
        // run carries every character.
        name += text;
    }
    const std::string page = common::TextReplace(FileBytes(order_test::FixturePath("tmall_address_block.htm")),
                                                 platform::Utf8ToGbk("王强"), platform::Utf8ToGbk(name));
    const std::string file = programDirectory.Path() + "page.htm";
    std::ofstream(file, std::ios::binary) << page;
    OwnClipboard(QString::fromStdString(file));
    ASSERT_EQ(Run(programDirectory.Path() + "orderpick", {"//exportfileorder/"}, display.Environment()), 0);

    const auto rows = ReadOrders(database);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].at("hbname"), name);
}

TEST_F(OrderpickProcessTest, TheUrlOfTheProtocolCarriesTheSwitch)
{
    OwnClipboard(Fixture("taobao_two_items.htm"));
    // The switch inside a mixed-case protocol URL is enough.
    ASSERT_EQ(Run(programDirectory.Path() + "orderpick", {"KestrelPrinter://ExportFileOrder/"}, display.Environment()),
              0);
    ASSERT_EQ(ReadOrders(database).size(), 1u);
    EXPECT_EQ(ClipboardText(), "");
}

TEST_F(OrderpickProcessTest, WithoutTheSwitchNothingIsWrittenAndTheClipboardIsEmptied)
{
    // Also when the program's own folder is named like the switch.
    const std::string folder = programDirectory.Path() + "exportfileorder/";
    // A second copy of orderpick with its own database lives in a folder named like the switch, so
    // the switch appears in that copy's path.
    std::filesystem::create_directories(folder + "data");
    std::filesystem::copy_file(programDirectory.Path() + "orderpick", folder + "orderpick");
    std::filesystem::copy_file(database, folder + "data/rebptmp.db");
    const std::string before = FileBytes(database);

    for (const std::string& program : {programDirectory.Path() + "orderpick", folder + "orderpick"}) {
        OwnClipboard(Fixture("taobao_two_items.htm"));
        ASSERT_EQ(Run(program, {}, display.Environment()), 0) << program;
        EXPECT_EQ(ClipboardText(), "") << program;
        // The owner is stopped after each round so that OwnClipboard can start it anew.
        owner.kill();
        owner.waitForFinished(5000);
    }
    EXPECT_EQ(FileBytes(database), before);
    // Neither database gets a row, yet each run emptied the clipboard.
    EXPECT_TRUE(ReadOrders(folder + "data/rebptmp.db").empty());
}

TEST_F(OrderpickProcessTest, EveryOtherWayOutAlsoEmptiesTheClipboard)
{
    // Text without the receiver label: nothing is stored.
    const std::string plain = programDirectory.Path() + "selected.txt";
    std::ofstream(plain, std::ios::binary) << platform::Utf8ToGbk("张三 13800138000 上海市");
    OwnClipboard(QString::fromStdString(plain));
    const std::string before = FileBytes(database);
    ASSERT_EQ(Run(programDirectory.Path() + "orderpick", {"//exportfileorder/"}, display.Environment()), 0);
    EXPECT_EQ(FileBytes(database), before);
    EXPECT_EQ(ClipboardText(), "");
    owner.kill();
    owner.waitForFinished(5000);

    // No database in the program directory: none is created.
    std::filesystem::remove(database);
    OwnClipboard(Fixture("taobao_two_items.htm"));
    ASSERT_EQ(Run(programDirectory.Path() + "orderpick", {"//exportfileorder/"}, display.Environment()), 0);
    EXPECT_FALSE(std::filesystem::exists(database));
    EXPECT_EQ(ClipboardText(), "");
}

TEST_F(OrderpickProcessTest, WithoutADisplayItEndsQuietly)
{
    QProcessEnvironment environment = display.Environment();
    // With no DISPLAY the clipboard cannot be reached; the program must still exit 0, write
    // nothing to standard error, and store no row.
    environment.remove("DISPLAY");
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QString::fromStdString(programDirectory.Path() + "orderpick"), {"//exportfileorder/"});
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_TRUE(process.readAllStandardError().isEmpty());
    EXPECT_TRUE(ReadOrders(database).empty());
}
