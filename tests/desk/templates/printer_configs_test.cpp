// Printer configurations from "prints.cfg", the printer list of the main window and
// the remembered printer.
#include "desk/templates/printer_configs.h"
#include "common/paths.h"
#include "desk/app/main_window.h"
#include "desk/state/desk_state.h"
#include "platform/gbk.h"
#include "platform/ini_file.h"
#include "tests/desk/templates/template_files.h"
#include "tests/support/temp_program_directory.h"

#include <gtest/gtest.h>
#include <QTreeWidget>

namespace {

// One table row: the prints.cfg text to parse for the single printer "P1", and the offsets and
// Portrait value its record must carry.
struct ConfigCase {
    const char* name;
    std::string printsCfg;
    double offsetH;
    double offsetV;
    int portrait;
};

// Builds one array element; type, model and offset are inserted as raw JSON, so callers can pass
// quoted strings, numbers or objects to test each kind of value.
std::string Entry(const std::string& type, const std::string& model, const std::string& offset)
{
    return R"({"type":)" + type + R"(,"model":)" + model + R"(,"offset":)" + offset + "}";
}

// Wraps one well-formed entry of type "prints" for model "P1" in an array, so only the offset
// object varies between cases.
std::string One(const std::string& offset)
{
    return "[" + Entry(R"("prints")", R"("P1")", offset) + "]";
}

TEST(PrinterConfigsTest, ValuesOfTheFirstMatchingEntry)
{
    // Offsets are read in tenths, so printh 25 gives 2.5. A fractional 2.5 is first cut to 2 and
    // then gives 0.2. A string beyond the integer range clamps: "99999999999" becomes 2147483647,
    // which gives 214748364.7. Without a usable entry the record keeps 0 offsets and Portrait 1;
    // only a lower-case printdirect "h" gives 0. Type and model compare case-sensitively, the root
    // must be an array, and trailing text other than blank lines rejects the whole file.
    const ConfigCase cases[] = {
        {"number", One(R"({"printh":25,"printv":-10,"printdirect":"h"})"), 2.5, -1.0, 0},
        {"strings", One(R"({"printh":"25","printv":" -5","printdirect":"v"})"), 2.5, -0.5, 1},
        {"fractions cut before dividing", One(R"({"printh":2.5,"printv":"2.5"})"), 0.2, 0.2, 1},
        {"no digits", One(R"({"printh":true,"printv":"abc","printdirect":null})"), 0.0, 0.0, 1},
        {"false and null", One(R"({"printh":false,"printv":null})"), 0.0, 0.0, 1},
        {"huge number clamps", One(R"({"printh":"99999999999","printv":"-99999999999"})"), 214748364.7, -214748364.8,
         1},
        {"upper-case H", One(R"({"printdirect":"H"})"), 0.0, 0.0, 1},
        {"no offset member", "[" + Entry(R"("prints")", R"("P1")", "1") + "]", 0.0, 0.0, 1},
        {"first of two wins",
         "[" + Entry(R"("prints")", R"("P1")", R"({"printh":10})") + "," +
             Entry(R"("prints")", R"("P1")", R"({"printh":20})") + "]",
         1.0, 0.0, 1},
        {"model differs in case", "[" + Entry(R"("prints")", R"("p1")", R"({"printh":10})") + "]", 0.0, 0.0, 1},
        {"type differs in case",
         "[" + Entry(R"("Prints")", R"("P1")", R"({"printh":10})") + "," +
             Entry(R"("prints")", R"("P1")", R"({"printh":30})") + "]",
         3.0, 0.0, 1},
        {"type is a number", "[" + Entry("1", R"("P1")", R"({"printh":10})") + "]", 0.0, 0.0, 1},
        {"model is a number", R"([{"type":"prints","model":1,"offset":{"printh":10}}])", 0.0, 0.0, 1},
        {"elements that are no objects",
         "[1, \"x\", null, " + Entry(R"("prints")", R"("P1")", R"({"printv":40})") + "]", 0.0, 4.0, 1},
        {"root is an object", Entry(R"("prints")", R"("P1")", R"({"printh":10})"), 0.0, 0.0, 1},
        {"not JSON", "[{", 0.0, 0.0, 1},
        {"text after the document", One(R"({"printh":10})") + " x", 0.0, 0.0, 1},
        {"blank lines after the document", One(R"({"printh":10})") + "\r\n\r\n", 1.0, 0.0, 1},
        {"empty file", "", 0.0, 0.0, 1},
    };
    for (const ConfigCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case lists exactly one printer, so any file content, even an unparsable one, must
        // still give one record named after that printer.
        const std::vector<desk::state::PrinterConfig> configs =
            desk::templates::ParsePrinterConfigs(c.printsCfg, {"P1"});
        ASSERT_EQ(configs.size(), 1u);
        EXPECT_EQ(configs[0].PrinterName, "P1");
        EXPECT_DOUBLE_EQ(configs[0].OffsetH, c.offsetH);
        EXPECT_DOUBLE_EQ(configs[0].OffsetV, c.offsetV);
        EXPECT_EQ(configs[0].Portrait, c.portrait);
    }
}

TEST(PrinterConfigsTest, OnePerNamedPrinterInListOrderAndNamesCompareAsBytes)
{
    // The name is turned into GBK bytes, the form in which both the file and the printer list hold
    // names, so the matching below is done on those bytes.
    const std::string chinese = platform::Utf8ToGbk("针式打印机");
    const std::string cfg = "[" + Entry(R"("prints")", "\"" + chinese + "\"", R"({"printh":15})") + "," +
                            Entry(R"("prints")", R"("B")", R"({"printdirect":"h"})") + "]";
    // The empty name is dropped. That leaves three records, in the order of the printer list
    // rather than the file; "A" has no entry and keeps the defaults.
    const std::vector<desk::state::PrinterConfig> configs =
        desk::templates::ParsePrinterConfigs(cfg, {"B", "", chinese, "A"});
    ASSERT_EQ(configs.size(), 3u);
    EXPECT_EQ(configs[0].PrinterName, "B");
    EXPECT_EQ(configs[0].Portrait, 0);
    EXPECT_EQ(configs[1].PrinterName, chinese);
    EXPECT_DOUBLE_EQ(configs[1].OffsetH, 1.5);
    EXPECT_EQ(configs[2].PrinterName, "A");
    EXPECT_EQ(configs[2].Portrait, 1);

    // Found by exact name; a printer that is gone gives the all-zero record.
    EXPECT_EQ(desk::templates::FindPrinterConfig(chinese, configs).OffsetH, 1.5);
    // Lookup is case-sensitive, so "b" does not find "B". A missing printer gets Portrait 0,
    // unlike the Portrait 1 that parsing gives a printer without an entry.
    const desk::state::PrinterConfig gone = desk::templates::FindPrinterConfig("b", configs);
    EXPECT_EQ(gone.PrinterName, "");
    EXPECT_EQ(gone.OffsetH, 0.0);
    EXPECT_EQ(gone.OffsetV, 0.0);
    EXPECT_EQ(gone.Portrait, 0);
}

// Drives the main window's printer list against a fixed set of installed printer names. The
// members are declared in this order so that the temporary program directory exists before the
// window is built, and state_ is bound only after window_ is constructed.
class PrinterListTest : public testing::Test {
protected:
    // Makes the desk state take its installed printers from printers_, so a test changes the
    // installed set by editing printers_.names.
    PrinterListTest() { state_.SetPrinters(&printers_); }

    std::string Select() const
    {
        return platform::ReadIniText(common::ProgramFile("inc\\config.ini"), "singleprint", "select", "<none>");
    }
    QTreeWidget& List() const { return *window_.Controls().printerList; }
    std::vector<std::string> Items() const
    {
        std::vector<std::string> items;
        for (int i = 0; i < List().topLevelItemCount(); ++i) {
            // The column 0 text is converted to UTF-8, so expected names are written as UTF-8
            // literals even though the state holds GBK.
            items.push_back(List().topLevelItem(i)->text(0).toStdString());
        }
        return items;
    }

    testing_support::TempProgramDirectory dir_;
    // Four names, one of them empty; the list tests below expect three rows, so the empty name is
    // never shown.
    desk::state::FixedPrinterList printers_{{"Office", "", platform::Utf8ToGbk("标签机"), "PDF"}};
    desk::app::MainWindow window_;
    desk::state::DeskState& state_ = window_.State();
};

TEST_F(PrinterListTest, ConfigurationsRebuiltFromTheFileAndTheInstalledPrinters)
{
    WriteFile(dir_.Path(), "prints.cfg", One(R"({"printh":25})"));
    // A stale record that must not survive the load: the result comes only from the file and the
    // installed printers.
    state_.PrinterConfigs = {desk::state::PrinterConfig{"stale", 9, 9, 0}};
    printers_.names = {"P1", "P2"};
    desk::templates::LoadPrinterConfigs(state_);
    ASSERT_EQ(state_.PrinterConfigs.size(), 2u);
    EXPECT_DOUBLE_EQ(state_.PrinterConfigs[0].OffsetH, 2.5);
    // P2 has no entry in the file, yet it still gets a record.
    EXPECT_EQ(state_.PrinterConfigs[1].PrinterName, "P2");

    // An edited file counts at the next load; a missing one gives the fresh values.
    std::filesystem::remove(dir_.File("prints.cfg"));
    desk::templates::LoadPrinterConfigs(state_);
    ASSERT_EQ(state_.PrinterConfigs.size(), 2u);
    EXPECT_EQ(state_.PrinterConfigs[0].OffsetH, 0.0);
    // Without the file, each printer gets the defaults, including Portrait 1.
    EXPECT_EQ(state_.PrinterConfigs[0].Portrait, 1);
}

TEST_F(PrinterListTest, FillSelectsTheRememberedPrinterWithoutRewritingIt)
{
    ASSERT_TRUE(platform::WriteIniText(common::ProgramFile("inc\\config.ini"), "singleprint", "select",
                                       platform::Utf8ToGbk("标签机")));
    // The remembered value is GBK while Items returns UTF-8, so the same printer appears below in
    // both encodings.
    desk::templates::FillPrinterConfigList(window_);
    EXPECT_EQ(Items(), (std::vector<std::string>{"Office", "标签机", "PDF"}));
    ASSERT_NE(List().currentItem(), nullptr);
    EXPECT_EQ(List().currentItem()->text(0).toStdString(), "标签机");
    // Filling the list also rebuilds the configurations, one for each printer shown.
    EXPECT_EQ(state_.PrinterConfigs.size(), 3u);

    // The user's choice is remembered, as GBK.
    List().setCurrentItem(List().topLevelItem(2));
    EXPECT_EQ(Select(), "PDF");
    List().setCurrentItem(List().topLevelItem(1));
    EXPECT_EQ(Select(), platform::Utf8ToGbk("标签机"));
}

TEST_F(PrinterListTest, ARememberedPrinterThatIsGoneStaysRemembered)
{
    // Both a name that is not installed and an empty value must leave no row selected and the
    // stored text untouched.
    for (const char* select : {"Gone", ""}) {
        SCOPED_TRACE(select);
        ASSERT_TRUE(platform::WriteIniText(common::ProgramFile("inc\\config.ini"), "singleprint", "select", select));
        desk::templates::FillPrinterConfigList(window_);
        EXPECT_EQ(Items().size(), 3u);
        EXPECT_EQ(List().currentItem(), nullptr);
        EXPECT_EQ(Select(), select);
    }
}

TEST_F(PrinterListTest, NoPrintersGiveAnEmptyList)
{
    printers_.names.clear();
    desk::templates::FillPrinterConfigList(window_);
    EXPECT_TRUE(Items().empty());
    EXPECT_TRUE(state_.PrinterConfigs.empty());
    // The default comes back, so filling an empty list never wrote the select key.
    EXPECT_EQ(Select(), "<none>");
}

}  // namespace
