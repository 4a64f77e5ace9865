/*
 * Turns the sender boxes and one order into the values a waybill template shows, and writes them
 * into the template's controls. SenderWaybillValues reads the sender boxes and the route-mark
 * options once; PrintWaybillValues lays one order's texts over a copy of them. LoadWaybillTemplate
 * clears the report, loads the file, and records its memo and barcode control names and the origin
 * of the control named initialize. FillWaybillFields strips any _mo_N ending from each recorded
 * name and looks it up in three tables: barcode inputs, plain inputs and computed values; the
 * computed ones also get the moment and the field's current text. CapitalNumerals writes amounts
 * in capital Chinese numerals.
 */
#include "desk/printing/waybill_filling.h"

#include "common/text.h"
#include "desk/forms/desk_window.h"
#include "desk/printing/route_marks.h"
#include "platform/gbk.h"
#include "report/report.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <optional>
#include <unordered_map>
#include <utility>

namespace desk::printing {

void ResetTemplateOrigin(TemplateOriginRecord& origin)
{
    origin.Left = 0.0;
    origin.Top = 0.0;
}

void ResetTemplatePaper(TemplatePaperRecord& paper)
{
    paper.Width = 0.0;
    paper.Length = 0.0;
}

namespace {

std::string Gbk(const char* utf8)
{
    return platform::Utf8ToGbk(utf8);
}

// The sender boxes and the route-mark options, which a printed and a previewed
// waybill read alike.
void ReadSenderValues(desk::forms::DeskWindow& window, WaybillValues& values)
{
    const forms::SenderAddress sender = window.Sender().Read();
    // Rereads the settings file, so a changed route-mark option shows on the next batch or
    // preview.
    values.RouteMarks = ReadRouteMarkOptions();
    values.SenderName = sender.name;
    values.SenderMobile = sender.mobile;
    values.SenderPhone = sender.phone;
    values.SenderZip = sender.zip;
    values.SenderProvince = sender.province;
    values.SenderCity = sender.city;
    values.SenderDistrict = sender.district;
    values.SenderStreet = sender.street;
    values.SellerId = sender.sellerId;
    values.ShopName = sender.shopName;
    values.ShopAddress = sender.shopAddress;
    values.SenderCompany = sender.company;
}

// "Y年M月D日", then the time down to its last part that is not 0.
std::string DateTimeText(const WaybillMoment& m)
{
    char text[160];
    // Example: at 14:00:05 every part prints, as 14时0分5秒; at 14:30:00 the text ends in 30分; at
    // midnight only the date is shown.
    if (m.Second != 0) {
        std::snprintf(text, sizeof text, "%d年%d月%d日%d时%d分%d秒", m.Year, m.Month, m.Day, m.Hour, m.Minute,
                      m.Second);
    } else if (m.Minute != 0) {
        std::snprintf(text, sizeof text, "%d年%d月%d日%d时%d分", m.Year, m.Month, m.Day, m.Hour, m.Minute);
    } else if (m.Hour != 0) {
        std::snprintf(text, sizeof text, "%d年%d月%d日%d时", m.Year, m.Month, m.Day, m.Hour);
    } else {
        std::snprintf(text, sizeof text, "%d年%d月%d日", m.Year, m.Month, m.Day);
    }
    // The format strings are UTF-8, and the whole formatted text is converted to GBK once.
    return Gbk(text);
}

std::string JoinedAddress(const std::string& province, const std::string& city, const std::string& district,
                          const std::string& street)
{
    // Empty parts still leave their blanks, so an address without a district holds two blanks in a
    // row.
    return province + " " + city + " " + district + " " + street;
}

// The copy mark of a multi-part form: replaced only while it shows one of the marks
// (or the field's own name), so other designed texts stay.
std::optional<std::string> SheetMark(const std::string& selector, const std::string& current)
{
    static const std::vector<std::string> marks = {Gbk("第①联"), Gbk("第②联"), Gbk("第③联"), Gbk("第④联")};
    static const std::string fieldName = Gbk("面单联号");
    if (current != fieldName && std::find(marks.begin(), marks.end(), current) == marks.end()) {
        return std::nullopt;
    }
    // Any selector other than "2", "3" or "4" picks 第①联; PrintWaybillValues, which the preview
    // also uses, sets "1".
    const int index = selector == "2" ? 1 : selector == "3" ? 2 : selector == "4" ? 3 : 0;
    return marks[index];
}

// A table keyed by GBK names, built once from UTF-8 rows.
template <typename Value, std::size_t N>
std::unordered_map<std::string, Value> GbkTable(const std::pair<const char*, Value> (&rows)[N])
{
    std::unordered_map<std::string, Value> table;
    for (const auto& [name, value] : rows) {
        // emplace keeps the first row when two rows share a name.
        table.emplace(Gbk(name), value);
    }
    return table;
}

using Input = std::string WaybillValues::*;

// Fields and barcodes that show one input as it is.
const std::unordered_map<std::string, Input>& InputFields()
{
    static const std::pair<const char*, Input> rows[] = {
        {"发件人姓名", &WaybillValues::SenderName},
        {"发件人手机", &WaybillValues::SenderMobile},
        {"发件人座机", &WaybillValues::SenderPhone},
        {"发件人邮编", &WaybillValues::SenderZip},
        {"发件人地址省", &WaybillValues::SenderProvince},
        {"发件人地址市", &WaybillValues::SenderCity},
        {"发件人地址区", &WaybillValues::SenderDistrict},
        {"发件人地址街道", &WaybillValues::SenderStreet},
        {"卖家网店名称", &WaybillValues::ShopName},
        {"卖家网店地址", &WaybillValues::ShopAddress},
        {"卖家备注", &WaybillValues::SellerMemo},
        {"收件人姓名", &WaybillValues::RecipientName},
        {"收件人手机", &WaybillValues::RecipientMobile},
        {"收件人座机", &WaybillValues::RecipientPhone},
        {"收件人邮编", &WaybillValues::RecipientZip},
        {"收件人地址省", &WaybillValues::RecipientProvince},
        {"收件人地址市", &WaybillValues::RecipientCity},
        {"收件人地址区", &WaybillValues::RecipientDistrict},
        {"收件人地址街道", &WaybillValues::RecipientStreet},
        {"买家会员名", &WaybillValues::BuyerNick},
        {"买家备注", &WaybillValues::BuyerMessage},
        {"打印编号", &WaybillValues::PrintNumber},
        {"订单号", &WaybillValues::OrderNumber},
        {"订单标题", &WaybillValues::OrderTitle},
        {"订单物品", &WaybillValues::Goods},
        {"订单件数", &WaybillValues::PieceCount},
        {"订单笔数", &WaybillValues::LineCount},
        {"订单总金额", &WaybillValues::TotalAmount},
        {"订单总运费", &WaybillValues::TotalFreight},
        {"自定义备注", &WaybillValues::CustomNote},
        {"卖家会员名", &WaybillValues::SellerId},
        {"订单物品重量", &WaybillValues::GoodsWeight},
        {"发件人公司", &WaybillValues::SenderCompany},
        {"收件人公司", &WaybillValues::RecipientCompany},
        {"快递单号", &WaybillValues::WaybillNumber},
    };
    // The map is built on the first call and kept for every later call.
    static const auto table = GbkTable(rows);
    return table;
}

const std::unordered_map<std::string, Input>& InputBarcodes()
{
    // Both member-name barcodes, the plain one and the 二维码 one, carry BuyerNick.
    static const std::pair<const char*, Input> rows[] = {
        {"打印编号条码", &WaybillValues::PrintNumber},     {"会员名条码", &WaybillValues::BuyerNick},
        {"会员名条码(二维码)", &WaybillValues::BuyerNick}, {"订单号条码", &WaybillValues::OrderNumber},
        {"快递单号条码", &WaybillValues::WaybillNumber},
    };
    static const auto table = GbkTable(rows);
    return table;
}

// Fields whose value is made from the inputs, the moment or the parameter's current
// text; nothing leaves the parameter as it is.
using ComputedValue = std::optional<std::string> (*)(const WaybillValues&, const WaybillMoment&,
                                                     const std::string& current);

std::string RecipientRouteMark(const WaybillValues& v)
{
    return RouteMark(v.RouteMarks, v.RecipientProvince, v.RecipientCity, v.RecipientDistrict);
}

const std::unordered_map<std::string, ComputedValue>& ComputedFields()
{
    using V = const WaybillValues&;
    using M = const WaybillMoment&;
    using C = const std::string&;
    using R = std::optional<std::string>;
    // Every row except 面单联号 always gives a value; 大头笔 shows RouteMarkOverride when it is not
    // empty, and otherwise the same mark as 目的站.
    static const std::pair<const char*, ComputedValue> rows[] = {
        {"发件人详细地址",
         [](V v, M, C) -> R {
             return JoinedAddress(v.SenderProvince, v.SenderCity, v.SenderDistrict, v.SenderStreet);
         }},
        {"收件人详细地址",
         [](V v, M, C) -> R {
             return JoinedAddress(v.RecipientProvince, v.RecipientCity, v.RecipientDistrict, v.RecipientStreet);
         }},
        {"打钩", [](V, M, C) -> R { return Gbk("√"); }},
        {"年", [](V, M m, C) -> R { return std::to_string(m.Year); }},
        {"月", [](V, M m, C) -> R { return std::to_string(m.Month); }},
        {"日", [](V, M m, C) -> R { return std::to_string(m.Day); }},
        {"面单联号", [](V v, M, C current) { return SheetMark(v.SheetSelector, current); }},
        {"时", [](V, M m, C) -> R { return std::to_string(m.Hour); }},
        {"分", [](V, M m, C) -> R { return std::to_string(m.Minute); }},
        {"时间", [](V, M m, C) -> R { return DateTimeText(m); }},
        {"始发站",
         [](V v, M, C) -> R { return RouteMark(v.RouteMarks, v.SenderProvince, v.SenderCity, v.SenderDistrict); }},
        {"目的站", [](V v, M, C) -> R { return RecipientRouteMark(v); }},
        {"大写总金额", [](V v, M, C) -> R { return CapitalNumerals(v.TotalAmount); }},
        {"大写总运费", [](V v, M, C) -> R { return CapitalNumerals(v.TotalFreight); }},
        {"大头笔",
         [](V v, M, C) -> R { return v.RouteMarkOverride.empty() ? RecipientRouteMark(v) : v.RouteMarkOverride; }},
    };
    static const auto table = GbkTable(rows);
    return table;
}

std::string BaseName(const std::string& name)
{
    std::string base;
    int variant = 0;
    // Example: 收件人姓名_mo_2 has the base 收件人姓名, so every numbered copy of a field gets the same
    // value; a name without a valid marker is its own base.
    SplitVariantName(name, base, variant);
    return base;
}

// Capital digits and the place units inside a group of four digits.
const char* const kCapitalDigits[] = {"零", "壹", "贰", "叁", "肆", "伍", "陆", "柒", "捌", "玖"};
const char* const kGroupUnits[] = {"", "拾", "佰", "仟"};

// One group of up to four digits (not all zero), without its group unit; zeros inside
// read as one 零, trailing zeros as nothing.
std::string GroupNumerals(const std::string& digits)
{
    std::string text;
    bool pendingZero = false;
    const std::size_t count = digits.size();
    // Example: 1005 gives 壹仟零伍, because the zeros between two digits become one pending 零; 1200
    // gives 壹仟贰佰; 0105 gives 壹佰零伍, because a zero before any digit leaves pendingZero false and
    // the caller adds that 零 itself.
    for (std::size_t i = 0; i < count; ++i) {
        const int digit = digits[i] - '0';
        if (digit == 0) {
            pendingZero = !text.empty();
            continue;
        }
        if (pendingZero) {
            text += kCapitalDigits[0];
            pendingZero = false;
        }
        text += kCapitalDigits[digit];
        // The unit follows the digit's place from the right, so the first of four digits takes 仟.
        text += kGroupUnits[count - 1 - i];
    }
    return text;
}

// The unit of the n-th group of four digits from the right: 万 for odd groups, one 亿
// for every two groups.
std::string GroupUnit(std::size_t group)
{
    // Example: counting from 0 at the right, group 1 is 万, 2 is 亿, 3 is 万亿 and 4 is 亿亿.
    std::string unit = group % 2 == 1 ? "万" : "";
    for (std::size_t i = 0; i < group / 2; ++i) {
        unit += "亿";
    }
    return unit;
}

}  // namespace

WaybillValues SenderWaybillValues(desk::forms::DeskWindow& window)
{
    WaybillValues values;
    ReadSenderValues(window, values);
    return values;
}

WaybillValues PrintWaybillValues(const WaybillValues& sender, const common::orders::OrderRecord& order)
{
    // Fields that neither this nor ReadSenderValues sets, such as OrderNumber or TotalAmount, keep
    // whatever sender holds.
    WaybillValues values = sender;
    values.SellerMemo = order.hseller_memo;
    values.RecipientName = order.hbname;
    values.RecipientMobile = order.hbmobile;
    values.RecipientZip = order.hbzip;
    values.BuyerNick = order.hbuyer_nick;
    values.PrintNumber = order.hpno;
    values.Goods = order.hgoods;
    values.CustomNote = order.hnote1;
    values.BuyerMessage = order.hbuyer_message;
    values.RecipientPhone = order.hbphone;
    values.RecipientProvince = order.hbstate;
    values.RecipientCity = order.hbcity;
    values.RecipientDistrict = order.hbdistrict;
    values.RecipientStreet = order.hbaddress;
    values.RecipientCompany = order.hbcom;
    // Printed waybills always carry the first copy mark; see SheetMark.
    values.SheetSelector = "1";
    return values;
}

WaybillValues PreviewWaybillValues(desk::forms::DeskWindow& window)
{
    WaybillValues sender;
    ReadSenderValues(window, sender);
    std::string copies;
    // copies receives Read's out value and is not used here.
    return PrintWaybillValues(sender, window.Order().Read(copies));
}

WaybillMoment CurrentWaybillMoment()
{
    // Taken for every waybill of a batch: the C library's local time is the cheap way.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_year counts from 1900 and tm_mon from 0.
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
            local.tm_hour,        local.tm_min,     std::min(local.tm_sec, 59)};  // a leap second reads as the last one
}

bool LoadWaybillTemplate(LoadedTemplate& loaded, report::Report* report, const std::string& path)
{
    bool whole = false;
    if (report != nullptr) {
        report->Clear();
        whole = report->LoadFromFile(path);
    }
    // Reset on every call, even with a null report or a failed load, so loaded never keeps the
    // previous template's origin, paper or names; with a null report they stay zero and empty.
    ResetTemplateOrigin(loaded.TemplateOrigin);
    ResetTemplatePaper(loaded.TemplatePaper);
    loaded.WaybillFieldNames.clear();
    loaded.WaybillBarcodeNames.clear();
    CollectTemplateFields(report, loaded.WaybillFieldNames, loaded.WaybillBarcodeNames);
    if (report != nullptr) {
        // The origin is read from the control named initialize while it is still in the report;
        // the print path removes that control with RemoveOriginMarker only after loading.
        loaded.TemplateOrigin.Left = report->ControlByName("initialize").Left();
        loaded.TemplateOrigin.Top = report->ControlByName("initialize").Top();
    }
    // A failed load still collects whatever the report holds, so only the result tells the caller
    // that the load failed.
    return whole;
}

void CollectTemplateFields(report::Report* report, std::vector<std::string>& fieldNames,
                           std::vector<std::string>& barcodeNames)
{
    if (report == nullptr) {
        return;
    }
    // Walks the report's controls in the report's own order until it reaches the null control;
    // memo boxes become field names, barcodes become barcode names, and other types are skipped.
    for (report::Control* control = &report->FindFirstControl(); !control->IsNull();
         control = &report->FindNextControl()) {
        const int type = control->ControlType();
        if (type == report::kMemoBox) {
            fieldNames.push_back(control->Name());
        } else if (type == report::kBarcode) {
            barcodeNames.push_back(control->Name());
        }
    }
}

bool SplitVariantName(const std::string& name, std::string& baseName, int& variant)
{
    static const std::string marker = "_mo_";
    // A position above 0 is 1-based, hence the position - 1 below.
    const int position = common::TextFind(name, marker, 1, true);
    variant = 0;
    if (position > 0) {
        const int number = common::TextToInteger(name.substr(static_cast<std::size_t>(position - 1) + marker.size()));
        // Example: 订单号_mo_2 splits into 订单号 and 2; a marker followed by no number above 0 leaves
        // the whole name as the base and variant 0.
        if (number > 0) {
            baseName = name.substr(0, static_cast<std::size_t>(position - 1));
            variant = number;
            return true;
        }
    }
    baseName = name;
    return false;
}

void FillWaybillFields(report::Report* report, const std::vector<std::string>& fieldNames,
                       const std::vector<std::string>& barcodeNames, const WaybillValues& values,
                       const WaybillMoment& moment)
{
    if (report == nullptr) {
        return;
    }
    // Barcodes take only plain inputs; a name found in neither table is left as designed.
    const auto& barcodes = InputBarcodes();
    for (const std::string& name : barcodeNames) {
        const auto row = barcodes.find(BaseName(name));
        if (row != barcodes.end()) {
            report->ControlByName(name).AsBarcode().SetText(values.*(row->second));
        }
    }
    const auto& inputs = InputFields();
    const auto& computed = ComputedFields();
    for (const std::string& name : fieldNames) {
        const std::string base = BaseName(name);
        // Plain inputs are tried before computed values, and a base found in neither table is left
        // as designed.
        if (const auto input = inputs.find(base); input != inputs.end()) {
            report->ParameterByName(name).SetAsString(values.*(input->second));
        } else if (const auto field = computed.find(base); field != computed.end()) {
            report::Parameter& parameter = report->ParameterByName(name);
            // The field's current text is passed in so SheetMark can leave a designed text alone;
            // nullopt leaves the parameter untouched.
            if (const std::optional<std::string> value = field->second(values, moment, parameter.AsString())) {
                parameter.SetAsString(*value);
            }
        }
    }
}

void FillWaybillFields(report::Report* report, const std::vector<std::string>& fieldNames,
                       const std::vector<std::string>& barcodeNames, const WaybillValues& values)
{
    // Takes the moment on each call, so each waybill of a batch shows the time it was filled.
    FillWaybillFields(report, fieldNames, barcodeNames, values, CurrentWaybillMoment());
}

std::string CapitalNumerals(const std::string& text)
{
    // The leading number of the text: blanks, a sign, digits, a point and digits.
    std::size_t i = text.find_first_not_of(" \t");
    // A blank or empty text leaves i at the end, so it reads as zero.
    i = i == std::string::npos ? text.size() : i;
    // Example: -12.50 gives negative, whole 12 and fraction 50, and ends as 负壹拾贰点伍.
    const bool negative = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        ++i;
    }
    std::string whole;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        whole += text[i];
    }
    std::string fraction;
    if (i < text.size() && text[i] == '.') {
        for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
            fraction += text[i];
        }
    }
    // Leading zeros are dropped, so 007 reads as 7, and an all-zero or missing whole part reads as
    // 零.
    whole.erase(0, whole.find_first_not_of('0'));
    // On an all-zero or empty fraction, npos + 1 wraps to 0 and erases it all, so 3.00 reads 叁
    // with no 点.
    fraction.erase(fraction.find_last_not_of('0') + 1);

    std::string numerals;
    if (whole.empty()) {
        numerals = kCapitalDigits[0];
    } else {
        // Groups of four digits from the left; a zero group, or a group below a
        // thousand after a higher group, is read with one 零 before the next digits.
        const std::size_t groups = (whole.size() + 3) / 4;
        // Padded on the left to whole groups: 1000100 becomes 01000100, which splits into the
        // groups 0100 and 0100.
        whole.insert(0, groups * 4 - whole.size(), '0');
        bool pendingZero = false;
        for (std::size_t g = 0; g < groups; ++g) {
            const std::string digits = whole.substr(g * 4, 4);
            if (digits == "0000") {
                pendingZero = !numerals.empty();
                continue;
            }
            // Example: 1000100 gives 壹佰万 from the first group, then 零 because the second group
            // begins with 0, then 壹佰, making 壹佰万零壹佰.
            if (!numerals.empty() && (pendingZero || digits[0] == '0')) {
                numerals += kCapitalDigits[0];
            }
            // The first group skips its padding zeros, so no 零 opens the number.
            numerals += GroupNumerals(g == 0 ? digits.substr(digits.find_first_not_of('0')) : digits);
            numerals += GroupUnit(groups - 1 - g);
            pendingZero = false;
        }
    }
    if (!fraction.empty()) {
        numerals += "点";
        for (const char digit : fraction) {
            // Fraction digits are read one by one after 点, with no units.
            numerals += kCapitalDigits[digit - '0'];
        }
    }
    // A zero is never signed: -0 reads 零.
    if (negative && numerals != kCapitalDigits[0]) {
        numerals.insert(0, "负");
    }
    return platform::Utf8ToGbk(numerals);
}

}  // namespace desk::printing
