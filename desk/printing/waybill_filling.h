#pragma once
// Waybill templates filled for one waybill at a time.
//
// A template's parameter boxes (control type 8) and barcodes (type 12) are named by a
// field name of the vocabulary, optionally followed by "_mo_" and a number above 0, so
// that a template can show one field in several places. LoadWaybillTemplate loads a
// template into the waybill report and collects those names; FillWaybillFields then
// gives every named parameter and barcode its value from a WaybillValues. Names
// outside the vocabulary keep what the template designed. All texts are GBK.

#include "common/orders/order_record.h"
#include "desk/printing/loaded_template.h"
#include "desk/printing/route_marks.h"

#include <string>
#include <vector>

namespace desk::forms {
class DeskWindow;
}  // namespace desk::forms

namespace report {
class Report;
}

namespace desk::printing {

void ResetTemplateOrigin(TemplateOriginRecord& origin);
void ResetTemplatePaper(TemplatePaperRecord& paper);

// The inputs of one waybill.
struct WaybillValues {
    std::string SenderName;
    std::string SenderMobile;
    std::string SenderPhone;
    std::string SenderZip;
    std::string SenderProvince;
    std::string SenderCity;
    std::string SenderDistrict;
    std::string SenderStreet;
    std::string SellerMemo;
    std::string RecipientName;
    std::string RecipientMobile;
    std::string RecipientZip;
    std::string BuyerNick;
    std::string PrintNumber;
    std::string OrderNumber;
    std::string Goods;
    std::string PieceCount;
    std::string LineCount;
    std::string TotalAmount;
    std::string TotalFreight;
    std::string CustomNote;
    std::string BuyerMessage;
    std::string RecipientPhone;
    std::string RecipientProvince;
    std::string RecipientCity;
    std::string RecipientDistrict;
    std::string RecipientStreet;
    std::string OrderTitle;
    std::string SheetSelector = "1";
    std::string GoodsWeight;
    std::string SellerId;
    std::string ShopName;
    std::string ShopAddress;
    std::string SenderCompany;
    std::string RecipientCompany;
    std::string WaybillNumber;
    // Replaces the 大头笔 mark when not empty.
    std::string RouteMarkOverride;
    // The form of the route marks 始发站, 目的站 and 大头笔.
    RouteMarkOptions RouteMarks;
};

// What every waybill of a print batch shares: the main window's sender boxes as they
// are now and the route-mark options; read once per batch.
WaybillValues SenderWaybillValues(desk::forms::DeskWindow& window);
// The values of a printed waybill: the batch's sender values and the order's texts.
WaybillValues PrintWaybillValues(const WaybillValues& sender, const common::orders::OrderRecord& order);
// The values of a previewed waybill: the main window's sender and recipient boxes.
WaybillValues PreviewWaybillValues(desk::forms::DeskWindow& window);

// A local date and time; every date and time field of one waybill shows the same one.
struct WaybillMoment {
    int Year = 0;
    int Month = 0;   // 1 to 12
    int Day = 0;     // 1 to 31
    int Hour = 0;    // 0 to 23
    int Minute = 0;  // 0 to 59
    int Second = 0;  // 0 to 59
};
WaybillMoment CurrentWaybillMoment();

// Empties the waybill report, loads the template file (GBK path) into it, and rebuilds
// the loaded template's WaybillFieldNames, WaybillBarcodeNames and TemplateOrigin (0, 0
// without a control "initialize"); TemplatePaper is reset. True when the file loaded
// whole; after a failed load the report is empty. Nothing happens but the resets when
// there is no waybill report.
bool LoadWaybillTemplate(LoadedTemplate& loaded, report::Report* report, const std::string& path);

// Appends the names of the report's parameter boxes to fieldNames and of its barcodes
// to barcodeNames, in the engine's control order.
void CollectTemplateFields(report::Report* report, std::vector<std::string>& fieldNames,
                           std::vector<std::string>& barcodeNames);

// True when name is a field name followed by "_mo_" (any ASCII letter case) and a
// number above 0; baseName is then the part before the marker, else the whole name.
bool SplitVariantName(const std::string& name, std::string& baseName, int& variant);

// Sets the report's barcodes and parameters for one waybill, at the given moment or
// now. A missing report, control or parameter is passed over.
void FillWaybillFields(report::Report* report, const std::vector<std::string>& fieldNames,
                       const std::vector<std::string>& barcodeNames, const WaybillValues& values,
                       const WaybillMoment& moment);
void FillWaybillFields(report::Report* report, const std::vector<std::string>& fieldNames,
                       const std::vector<std::string>& barcodeNames, const WaybillValues& values);

// A number in capital Chinese numerals (零壹贰叁肆伍陆柒捌玖 with 拾佰仟万亿), as the
// waybill's amount fields show the leading number of a text; "零" for 0.
std::string CapitalNumerals(const std::string& text);

}  // namespace desk::printing
