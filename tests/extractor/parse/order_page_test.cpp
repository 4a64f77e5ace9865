// Reading whole order pages of both layouts into order rows.
#include "extractor/order_page.h"
#include "platform/gbk.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

std::string ReadFixture(const std::string& name)
{
    const char* source = std::getenv("ORDWELL_SOURCE_DIR");
    std::ifstream in(std::string(source != nullptr ? source : ".") + "/tests/extractor/parse/fixtures/" + name,
                     std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::string G(const char* utf8)
{
    return platform::Utf8ToGbk(utf8);
}

// The texts of a row, UTF-8; the numbers are always those of an extracted order.
struct ExpectedRow {
    const char* fixture;
    bool tmall;
    const char* hbname;
    const char* hbuyer_nick;
    const char* hbmobile;
    const char* hbphone;
    const char* hbstate;
    const char* hbcity;
    const char* hbdistrict;
    const char* hbaddress;
    const char* hgoods;
    const char* hseller_memo;
    const char* hbuyer_message;
    const char* hexpno;
};

common::orders::OrderRecord RecordOf(const ExpectedRow& row)
{
    common::orders::OrderRecord r;
    r.hbname = G(row.hbname);
    r.hbuyer_nick = G(row.hbuyer_nick);
    r.hbmobile = G(row.hbmobile);
    r.hbphone = G(row.hbphone);
    r.hbstate = G(row.hbstate);
    r.hbcity = G(row.hbcity);
    r.hbdistrict = G(row.hbdistrict);
    r.hbaddress = G(row.hbaddress);
    r.hgoods = G(row.hgoods);
    r.hseller_memo = G(row.hseller_memo);
    r.hbuyer_message = G(row.hbuyer_message);
    r.hexpno = G(row.hexpno);
    return r;
}

const ExpectedRow kRows[] = {
    // Receiver from the page's own cell; items in reverse page order; a row without
    // the item image adds nothing; &nbsp; goes without a blank, &amp; stays.
    {"taobao_two_items.htm", false, "李丽", "tb_lily88", "13912345678", "0571-86001234", "浙江省", "杭州市", "西湖区",
     "文三路 90号 东部软件园", "帆布袋 # 2;纯棉T恤 白色 L # 1;", "送赠品", "请周末送货 &amp; 打电话", "3101234567890"},
    // CR LF page with an address block, which wins over the page's cell; a phone in
    // brackets is not a phone and stays in the address; no postcode keeps the address;
    // an item without quantity.
    {"taobao_address_block.htm", false, "阿依古丽", "ayi_gul", "+86-139-9000-1234", "",
     "(0991)5551234，新疆维吾尔自治区", "乌鲁木齐市", "天山区", "解放南路 88号", "葡萄干 500g # ;", "", "",
     "YT0001112223"},
    // Apostrophes kept; a quote of the page is kept as "#"; a "#" in a title does not
    // end it.
    {"taobao_quotes_and_hash.htm", false, "O'Neil 陈", "O'Neil_shop", "13700000000", "", "北京市", "北京市", "朝阳区",
     "建国路 #国贸# 1号", "口红 #01 正红 5&quot;装 # 1;", "客户说#加急#", "", ""},
    // Address block behind its label, no phone, a comma inside the address; a tag in
    // a title; a message across a line break.
    {"tmall_address_block.htm", true, "王强", "王**", "86-13600001111", "", "广东省", "深圳市", "南山区",
     "科技园，南区 8栋 301", "杯套蓝 # 3;保温杯 500ml # 1;", "已核对地址", "周一到周五白天不在家", "SF1234567890"},
    // Receiver from the address cell, a municipality without postcode; an item
    // without count; the waybill stripped of blanks.
    {"tmall_address_cell.htm", true, "周九", "sh_zhou9", "13800000000", "021-12345678", "上海", "上海市", "徐汇区",
     "漕溪北路 1号", "纸巾 3层 10包 # ;", "发顺丰", "", "7700112233"},
    // No address block or cell of the layout, no end marker of the goods section.
    {"tmall_no_address.htm", true, "", "王**", "", "", "", "", "", "", "", "", "周末可送", ""},
    // The user's selected text: the label is there, nothing else is found.
    {"selected_text.txt", false, "", "", "", "", "", "", "", "", "", "", "", ""},
};

}  // namespace

void PrintTo(const common::orders::OrderRecord& r, std::ostream* out)
{
    for (const std::string* field :
         {&r.hbname, &r.hbuyer_nick, &r.hbcom, &r.hbmobile, &r.hbphone, &r.hbzip, &r.hbstate, &r.hbcity, &r.hbdistrict,
          &r.hbaddress, &r.hgoods, &r.hnote1, &r.hkey, &r.hpno, &r.hseller_memo, &r.hbuyer_message, &r.hexpno}) {
        *out << "[" << platform::GbkToUtf8(*field) << "]";
    }
    *out << " hpnum=" << r.hpnum << " hprinted=" << r.hprinted;
}

TEST(OrderPage, GivesEveryFieldOfTheRowOfEachPage)
{
    for (const ExpectedRow& row : kRows) {
        SCOPED_TRACE(row.fixture);
        const std::string page = ReadFixture(row.fixture);
        ASSERT_FALSE(page.empty());
        EXPECT_TRUE(extractor::HasReceiverLabel(page));
        EXPECT_EQ(extractor::IsTmallPage(page), row.tmall);

        const common::orders::OrderRecord record = extractor::ParseOrderPage(page);
        EXPECT_EQ(record, RecordOf(row));
        EXPECT_EQ(record.hpnum, 1);
        EXPECT_EQ(record.hkey, "1");
        EXPECT_EQ(record.hprinted, 0);
        EXPECT_EQ(record.hbcom + record.hbzip + record.hnote1 + record.hpno, "");
    }
}

TEST(OrderPage, LayoutNeedsTheHotlineWithAnAsciiColon)
{
    EXPECT_FALSE(extractor::IsTmallPage(G("天猫热线：400")));
    EXPECT_FALSE(extractor::HasReceiverLabel(G("<div class=\"nickname\">x</div>收货地址:")));
}

// A page of many items, of either layout: every item reaches the goods line, the
// last on the page first.
TEST(OrderPage, GoodsLineHoldsEveryItemOfALongPageLastFirst)
{
    constexpr int kItems = 3000;
    for (const bool tmall : {false, true}) {
        SCOPED_TRACE(tmall ? "tmall" : "taobao");
        std::string page =
            tmall ? "天猫热线:400 收货地址：<div class=\"bought-listform-maincontent\">" : "收货地址：<table>";
        std::string expected;
        for (int i = 0; i < kItems; ++i) {
            const std::string title = "保温杯 款" + std::to_string(i);
            const std::string count = std::to_string(i % 5 + 1);
            page += tmall ? "<div class=\"header-item\"><a title=\"查看宝贝详情\"></a><div class=\"item-meta\"><a>" +
                                title + "</a></div><div class=\"header-count\">" + count + "</div></div>"
                          : "<tr class=\"order-item\"><td><img alt=\"查看宝贝详情\"><a title=\"" + title +
                                "\"></a></td><td class=\"num\">" + count + "</td></tr>";
            expected.insert(0, title + " # " + count + ";");
        }
        page += tmall ? "</div><div class=\"header-content-logistics\"></div>" : "</table>";
        EXPECT_EQ(extractor::ParseOrderPage(G(page.c_str())).hgoods, G(expected.c_str()));
    }
}
