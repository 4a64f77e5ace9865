/*
 * Gives each [bpt] column except hid one OrderColumn that pairs its name with the OrderRecord
 * member holding it, and builds from these shared constants the column lists that statements and
 * readers walk in order. A column's place in a list fixes where it appears in an INSERT, an UPDATE
 * or a read, and which value is bound to it. SetOrderText writes a text into whichever kind of
 * member the column holds. Each list is a function-local static built on its first call and then
 * returned by reference.
 */
#include "common/orders/order_columns.h"

#include "common/text.h"

namespace common::orders {

namespace {

const OrderColumn kName{"hbname", &OrderRecord::hbname};
const OrderColumn kBuyerNick{"hbuyer_nick", &OrderRecord::hbuyer_nick};
const OrderColumn kCompany{"hbcom", &OrderRecord::hbcom};
const OrderColumn kMobile{"hbmobile", &OrderRecord::hbmobile};
const OrderColumn kPhone{"hbphone", &OrderRecord::hbphone};
const OrderColumn kZip{"hbzip", &OrderRecord::hbzip};
const OrderColumn kState{"hbstate", &OrderRecord::hbstate};
const OrderColumn kCity{"hbcity", &OrderRecord::hbcity};
const OrderColumn kDistrict{"hbdistrict", &OrderRecord::hbdistrict};
const OrderColumn kAddress{"hbaddress", &OrderRecord::hbaddress};
const OrderColumn kGoods{"hgoods", &OrderRecord::hgoods};
const OrderColumn kNote{"hnote1", &OrderRecord::hnote1};
// hpnum and hprinted are int members, so their columns hold the int alternative, and SetOrderText
// converts text into them.
const OrderColumn kCopies{"hpnum", &OrderRecord::hpnum};
const OrderColumn kKey{"hkey", &OrderRecord::hkey};
const OrderColumn kPrinted{"hprinted", &OrderRecord::hprinted};
const OrderColumn kPrintNumber{"hpno", &OrderRecord::hpno};
const OrderColumn kSellerMemo{"hseller_memo", &OrderRecord::hseller_memo};
const OrderColumn kBuyerMessage{"hbuyer_message", &OrderRecord::hbuyer_message};
const OrderColumn kWaybillNumber{"hexpno", &OrderRecord::hexpno};

}  // namespace

void SetOrderText(OrderRecord& record, const OrderColumn& column, std::string text)
{
    // The variant has only these two alternatives, so when this is not a string member the
    // std::get in the else branch cannot throw.
    if (const auto* textMember = std::get_if<std::string OrderRecord::*>(&column.member)) {
        record.** textMember = std::move(text);
    } else {
        // Per the header's rule, the text's leading integer is taken, so a text such as "3" stored
        // for hpnum sets the member to 3.
        record.*std::get<int OrderRecord::*>(column.member) = TextToInteger(text);
    }
}

const OrderColumns& ExtractedOrderColumns()
{
    // All 19 constants, i.e. every column but hid.
    static const OrderColumns columns{
        kName,    kBuyerNick,   kCompany,    kMobile,       kPhone,         kZip,    kState,
        kCity,    kDistrict,    kAddress,    kGoods,        kNote,          kCopies, kKey,
        kPrinted, kPrintNumber, kSellerMemo, kBuyerMessage, kWaybillNumber,
    };
    return columns;
}

const OrderColumns& EnteredOrderColumns()
{
    // Fourteen columns; hkey, hprinted, hseller_memo, hbuyer_message and hexpno are absent. An
    // insert through this list does not write them, and an update leaves them as stored.
    static const OrderColumns columns{
        kName, kZip,      kCompany, kBuyerNick, kMobile, kPhone, kState,
        kCity, kDistrict, kAddress, kCopies,    kGoods,  kNote,  kPrintNumber,
    };
    return columns;
}

const OrderColumns& ImportedOrderColumns()
{
    // Sixteen columns; leaves out hseller_memo, hbuyer_message and hexpno.
    static const OrderColumns columns{
        kName,     kBuyerNick, kCompany, kMobile, kPhone,  kZip, kState,   kCity,
        kDistrict, kAddress,   kGoods,   kNote,   kCopies, kKey, kPrinted, kPrintNumber,
    };
    return columns;
}

const OrderColumns& PrintedOrderColumns()
{
    // Sixteen columns; leaves out hkey, hprinted and hexpno.
    static const OrderColumns columns{
        kName,     kBuyerNick, kCompany, kMobile, kPhone,  kZip,        kState,        kCity,
        kDistrict, kAddress,   kGoods,   kNote,   kCopies, kSellerMemo, kBuyerMessage, kPrintNumber,
    };
    return columns;
}

}  // namespace common::orders
