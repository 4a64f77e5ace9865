#include "common/paths.h"
#include "desk/printing/print_batch.h"
#include "platform/ini_file.h"
#include "tests/support/case_names.h"
#include "tests/support/temp_program_directory.h"

#include <gtest/gtest.h>
#include <QComboBox>

#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

std::string HistoryFile()
{
    return common::ProgramFile("inc\\cfgtmprec.ini");
}

void WriteHistory(const Strings& entries)
{
    for (std::size_t i = 0; i < entries.size(); ++i) {
        platform::WriteIniText(HistoryFile(), "expprint", "tmprec" + std::to_string(i + 1), entries[i]);
    }
}

// All ten slots, empty ones included.
Strings ReadHistory()
{
    Strings entries;
    for (int slot = 1; slot <= 10; ++slot) {
        entries.push_back(platform::ReadIniText(HistoryFile(), "expprint", "tmprec" + std::to_string(slot)));
    }
    return entries;
}

struct HistoryCase {
    const char* name;
    Strings before;
    std::string pushed;
    Strings after;
};

void PrintTo(const HistoryCase& c, std::ostream* os)
{
    *os << c.name;
}

class TemplateHistoryTest : public testing::TestWithParam<HistoryCase> {
protected:
    testing_support::TempProgramDirectory dir_;
};

// A name moves to the front and the entries above its old place move down one; a new
// name pushes every entry down and drops the tenth; blanks around it are trimmed; an
// empty name changes nothing.
TEST_P(TemplateHistoryTest, MovesTheNameToTheFront)
{
    const HistoryCase& c = GetParam();
    WriteHistory(c.before);
    desk::printing::PushTemplateMru(c.pushed);
    EXPECT_EQ(ReadHistory(), c.after);
}

const Strings kAbcd{"A", "B", "C", "D", "", "", "", "", "", ""};
const Strings kFull{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"};

INSTANTIATE_TEST_SUITE_P(
    Cases, TemplateHistoryTest,
    testing::Values(HistoryCase{"Middle", kAbcd, "C", {"C", "A", "B", "D", "", "", "", "", "", ""}},
                    HistoryCase{"First", kAbcd, "A", kAbcd},
                    HistoryCase{"New", kAbcd, "E", {"E", "A", "B", "C", "D", "", "", "", "", ""}},
                    HistoryCase{"Trimmed", kAbcd, "  C  ", {"C", "A", "B", "D", "", "", "", "", "", ""}},
                    HistoryCase{"Empty", kAbcd, "   ", kAbcd},
                    HistoryCase{"NoFile", {}, "A", {"A", "", "", "", "", "", "", "", "", ""}},
                    HistoryCase{"FullDropsTheLast", kFull, "new", {"new", "1", "2", "3", "4", "5", "6", "7", "8", "9"}},
                    HistoryCase{"FullLast", kFull, "10", {"10", "1", "2", "3", "4", "5", "6", "7", "8", "9"}}),
    testing_support::CaseName());

// The items stop at the first empty entry; the combo's text stays as typed.
TEST_F(TemplateHistoryTest, ComboItemsStopAtTheFirstGap)
{
    WriteHistory({"A", "B", "", "D"});
    QComboBox combo;
    combo.setEditable(true);
    combo.addItem("old");
    combo.setEditText("typed");

    desk::printing::FillTemplateComboFromMru(combo);

    ASSERT_EQ(combo.count(), 2);
    EXPECT_EQ(combo.itemText(0), "A");
    EXPECT_EQ(combo.itemText(1), "B");
    EXPECT_EQ(combo.currentText(), "typed");
}

}  // namespace
