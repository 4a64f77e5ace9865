/*
 * Turns the GBK text of a Taobao or Tmall order page into one OrderRecord. ParseOrderPage picks
 * the parser by the Tmall hotline text. Each parser cuts out the nick, memo, buyer message,
 * waybill number, receiver block and goods line by text markers, and ParseAddressBlock splits the
 * receiver block into name, phone and address parts. The markers are GBK strings built once as
 * function statics.
 */
#include "extractor/order_page.h"

#include "common/text.h"
#include "extractor/page_text.h"
#include "extractor/receiver_address.h"
#include "platform/gbk.h"

#include <algorithm>
#include <vector>

namespace extractor {

namespace {

// Markers are written with "#" standing for the page's double quote; they are matched
// against the page as it is, so a "#" in the page's own text neither matches a marker
// nor ends a value.
std::string Marker(const char* utf8)
{
    // Converted to GBK first, since the page text it is matched against is GBK.
    std::string marker = platform::Utf8ToGbk(utf8);
    std::replace(marker.begin(), marker.end(), '#', '"');
    return marker;
}

// A value cut from the page, with its double quotes written as "#".
std::string Value(std::string cut)
{
    std::replace(cut.begin(), cut.end(), '"', '#');
    return cut;
}

std::string Between(const std::string& text, const std::string& left, const std::string& right, int start = 1,
                    bool strip = false)
{
    // start is the 1-based position where the search begins; the other flags are passed as they
    // stand.
    return Value(common::TextBetween(text, left, right, start, nullptr, false, false, strip));
}

std::string Anchored(const std::string& text, const std::string& first, const std::string& second,
                     const std::string& right, bool strip)
{
    return Value(TextBetweenAnchored(text, first, second, right, 1, nullptr, false, false, strip));
}

std::string Stripped(const std::string& text, const std::string& left, const std::string& right, int start = 1)
{
    return Between(text, left, right, start, true);
}

// The seller memo without its first "备忘：" label, cleaned of mark-up.
std::string MemoText(const std::string& cut)
{
    static const std::string label = platform::Utf8ToGbk("备忘：");
    return HtmlToText(common::TextReplace(cut, label, "", 1), true);
}

// The goods line: one entry "title # quantity;" per item, listed in the reverse of the
// items' order on the page. Entries are gathered in page order and joined once, so a
// page of many items takes time in step with its length.
class GoodsLine {
public:
    void Add(const std::string& title, const std::string& quantity)
    {
        // Example: items A (quantity 1) then B (quantity 2) give "B # 2;A # 1;".
        entries_.push_back(title + " # " + quantity + ";");
        length_ += entries_.back().size();
    }

    std::string Text() const
    {
        std::string line;
        // Reserving the summed length lets the join append every entry without reallocating.
        line.reserve(length_);
        for (auto entry = entries_.rbegin(); entry != entries_.rend(); ++entry) {
            line += *entry;
        }
        return line;
    }

private:
    std::vector<std::string> entries_;
    size_t length_ = 0;
};

struct PageFields {
    std::string nick;
    std::string memo;
    std::string message;
    std::string waybill;
    std::string receiverBlock;
    std::string goods;
};

std::string KestrelBlock(const std::string& text)
{
    return Stripped(text, "<kestrel>", "</kestrel>");
}

PageFields ParseTaobao(const std::string& text)
{
    static const std::string nickMarker = Marker("class=#nickname#>");
    static const std::string memoMarker = Marker("class=#bz#>");
    static const std::string messageMarker = Marker("买家留言：</th>");
    static const std::string waybillAnchor = Marker("运单号：");
    static const std::string receiverAnchor = Marker("收货地址：");
    static const std::string itemRow = Marker("<tr class=#order-item#>");
    static const std::string itemImage = Marker("<img alt=#查看宝贝详情");
    static const std::string titleMarker = Marker("title=#");
    static const std::string quote = Marker("#");
    static const std::string numMarker = Marker("class=#num#>");

    PageFields fields;
    fields.nick = Stripped(text, nickMarker, "<");
    fields.memo = MemoText(Between(text, memoMarker, "</div>"));
    fields.message = HtmlToText(Between(text, messageMarker, "</td>"), true);
    fields.waybill = Anchored(text, waybillAnchor, "<td>", "<", true);
    // The <kestrel> block, when present, takes precedence over the address cell.
    fields.receiverBlock = KestrelBlock(text);
    if (fields.receiverBlock.empty()) {
        fields.receiverBlock = Anchored(text, receiverAnchor, "<td>", "<", true);
    }
    GoodsLine goods;
    // Text before the first item row, and every piece without the detail image, is skipped by the
    // image test.
    for (const std::string& piece : common::TextSplit(text, itemRow)) {
        const int image = common::TextFind(piece, itemImage, 1, true);
        if (image < 1) {
            continue;
        }
        // The title search starts at the image's position, so the title attribute from the image
        // onward is taken, not an earlier one in the row.
        const std::string title = Stripped(piece, titleMarker, quote, image);
        // The quantity is the first num cell in the piece, searched from the piece's start.
        goods.Add(title, Stripped(piece, numMarker, "<"));
    }
    fields.goods = goods.Text();
    return fields;
}

PageFields ParseTmall(const std::string& text)
{
    static const std::string nickAnchor = Marker("class=#short-dd-nick#");
    static const std::string memoMarker = Marker("class=#trade-detail-addition#");
    static const std::string waybillMarker = Marker("data-mail-no=#");
    static const std::string quote = Marker("#");
    static const std::string goodsBegin = Marker("class=#bought-listform-maincontent#");
    static const std::string goodsEnd = Marker("class=#header-content-logistics#");
    static const std::string itemHeader = Marker("class=#header-item#>");
    static const std::string itemLink = Marker("查看宝贝详情");
    static const std::string titleMarker = Marker("class=#item-meta#>");
    static const std::string countAnchor = Marker("class=#header-count");

    PageFields fields;
    fields.nick = Anchored(text, nickAnchor, ">", "<", true);
    fields.memo = MemoText(Between(text, memoMarker, "</dt>"));
    fields.message = HtmlToText(Anchored(text, "message-detail", ">", "</div>", false), true);
    fields.waybill = Stripped(text, waybillMarker, quote);
    fields.receiverBlock = KestrelBlock(text);
    if (fields.receiverBlock.empty()) {
        fields.receiverBlock = Anchored(text, "address-detail", ">", "<", true);
    }
    // Goods are looked for only between the list's main content and the logistics header, so item
    // headers elsewhere on the page are not counted.
    const std::string section = common::TextBetween(text, goodsBegin, goodsEnd);
    GoodsLine goods;
    for (const std::string& piece : common::TextSplit(section, itemHeader)) {
        const int link = common::TextFind(piece, itemLink, 1, true);
        if (link < 1) {
            continue;
        }
        // The title search starts at the detail link, and mark-up inside the title text is
        // converted by HtmlToText.
        const std::string title = HtmlToText(Between(piece, titleMarker, "</a>", link), true);
        goods.Add(title, Anchored(piece, countAnchor, ">", "<", true));
    }
    fields.goods = goods.Text();
    return fields;
}

}  // namespace

bool HasReceiverLabel(const std::string& pageText)
{
    static const std::string label = platform::Utf8ToGbk("收货地址：");
    // ExtractOrder parses nothing for text without this label, so unrelated clipboard text stores
    // no row.
    return common::TextFind(pageText, label) > 0;
}

bool IsTmallPage(const std::string& pageText)
{
    static const std::string hotline = platform::Utf8ToGbk("天猫热线:");
    // Any page without the hotline text is parsed as a Taobao page.
    return common::TextFind(pageText, hotline) > 0;
}

common::orders::OrderRecord ParseOrderPage(const std::string& pageText)
{
    const PageFields fields = IsTmallPage(pageText) ? ParseTmall(pageText) : ParseTaobao(pageText);
    ReceiverAddress address;
    ParseAddressBlock(fields.receiverBlock, address);

    // Fields not assigned below keep the values from OrderRecord's default construction.
    common::orders::OrderRecord record;
    record.hbname = address.name;
    record.hbuyer_nick = fields.nick;
    record.hbmobile = address.mobile;
    record.hbphone = address.phone;
    record.hbstate = address.province;
    record.hbcity = address.city;
    record.hbdistrict = address.district;
    record.hbaddress = address.street;
    record.hgoods = fields.goods;
    record.hseller_memo = fields.memo;
    record.hbuyer_message = fields.message;
    record.hexpno = fields.waybill;
    return record;
}

}  // namespace extractor
