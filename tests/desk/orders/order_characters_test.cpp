// Texts of every kind shown in the edit boxes and saved back into data\rebptmp.db.
#include "tests/desk/orders/desk_fixture.h"
#include "tests/support/round_trip_texts.h"

namespace {

constexpr int kNameColumn = 3;
// An SQL expression rather than a single column: Column puts it in place of a column name, so one
// returned string joins the thirteen text columns the save writes, with '|' between them. One
// comparison then covers every box.
constexpr const char* kSavedColumns =
    "hbname||'|'||hbzip||'|'||hbcom||'|'||hbuyer_nick||'|'||hbmobile||'|'||hbphone||'|'||hbstate||'|'||hbcity||'|'||"
    "hbdistrict||'|'||hbaddress||'|'||hgoods||'|'||hnote1||'|'||hpno";

TEST_F(DeskTest, SavingAClickedOrderUnchangedKeepsEveryCharacter)
{
    InsertOrders(testing_support::kRoundTripTexts);
    // Every saved column gets the row's name text, so each kind of text is tried in every box and
    // not only in the name box.
    Sql("UPDATE bpt SET hbzip=hbname, hbcom=hbname, hbuyer_nick=hbname, hbmobile=hbname, hbphone=hbname, "
        "hbstate=hbname, hbcity=hbname, hbdistrict=hbname, hgoods=hbname, hnote1=hbname, hpno=hbname");
    StartDesk();
    const std::vector<int> ids = ListedIds();
    ASSERT_EQ(ids.size(), testing_support::kRoundTripTexts.size());
    for (size_t row = 0; row < ids.size(); ++row) {
        // Taken before the click, so that a save which alters any character in any of the columns
        // makes the comparison after it fail.
        const std::string before = Column(ids[row], kSavedColumns);
        ClickCell(static_cast<int>(row), kNameColumn);
        EXPECT_EQ(Text("编辑框_收件信息_收件人姓名"), Column(ids[row], "hbname"));
        EXPECT_EQ(Text("编辑框_收件信息_订单详情"), Column(ids[row], "hgoods"));
        Click("按钮_保存修改");
        EXPECT_EQ(Column(ids[row], kSavedColumns), before);
    }
}

}  // namespace
