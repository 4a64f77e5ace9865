/*
 * Checks how FillRegionCombos, FillCityCombos and FillDistrictCombo turn a table of GBK region
 * records into cascading province, city and district combos. It also checks how a main window's
 * handlers run that cascade when a group's combo is activated. Each combo is compared item by item
 * as text and integer data, with the placeholder as the first item whenever one is passed. The
 * fixture tests fill the combos directly, province first, then city, then district. The last test
 * drives the window's two address groups through activated signals and checks that neither group
 * touches the other's combos.
 */
#include "desk/senders/region_combos.h"
#include "desk/app/main_window.h"
#include "desk/forms/region_placeholder.h"
#include "desk/state/desk_state.h"
#include "platform/gbk.h"
#include "tests/support/named_controls.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QString>

#include <string>
#include <utility>
#include <vector>

namespace {

using Items = std::vector<std::pair<QString, int>>;

// The text every expectation gives the placeholder item, whose data is 0; RegionPlaceholder() is
// passed wherever an expectation starts with it.
const QString kPlaceholder = QStringLiteral("请选择");

// Reads all items in index order as text and integer data, so a whole combo is compared in one
// expectation.
Items ItemsOf(const QComboBox& combo)
{
    Items items;
    for (int i = 0; i < combo.count(); ++i)
        items.emplace_back(combo.itemText(i), combo.itemData(i).toInt());
    return items;
}

// Region records hold GBK bytes, while the combos are expected to show the same names as UTF-8
// QStrings.
std::string Gbk(const char* utf8)
{
    return platform::Utf8ToGbk(utf8);
}

// Provinces and cities are added only when their id rises through the table; districts
// whenever their id differs from the one added last.
std::vector<desk::state::RegionRecord> SmallRegionTable()
{
    // Traced through the rules: the province combo gets only 44. The cities of 44 are 4401 and
    // 4403, and the later 4401 is skipped because it is below 4403. The districts of 4401 are
    // 440106, 440104 and 440106 again, because the last district added was 440104.
    return {
        {Gbk("广东"), 44, Gbk("广州"), 4401, Gbk("天河"), 440106},
        {Gbk("广东"), 44, Gbk("广州"), 4401, Gbk("越秀"), 440104},  // falling district id: added
        {Gbk("广东"), 44, Gbk("广州"), 4401, Gbk("越秀"), 440104},  // repeat of the last: skipped
        {Gbk("广东"), 44, Gbk("深圳"), 4403, Gbk("南山"), 440305},
        {Gbk("广东"), 44, Gbk("广州"), 4401, Gbk("天河"), 440106},  // city id not above 4403: no city
        {Gbk("北京"), 11, Gbk("北京"), 1101, Gbk("东城"), 110101},  // province id not above 44
    };
}

class RegionCombosTest : public testing::Test {
protected:
    // The combos are editable with NoInsert, so a test can set edit text that adds no item and
    // then see whether a fill replaced it with the placeholder.
    RegionCombosTest()
    {
        for (QComboBox* combo : {&province_, &city_, &district_}) {
            combo->setEditable(true);
            combo->setInsertPolicy(QComboBox::NoInsert);
        }
    }

    void FillAll()
    {
        desk::senders::FillRegionCombos(table_, province_, city_, district_, desk::forms::RegionPlaceholder(),
                                        desk::forms::RegionPlaceholder(), desk::forms::RegionPlaceholder());
    }

    QComboBox province_;
    QComboBox city_;
    QComboBox district_;
    std::vector<desk::state::RegionRecord> table_;
};

TEST_F(RegionCombosTest, EmptyTableLeavesOnlyThePlaceholders)
{
    // Typed text that the fills must replace with the placeholder, even when there is nothing to
    // add.
    city_.setEditText(QStringLiteral("typed"));
    FillAll();
    // With no id passed, the data of the selected province item picks the cities; here only the
    // placeholder is selected.
    desk::senders::FillCityCombos(table_, std::nullopt, province_, city_, district_, desk::forms::RegionPlaceholder(),
                                  desk::forms::RegionPlaceholder());
    for (const QComboBox* combo : {&province_, &city_, &district_}) {
        EXPECT_EQ(ItemsOf(*combo), (Items{{kPlaceholder, 0}}));
        EXPECT_EQ(combo->currentText(), kPlaceholder);
    }
}

TEST_F(RegionCombosTest, CascadeFollowsTheAddingRules)
{
    table_ = SmallRegionTable();
    FillAll();
    EXPECT_EQ(ItemsOf(province_), (Items{{kPlaceholder, 0}, {QStringLiteral("广东"), 44}}));

    // Index 1 is the only province after the placeholder, with data 44.
    province_.setCurrentIndex(1);
    desk::senders::FillCityCombos(table_, std::nullopt, province_, city_, district_, desk::forms::RegionPlaceholder(),
                                  desk::forms::RegionPlaceholder());
    EXPECT_EQ(ItemsOf(city_),
              (Items{{kPlaceholder, 0}, {QStringLiteral("广州"), 4401}, {QStringLiteral("深圳"), 4403}}));
    // Refilling the cities also resets the districts to the placeholder alone.
    EXPECT_EQ(ItemsOf(district_), (Items{{kPlaceholder, 0}}));

    city_.setCurrentIndex(1);
    desk::senders::FillDistrictCombo(table_, std::nullopt, city_, district_, desk::forms::RegionPlaceholder());
    EXPECT_EQ(ItemsOf(district_), (Items{{kPlaceholder, 0},
                                         {QStringLiteral("天河"), 440106},
                                         {QStringLiteral("越秀"), 440104},
                                         {QStringLiteral("天河"), 440106}}));
    // The district combo ends on the placeholder rather than on any added district.
    EXPECT_EQ(district_.currentText(), kPlaceholder);

    // An id passed in wins over the selected item.
    desk::senders::FillCityCombos(table_, 11, province_, city_, district_, std::nullopt, std::nullopt);
    EXPECT_EQ(ItemsOf(city_), (Items{{QStringLiteral("北京"), 1101}}));
}

// Choosing an item in one group's combo refills only that group's lower combos.
TEST(RegionComboHandlersTest, ChoosingAProvinceOrCityRefillsOnlyItsGroup)
{
    desk::app::MainWindow window;
    desk::state::DeskState& state = window.State();
    state.SetRegionTable(SmallRegionTable());
    // Finds the window's combos by object name: a fixed prefix, the group name, then a suffix for
    // province, city or district.
    const auto combo = [&window](const char* name) { return testing_support::NamedControl<QComboBox>(window, name); };
    for (const char* group : {"发件信息", "收件信息"}) {
        const std::string prefix = std::string("组合框_") + group + "_";
        desk::senders::FillRegionCombos(state.RegionTable(), *combo((prefix + "省").c_str()),
                                        *combo((prefix + "市").c_str()), *combo((prefix + "区").c_str()),
                                        desk::forms::RegionPlaceholder(), desk::forms::RegionPlaceholder(),
                                        desk::forms::RegionPlaceholder());
    }
    // Typed texts on both city combos show which group a handler refilled.
    combo("组合框_收件信息_市")->setEditText(QStringLiteral("recipient city"));
    combo("组合框_发件信息_市")->setEditText(QStringLiteral("sender city"));

    QComboBox* senderProvince = combo("组合框_发件信息_省");
    senderProvince->setCurrentIndex(1);
    // setCurrentIndex does not emit activated, so the signal is emitted here to reach the window's
    // handler.
    emit senderProvince->activated(1);
    // The placeholder plus the two cities of 44.
    EXPECT_EQ(combo("组合框_发件信息_市")->count(), 3);
    EXPECT_EQ(combo("组合框_发件信息_市")->currentText(), kPlaceholder);
    EXPECT_EQ(combo("组合框_收件信息_市")->count(), 1);
    // The recipient group was not refilled, so its typed text remains.
    EXPECT_EQ(combo("组合框_收件信息_市")->currentText(), QStringLiteral("recipient city"));

    QComboBox* senderCity = combo("组合框_发件信息_市");
    // Index 2 is city 4403, whose only district is 440305.
    senderCity->setCurrentIndex(2);
    emit senderCity->activated(2);
    EXPECT_EQ(ItemsOf(*combo("组合框_发件信息_区")), (Items{{kPlaceholder, 0}, {QStringLiteral("南山"), 440305}}));
    EXPECT_EQ(combo("组合框_收件信息_区")->count(), 1);

    QComboBox* recipientProvince = combo("组合框_收件信息_省");
    recipientProvince->setCurrentIndex(1);
    emit recipientProvince->activated(1);
    EXPECT_EQ(combo("组合框_收件信息_市")->count(), 3);
    // The sender's district combo keeps its two items after the recipient's province is chosen.
    EXPECT_EQ(combo("组合框_发件信息_区")->count(), 2);

    QComboBox* recipientCity = combo("组合框_收件信息_市");
    recipientCity->setCurrentIndex(1);
    emit recipientCity->activated(1);
    EXPECT_EQ(ItemsOf(*combo("组合框_收件信息_区")), (Items{{kPlaceholder, 0},
                                                            {QStringLiteral("天河"), 440106},
                                                            {QStringLiteral("越秀"), 440104},
                                                            {QStringLiteral("天河"), 440106}}));
    EXPECT_EQ(ItemsOf(*combo("组合框_发件信息_区")), (Items{{kPlaceholder, 0}, {QStringLiteral("南山"), 440305}}));
}

}  // namespace
