// The order page the browser side hands over: any bytes are parsed, and the text taken
// out of mark-up keeps none of the characters it removes. An order drawn from the input
// is written into a page of either layout (the receiver block in the page or ahead of
// it, the goods as item rows) and read back as the order it was made of.
#include "extractor/order_page.h"
#include "extractor/page_text.h"
#include "fuzz/drawn_texts.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/fuzz_targets.h"
#include "platform/gbk.h"

namespace fuzz {
namespace {

using common::orders::OrderRecord;

// No byte of the set outside double-byte characters (a byte from 0x80 starts one).
bool FreeOfAsciiChars(std::string_view text, std::string_view set)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (static_cast<unsigned char>(text[i]) >= 0x80) {
            ++i;
        } else if (set.find(text[i]) != std::string_view::npos) {
            return false;
        }
    }
    return true;
}

struct Goods {
    std::string title;
    std::string quantity;
};

struct DrawnPage {
    std::string page;  // GBK
    OrderRecord order;
};

// The page's own texts are written in UTF-8 here; the values drawn are GBK already.
std::string PageText(const char* utf8)
{
    return platform::Utf8ToGbk(utf8);
}

std::string TaobaoPage(const OrderRecord& o, const std::string& block, const std::vector<Goods>& goods)
{
    std::string page = "<html><span class=\"nickname\">" + o.hbuyer_nick + "</span>" +
                       PageText("<div class=\"bz\">备忘：") + o.hseller_memo + "</div><table>" +
                       PageText("<tr><th>买家留言：</th><td>") + o.hbuyer_message + "</td></tr>" +
                       PageText("<tr><th>运单号：</th><td>") + o.hexpno + "</td></tr>" +
                       PageText("<tr><th>收货地址：</th><td>") + block + "</td></tr></table><table>";
    for (const Goods& item : goods) {
        page += PageText("<tr class=\"order-item\"><td><img alt=\"查看宝贝详情\" src=\"i.jpg\"><a title=\"") +
                item.title + "\" href=\"#\">x</a></td><td class=\"num\">" + item.quantity + "</td></tr>";
    }
    return page + "</table></html>";
}

std::string TmallPage(const OrderRecord& o, const std::string& block, const std::vector<Goods>& goods)
{
    std::string page = PageText("<html><p>天猫热线: 400</p><dd class=\"short-dd-nick\">") + o.hbuyer_nick +
                       "</dd><dt class=\"trade-detail-addition\">" + PageText("备忘：") + o.hseller_memo +
                       "</dt><div class=\"message-detail\">" + o.hbuyer_message + "</div><span data-mail-no=\"" +
                       o.hexpno + "\">x</span><div class=\"address-detail\">" + block +
                       "</div><div class=\"bought-listform-maincontent\">";
    for (const Goods& item : goods) {
        page += PageText("<div class=\"header-item\"><a href=\"#\">查看宝贝详情</a><a class=\"item-meta\">") +
                item.title + "</a><span class=\"header-count\">" + item.quantity + "</span></div>";
    }
    return page + "</div><div class=\"header-content-logistics\"></div></html>";
}

DrawnPage DrawPage(Draw& draw)
{
    DrawnPage drawn;
    OrderRecord& o = drawn.order;
    const DrawnReceiver receiver = DrawReceiver(draw);
    o.hbname = receiver.address.name;
    o.hbmobile = receiver.address.mobile;
    o.hbphone = receiver.address.phone;
    o.hbstate = receiver.address.province;
    o.hbcity = receiver.address.city;
    o.hbdistrict = receiver.address.district;
    o.hbaddress = receiver.address.street;
    o.hbuyer_nick = DrawWords(draw);
    o.hseller_memo = DrawWords(draw);
    o.hbuyer_message = DrawWords(draw);
    o.hexpno = DrawWord(draw);
    std::vector<Goods> goods;
    for (std::size_t n = draw.Below(4); n > 0; --n) {
        Goods item;
        item.title = DrawWords(draw);
        item.quantity = draw.Pieces({"1", "2", "0"}, 3);
        // The goods line lists the page's items last first.
        o.hgoods = item.title + " # " + item.quantity + ";" + o.hgoods;
        goods.push_back(item);
    }
    const bool aheadOfPage = draw.Bool();
    const std::string pageBlock = aheadOfPage ? "" : receiver.block;
    drawn.page = draw.Bool() ? TmallPage(o, pageBlock, goods) : TaobaoPage(o, pageBlock, goods);
    if (aheadOfPage) {
        drawn.page = "<kestrel>" + receiver.block + "</kestrel>" + drawn.page;
    }
    return drawn;
}

// The first field in which the two differ; "" when none does.
std::string FirstDifference(const OrderRecord& a, const OrderRecord& b)
{
    const std::pair<const char*, std::string OrderRecord::*> fields[] = {
        {"hbname", &OrderRecord::hbname},
        {"hbuyer_nick", &OrderRecord::hbuyer_nick},
        {"hbmobile", &OrderRecord::hbmobile},
        {"hbphone", &OrderRecord::hbphone},
        {"hbstate", &OrderRecord::hbstate},
        {"hbcity", &OrderRecord::hbcity},
        {"hbdistrict", &OrderRecord::hbdistrict},
        {"hbaddress", &OrderRecord::hbaddress},
        {"hgoods", &OrderRecord::hgoods},
        {"hseller_memo", &OrderRecord::hseller_memo},
        {"hbuyer_message", &OrderRecord::hbuyer_message},
        {"hexpno", &OrderRecord::hexpno},
    };
    for (const auto& [name, field] : fields) {
        if (a.*field != b.*field) {
            return name;
        }
    }
    return a == b ? "" : "another field";
}

}  // namespace

int FuzzOrderPage(const std::uint8_t* data, std::size_t size)
{
    const std::string page(InputText(data, size));
    extractor::HasReceiverLabel(page);
    extractor::IsTmallPage(page);
    extractor::ParseOrderPage(page);
    const bool kept =
        Holds(FreeOfAsciiChars(extractor::HtmlToText(page, false), "\t<>'\"\\"), "page text without mark-up");
    const bool joined = Holds(FreeOfAsciiChars(extractor::HtmlToText(page, true), "\t<>'\"\\\r\n"),
                              "page text without mark-up and line breaks");

    Draw draw(page);
    const DrawnPage drawn = DrawPage(draw);
    const std::string difference = FirstDifference(extractor::ParseOrderPage(drawn.page), drawn.order);
    const bool read = Holds(difference.empty(), ("a drawn page reads as its order: " + difference).c_str());
    return kept && joined && read ? 0 : 1;
}

}  // namespace fuzz
