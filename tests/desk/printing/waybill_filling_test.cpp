// Loading a waybill template into the desk's waybill report and filling its parameter
// boxes and barcodes for one waybill.
#include "desk/printing/waybill_filling.h"
#include "common/report_registration.h"
#include "desk/app/main_window.h"
#include "desk/forms/region_placeholder.h"
#include "desk/state/desk_state.h"
#include "platform/gbk.h"
#include "platform/ini_file.h"
#include "platform/native_path.h"
#include "report/report.h"
#include "tests/support/named_controls.h"
#include "tests/support/temp_program_directory.h"

#include <gtest/gtest.h>
#include <QComboBox>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

// Template texts, control names and parameter values live in GBK inside the report. G converts a
// UTF-8 literal of the test to GBK.
std::string G(const std::string& utf8)
{
    return platform::Utf8ToGbk(utf8);
}

// U converts GBK read back from the report to UTF-8, so it can be compared with the literals.
std::string U(const std::string& gbk)
{
    return platform::GbkToUtf8(gbk);
}

// One control of a test template (UTF-8 texts).
struct TemplateControl {
    // Type is written into the template unchanged; the loader treats MemoBox as a field, Barcode
    // as a barcode, and a ShapeBox named "initialize" as the origin.
    std::string type;  // MemoBox, Barcode, ShapeBox, StaticBox
    std::string name;
    double left = 0;
    double top = 0;
    // Empty means no Text line at all is written for the control.
    std::string text = {};  // a barcode's designed data
};

// A template file in the layout format: one report-header section "templet_" holding
// the controls, and one parameter per entry of parameters (name, designed value).
std::string TemplateText(const std::vector<TemplateControl>& controls,
                         const std::vector<std::pair<std::string, std::string>>& parameters)
{
    // Every line ends in CR LF; a file whose first line ends in LF alone fails to load.
    std::string text =
        "Object Report\r\n    Title = 测试面单\r\n"
        "    Object Printer\r\n        PaperSize = 256\r\n        PaperWidth = 23\r\n"
        "        PaperLength = 12.7\r\n    End\r\n";
    // The parameters come before the section, one Parameter object each, in the order given.
    for (const auto& [name, value] : parameters) {
        text += "    Object Parameter\r\n        Name = " + name + "\r\n        Value = " + value + "\r\n    End\r\n";
    }
    text += "    Object Section\r\n        Type = ReportHeader\r\n        Name = templet_\r\n";
    // Every control is given the same width and height; only its position and name differ.
    for (const TemplateControl& c : controls) {
        text += "        Object Control\r\n            Type = " + c.type + "\r\n            Name = " + c.name +
                "\r\n            Left = " + std::to_string(c.left) + "\r\n            Top = " + std::to_string(c.top) +
                "\r\n            Width = 2\r\n            Height = 0.6\r\n";
        // Memo boxes get no Text line; their shown value comes from the parameter of the same
        // name.
        if (!c.text.empty()) {
            text += "            Text = " + c.text + "\r\n";
        }
        text += "        End\r\n";
    }
    // These two End lines close the section and then the report.
    return text + "    End\r\nEnd\r\n";
}

// Parameter boxes with a parameter of their own name each, designed empty.
std::vector<TemplateControl> MemoBoxes(const std::vector<std::string>& names)
{
    // A control with only a type and a name sits at left 0, top 0 and has no text.
    std::vector<TemplateControl> controls;
    for (const std::string& name : names) {
        controls.push_back({"MemoBox", name});
    }
    return controls;
}

// Each parameter is designed with an empty value, so anything it shows after a fill was put there
// by FillWaybillFields.
std::vector<std::pair<std::string, std::string>> EmptyParameters(const std::vector<std::string>& names)
{
    std::vector<std::pair<std::string, std::string>> parameters;
    for (const std::string& name : names) {
        parameters.emplace_back(name, "");
    }
    return parameters;
}

// This converts the loader's GBK name lists so a whole list can be compared with UTF-8 literals.
std::vector<std::string> Utf8Names(const std::vector<std::string>& gbk)
{
    std::vector<std::string> names;
    for (const std::string& name : gbk) {
        names.push_back(U(name));
    }
    return names;
}

// Each test gets a new program directory and a DeskState whose waybill report exists, plus an
// empty LoadedTemplate.
class WaybillFillingTest : public testing::Test {
protected:
    WaybillFillingTest()
    {
        // EXPECT is used rather than ASSERT, so the fixture is still fully built after a failure
        // and the test body goes on to report its own errors.
        EXPECT_TRUE(common::RegisterReportEngine());
        // The waybill report is available only after CreateReportObjects; until then
        // WaybillReport() is null, which WithoutAWaybillReportNothingHappens relies on.
        state_.CreateReportObjects();
        EXPECT_NE(state_.WaybillReport(), nullptr);
    }

    // Writes the template (UTF-8 text, stored as GBK) and loads it; the GBK path.
    std::string Load(const std::string& utf8Text, const std::string& file = "t.wmb")
    {
        const std::string path = dir_.File("templet/" + file);
        // The file is written in binary so the CR LF line ends reach it byte for byte.
        std::ofstream(path, std::ios::binary) << G(utf8Text);
        const std::string gbkPath = platform::GbkPathOf(path);
        // Loading fills loaded_, including the field and barcode names and the origin, that Fill
        // passes on next.
        EXPECT_TRUE(desk::printing::LoadWaybillTemplate(loaded_, state_.WaybillReport(), gbkPath));
        return gbkPath;
    }

    // FillWaybillFields is given only the names collected by the last Load, so controls of any
    // other kind are never touched.
    void Fill(const desk::printing::WaybillValues& values, const desk::printing::WaybillMoment& moment = kMoment)
    {
        desk::printing::FillWaybillFields(state_.WaybillReport(), loaded_.WaybillFieldNames,
                                          loaded_.WaybillBarcodeNames, values, moment);
    }

    std::string Parameter(const std::string& utf8Name) const
    {
        // The name is converted to GBK for the lookup, and the value back to UTF-8.
        return U(state_.WaybillReport()->ParameterByName(G(utf8Name)).AsString());
    }

    std::string BarcodeText(const std::string& utf8Name) const
    {
        return U(state_.WaybillReport()->ControlByName(G(utf8Name)).AsBarcode().Text());
    }

    // This is the moment used by default. Hour 9, minute 5 and second 0 are the inputs behind the
    // 时, 分 and 时间 values expected in kExpectedFields.
    static constexpr desk::printing::WaybillMoment kMoment{2014, 9, 26, 9, 5, 0};

    // Members are built in the order declared, so the directory exists before DeskState and is
    // destroyed after it.
    testing_support::TempProgramDirectory dir_;
    desk::state::DeskState state_;
    desk::printing::LoadedTemplate loaded_;
};

// Distinct values for every input, so that a field showing the wrong input shows.
desk::printing::WaybillValues DistinctValues()
{
    // GBK is used only for Chinese texts; ASCII values are the same bytes in either encoding.
    desk::printing::WaybillValues v;
    v.SenderName = G("寄件张三");
    v.SenderMobile = "13800000001";
    v.SenderPhone = "020-1111";
    v.SenderZip = "510000";
    v.SenderProvince = G("广东省");
    v.SenderCity = G("广州市");
    v.SenderDistrict = G("天河区");
    v.SenderStreet = G("天河路1号");
    v.SellerMemo = G("卖家说");
    v.RecipientName = G("收件李四");
    v.RecipientMobile = "13900000002";
    v.RecipientZip = "215300";
    v.BuyerNick = "buyer_nick";
    v.PrintNumber = "P0007";
    v.OrderNumber = "O123";
    v.Goods = G("茶叶两盒");
    v.PieceCount = "3";
    v.LineCount = "2";
    v.TotalAmount = "105";
    v.TotalFreight = "12.5";
    v.CustomNote = G("易碎");
    v.BuyerMessage = G("尽快发货");
    v.RecipientPhone = "0512-2222";
    v.RecipientProvince = G("江苏省");
    v.RecipientCity = G("苏州市");
    v.RecipientDistrict = G("昆山市");
    v.RecipientStreet = G("前进路8号");
    v.OrderTitle = G("标题");
    v.SheetSelector = "2";
    v.GoodsWeight = "1.5kg";
    v.SellerId = "seller_id";
    v.ShopName = G("小店");
    v.ShopAddress = "shop.example";
    v.SenderCompany = G("寄件公司");
    v.RecipientCompany = G("收件公司");
    v.WaybillNumber = "W998877";
    return v;
}

// Every field of the vocabulary and what it shows for DistinctValues at kMoment, with
// the default route-mark options.
const std::map<std::string, std::string> kExpectedFields = {
    {"发件人姓名", "寄件张三"},
    {"发件人手机", "13800000001"},
    {"发件人座机", "020-1111"},
    {"发件人邮编", "510000"},
    {"发件人详细地址", "广东省 广州市 天河区 天河路1号"},
    {"发件人地址省", "广东省"},
    {"发件人地址市", "广州市"},
    {"发件人地址区", "天河区"},
    {"发件人地址街道", "天河路1号"},
    {"卖家网店名称", "小店"},
    {"卖家网店地址", "shop.example"},
    {"卖家备注", "卖家说"},
    {"收件人姓名", "收件李四"},
    {"收件人手机", "13900000002"},
    {"收件人座机", "0512-2222"},
    {"收件人邮编", "215300"},
    {"收件人详细地址", "江苏省 苏州市 昆山市 前进路8号"},
    {"收件人地址省", "江苏省"},
    {"收件人地址市", "苏州市"},
    {"收件人地址区", "昆山市"},
    {"收件人地址街道", "前进路8号"},
    {"买家会员名", "buyer_nick"},
    {"买家备注", "尽快发货"},
    {"打印编号", "P0007"},
    {"订单号", "O123"},
    {"订单标题", "标题"},
    {"订单物品", "茶叶两盒"},
    {"订单件数", "3"},
    {"订单笔数", "2"},
    {"订单总金额", "105"},
    {"订单总运费", "12.5"},
    {"打钩", "√"},
    {"年", "2014"},
    {"月", "9"},
    {"日", "26"},
    {"自定义备注", "易碎"},
    {"卖家会员名", "seller_id"},
    {"面单联号", "第②联"},
    {"订单物品重量", "1.5kg"},
    {"发件人公司", "寄件公司"},
    {"收件人公司", "收件公司"},
    {"时", "9"},
    {"分", "5"},
    {"时间", "2014年9月26日9时5分"},
    {"始发站", "广州"},
    {"目的站", "昆山"},
    {"大写总金额", "壹佰零伍"},
    {"大写总运费", "壹拾贰点伍"},
    {"快递单号", "W998877"},
    {"大头笔", "昆山"},
};

// Each vocabulary name becomes a memo box with an empty parameter. One extra field that the
// vocabulary lacks must keep its designed value "原样".
TEST_F(WaybillFillingTest, EveryFieldOfTheVocabularyGetsItsValue)
{
    std::vector<std::string> names;
    for (const auto& [name, expected] : kExpectedFields) {
        names.push_back(name);
    }
    auto parameters = EmptyParameters(names);
    for (auto& [name, value] : parameters) {
        // 面单联号 is replaced only when its designed text is a known mark. An empty design would stay
        // empty, as the last case of SheetMarkReplacesOnlyTheKnownMarks shows.
        if (name == "面单联号") {
            value = "面单联号";  // the designed text that the copy mark replaces
        }
    }
    names.push_back("不认识的字段");
    parameters.emplace_back("不认识的字段", "原样");
    Load(TemplateText(MemoBoxes(names), parameters));

    // The values for 大写总金额 and 大写总运费 come from TotalAmount 105 and TotalFreight 12.5. 始发站 and 目的站
    // are the short forms of the sender and recipient cities.
    Fill(DistinctValues());
    for (const auto& [name, expected] : kExpectedFields) {
        EXPECT_EQ(Parameter(name), expected) << name;
    }
    EXPECT_EQ(Parameter("不认识的字段"), "原样");
}

// The two name lists keep the order in which the controls appear, not the order of the parameters.
// A StaticBox goes into neither list.
TEST_F(WaybillFillingTest, LoadCollectsNamesInControlOrderAndTheOrigin)
{
    std::vector<TemplateControl> controls = {
        {"MemoBox", "收件人姓名", 3, 4},
        {"Barcode", "打印编号条码", 1, 1},
        {"StaticBox", "标签", 0, 0},
        {"ShapeBox", "initialize", 1.5, 2.0},
        {"MemoBox", "收件人姓名_mo_2", 5, 4},
        {"Barcode", "快递单号条码_mo_1", 1, 3},
        {"MemoBox", "年", 0, 0},
    };
    // The load is expected to reset this preset paper to zero width and length.
    loaded_.TemplatePaper = {9, 9};
    Load(TemplateText(controls, EmptyParameters({"收件人姓名", "收件人姓名_mo_2", "年"})));
    EXPECT_EQ(Utf8Names(loaded_.WaybillFieldNames), (std::vector<std::string>{"收件人姓名", "收件人姓名_mo_2", "年"}));
    EXPECT_EQ(Utf8Names(loaded_.WaybillBarcodeNames), (std::vector<std::string>{"打印编号条码", "快递单号条码_mo_1"}));
    // The origin is the position of the ShapeBox named "initialize", here 1.5 and 2.0.
    EXPECT_DOUBLE_EQ(loaded_.TemplateOrigin.Left, 1.5);
    EXPECT_DOUBLE_EQ(loaded_.TemplateOrigin.Top, 2.0);
    EXPECT_DOUBLE_EQ(loaded_.TemplatePaper.Width, 0.0);
    EXPECT_DOUBLE_EQ(loaded_.TemplatePaper.Length, 0.0);

    // A second load rebuilds everything; without "initialize" the origin is 0, 0.
    Load(TemplateText({{"MemoBox", "月", 7, 7}}, EmptyParameters({"月"})), "u.wmb");
    // Nothing from the first template remains in the lists after the second load.
    EXPECT_EQ(Utf8Names(loaded_.WaybillFieldNames), std::vector<std::string>{"月"});
    EXPECT_TRUE(loaded_.WaybillBarcodeNames.empty());
    EXPECT_DOUBLE_EQ(loaded_.TemplateOrigin.Left, 0.0);
    EXPECT_DOUBLE_EQ(loaded_.TemplateOrigin.Top, 0.0);
}

TEST_F(WaybillFillingTest, FailedLoadLeavesAnEmptyReportAndNoNames)
{
    // A loaded template leaves names, an origin and controls behind, so the expectations below
    // show that a failed load clears them.
    Load(TemplateText({{"MemoBox", "年"}, {"ShapeBox", "initialize", 1, 1}}, EmptyParameters({"年"})));
    const std::string broken = dir_.File("templet/broken.wmb");
    // The file's first line ends in LF alone, which is enough for the load to fail.
    std::ofstream(broken, std::ios::binary) << "Object Report\nEnd\n";  // first line not CR LF
    EXPECT_FALSE(desk::printing::LoadWaybillTemplate(loaded_, state_.WaybillReport(), platform::GbkPathOf(broken)));
    EXPECT_FALSE(desk::printing::LoadWaybillTemplate(loaded_, state_.WaybillReport(),
                                                     platform::GbkPathOf(dir_.File("templet/missing.wmb"))));
    EXPECT_TRUE(loaded_.WaybillFieldNames.empty());
    EXPECT_TRUE(loaded_.WaybillBarcodeNames.empty());
    EXPECT_DOUBLE_EQ(loaded_.TemplateOrigin.Left, 0.0);
    // The report itself is left without controls, not holding the earlier template.
    EXPECT_TRUE(state_.WaybillReport()->FindFirstControl().IsNull());
    // The lists are now empty, so the fill has nothing to set.
    Fill(DistinctValues());  // nothing to fill, nothing breaks
}

TEST_F(WaybillFillingTest, WithoutAWaybillReportNothingHappens)
{
    // After DestroyObjects, WaybillReport() returns null, and the load is handed that null report.
    state_.DestroyObjects();
    loaded_.WaybillFieldNames = {"x"};
    loaded_.TemplateOrigin = {1, 1};
    // Even with no report, the load clears the names and the origin set just above.
    EXPECT_FALSE(desk::printing::LoadWaybillTemplate(loaded_, state_.WaybillReport(),
                                                     platform::GbkPathOf(dir_.File("templet/any.wmb"))));
    EXPECT_TRUE(loaded_.WaybillFieldNames.empty());
    EXPECT_DOUBLE_EQ(loaded_.TemplateOrigin.Left, 0.0);
    // A null report with non-empty name lists must also return without doing anything.
    desk::printing::FillWaybillFields(nullptr, {"x"}, {"y"}, DistinctValues(), kMoment);
}

TEST_F(WaybillFillingTest, VariantsAreFilledByTheirFullNamesOthersKeepTheirDesign)
{
    // A variant is a base name, a case-insensitive _mo_ marker, and a number above 0. The names
    // ending in 0, x, nothing or -1 are not variants and keep "设计".
    const std::vector<std::string> names = {"收件人姓名",      "收件人姓名_mo_2", "收件人姓名_MO_3", "收件人姓名_mo_0",
                                            "收件人姓名_mo_x", "收件人姓名_mo_",  "收件人姓名_mo_-1"};
    std::vector<std::pair<std::string, std::string>> parameters;
    for (const std::string& name : names) {
        parameters.emplace_back(name, "设计");
    }
    std::vector<TemplateControl> controls = MemoBoxes(names);
    // This memo box has no parameter, and the fill must not create one for it.
    controls.push_back({"MemoBox", "收件人手机"});  // no parameter of its name
    Load(TemplateText(controls, parameters));

    Fill(DistinctValues());
    EXPECT_EQ(Parameter("收件人姓名"), "收件李四");
    EXPECT_EQ(Parameter("收件人姓名_mo_2"), "收件李四");
    EXPECT_EQ(Parameter("收件人姓名_MO_3"), "收件李四");
    for (const char* kept : {"收件人姓名_mo_0", "收件人姓名_mo_x", "收件人姓名_mo_", "收件人姓名_mo_-1"}) {
        EXPECT_EQ(Parameter(kept), "设计") << kept;
    }
    EXPECT_TRUE(state_.WaybillReport()->ParameterByName(G("收件人手机")).IsNull());
}

// A barcode name also matches by its base part: 打印编号条码_mo_1 takes PrintNumber. Both 会员名条码 forms
// take BuyerNick.
TEST_F(WaybillFillingTest, BarcodesGetTheirValuesByFullName)
{
    const std::vector<TemplateControl> controls = {
        {"Barcode", "打印编号条码_mo_1", 0, 0, "旧"},  {"Barcode", "会员名条码", 0, 0, "旧"},
        {"Barcode", "会员名条码(二维码)", 0, 0, "旧"}, {"Barcode", "订单号条码", 0, 0, "旧"},
        {"Barcode", "快递单号条码", 0, 0, "旧"},       {"Barcode", "其他条码", 0, 0, "旧"},
        {"Barcode", "打印编号条码_mo_0", 0, 0, "旧"},
    };
    // The template has no parameters; barcode values go into the barcode controls' own text.
    Load(TemplateText(controls, {}));
    Fill(DistinctValues());
    EXPECT_EQ(BarcodeText("打印编号条码_mo_1"), "P0007");
    EXPECT_EQ(BarcodeText("会员名条码"), "buyer_nick");
    EXPECT_EQ(BarcodeText("会员名条码(二维码)"), "buyer_nick");
    EXPECT_EQ(BarcodeText("订单号条码"), "O123");
    EXPECT_EQ(BarcodeText("快递单号条码"), "W998877");
    // An unknown name, or a _mo_0 name that is not a variant, keeps its designed text "旧".
    EXPECT_EQ(BarcodeText("其他条码"), "旧");
    EXPECT_EQ(BarcodeText("打印编号条码_mo_0"), "旧");

    // Both callers give no order or waybill number: those barcodes are emptied.
    desk::printing::WaybillValues values = DistinctValues();
    // The barcode becomes empty rather than keeping "旧" or its old value.
    values.OrderNumber.clear();
    values.WaybillNumber.clear();
    Fill(values);
    EXPECT_EQ(BarcodeText("订单号条码"), "");
    EXPECT_EQ(BarcodeText("快递单号条码"), "");
}

TEST_F(WaybillFillingTest, SheetMarkReplacesOnlyTheKnownMarks)
{
    struct Case {
        const char* designed;
        const char* selector;
        const char* expected;
    };
    // SheetSelector 1, 2 and 3 choose ①, ② and ③, and any other value, such as 9, chooses ①. The
    // mark is replaced only in the known texts: 第①联 to 第③联, and 面单联号. A design such as 第④联 or 联 is
    // kept.
    const Case cases[] = {
        {"第③联", "1", "第①联"}, {"联", "1", "联"},       {"面单联号", "1", "第①联"},
        {"第①联", "2", "第②联"}, {"第②联", "3", "第③联"}, {"第④联", "4", "第④联"},
        {"第③联", "9", "第①联"}, {"", "1", ""},           {"\"第①联 \"", "1", "第①联 "},  // quoted: the blank is kept
    };
    std::vector<std::string> names;
    std::vector<std::pair<std::string, std::string>> parameters;
    // Each case has a parameter of its own, so one fill cannot disturb another case's result.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        names.push_back("面单联号_mo_" + std::to_string(i + 1));
        parameters.emplace_back(names.back(), cases[i].designed);
    }
    Load(TemplateText(MemoBoxes(names), parameters));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        desk::printing::WaybillValues values;
        values.SheetSelector = cases[i].selector;
        // Only names[i] is passed, so this fill touches just that one parameter.
        desk::printing::FillWaybillFields(state_.WaybillReport(), {G(names[i])}, {}, values, kMoment);
        EXPECT_EQ(Parameter(names[i]), cases[i].expected) << cases[i].designed << " / " << cases[i].selector;
    }
    // A mark set by one fill still matches at the next fill of the same template.
    desk::printing::WaybillValues third;
    third.SheetSelector = "3";
    desk::printing::FillWaybillFields(state_.WaybillReport(), {G(names[0])}, {}, third, kMoment);
    EXPECT_EQ(Parameter(names[0]), "第③联");
}

TEST_F(WaybillFillingTest, DateAndTimeFieldsShowOneMoment)
{
    struct Case {
        desk::printing::WaybillMoment moment;
        const char* time;
        const char* hour;
        const char* minute;
    };
    // Trailing zero parts of the time are dropped. 0:00:00 leaves the date alone, and 23:00:00
    // ends at 23时. A later non-zero part keeps the earlier ones: 10:00:07 shows 0分7秒, and 0:30:00
    // shows 0时30分. 时 and 分 always show their numbers.
    const Case cases[] = {
        {{2014, 9, 26, 9, 5, 0}, "2014年9月26日9时5分", "9", "5"},
        {{2014, 9, 26, 0, 0, 0}, "2014年9月26日", "0", "0"},
        {{2014, 9, 26, 10, 0, 7}, "2014年9月26日10时0分7秒", "10", "0"},
        {{2015, 1, 2, 23, 0, 0}, "2015年1月2日23时", "23", "0"},
        {{2015, 12, 31, 0, 30, 0}, "2015年12月31日0时30分", "0", "30"},
    };
    Load(TemplateText(MemoBoxes({"时间", "时", "分", "年", "月", "日"}),
                      EmptyParameters({"时间", "时", "分", "年", "月", "日"})));
    for (const Case& c : cases) {
        // The values are empty, and only the moment feeds these six fields.
        Fill({}, c.moment);
        EXPECT_EQ(Parameter("时间"), c.time);
        EXPECT_EQ(Parameter("时"), c.hour);
        EXPECT_EQ(Parameter("分"), c.minute);
        EXPECT_EQ(Parameter("年"), std::to_string(c.moment.Year));
        EXPECT_EQ(Parameter("月"), std::to_string(c.moment.Month));
        EXPECT_EQ(Parameter("日"), std::to_string(c.moment.Day));
    }
}

TEST_F(WaybillFillingTest, EmptyInputsAsTheCallersGiveThem)
{
    const std::vector<std::string> names = {"快递单号",   "订单号",     "订单标题",     "订单件数",       "订单笔数",
                                            "订单总金额", "订单总运费", "订单物品重量", "发件人详细地址", "大写总金额",
                                            "大写总运费", "大头笔",     "始发站"};
    std::vector<std::pair<std::string, std::string>> parameters;
    for (const std::string& name : names) {
        parameters.emplace_back(name, "设计");
    }
    // Every field is designed with "设计", so an empty result means the fill wrote the empty input.
    Load(TemplateText(MemoBoxes(names), parameters));
    desk::printing::WaybillValues values;
    values.SenderStreet = G("街道");
    Fill(values);
    for (const char* empty : {"快递单号", "订单号", "订单标题", "订单件数", "订单笔数", "订单总金额", "订单总运费",
                              "订单物品重量", "大头笔", "始发站"}) {
        EXPECT_EQ(Parameter(empty), "") << empty;
    }
    // Province, city, district and street are joined by single blanks even when empty. "", "", ""
    // and 街道 therefore give three blanks before 街道.
    EXPECT_EQ(Parameter("发件人详细地址"), "   街道");
    // An empty amount is written as 零, as CapitalNumerals does for "".
    EXPECT_EQ(Parameter("大写总金额"), "零");
    EXPECT_EQ(Parameter("大写总运费"), "零");
}

TEST_F(WaybillFillingTest, RouteMarkOverrideReplacesOnlyTheBigMark)
{
    Load(TemplateText(MemoBoxes({"大头笔", "目的站"}), EmptyParameters({"大头笔", "目的站"})));
    desk::printing::WaybillValues values = DistinctValues();
    // The override replaces 大头笔 only. 目的站 is still worked out from the recipient city 昆山市.
    values.RouteMarkOverride = G("沪A");
    Fill(values);
    EXPECT_EQ(Parameter("大头笔"), "沪A");
    EXPECT_EQ(Parameter("目的站"), "昆山");
}

TEST_F(WaybillFillingTest, ShippedSampleTemplateFills)
{
    // The test writes no file here, so the sample template must already be in the program
    // directory.
    const std::string path = platform::GbkPathOf(dir_.File("templet/示例快递单.wmb"));
    ASSERT_TRUE(desk::printing::LoadWaybillTemplate(loaded_, state_.WaybillReport(), path));
    EXPECT_EQ(Utf8Names(loaded_.WaybillFieldNames),
              (std::vector<std::string>{"发件人姓名", "发件人手机", "发件人详细地址", "收件人姓名", "收件人手机",
                                        "收件人详细地址", "订单物品", "大头笔", "打印编号", "年", "月", "日"}));
    Fill(DistinctValues());
    // at() would throw if the sample held a field missing from kExpectedFields, which would fail
    // the test.
    for (const std::string& name : Utf8Names(loaded_.WaybillFieldNames)) {
        EXPECT_EQ(Parameter(name), kExpectedFields.at(name)) << name;
    }
}

// A region combo that still shows its placeholder gives no region, for both groups.
TEST_F(WaybillFillingTest, UnchosenRegionCombosGiveNoRegion)
{
    desk::app::MainWindow window;
    const desk::forms::RegionCombos sender = window.Controls().sender.region;
    const desk::forms::RegionCombos recipient = window.Controls().recipient.region;
    for (QComboBox* combo :
         {sender.province, sender.city, sender.district, recipient.province, recipient.city, recipient.district}) {
        // Each combo shows its placeholder text, which must not be taken as a region name.
        desk::forms::SetControlText(*combo, desk::forms::RegionPlaceholder());
        ASSERT_EQ(desk::forms::ControlText(*combo), desk::forms::RegionPlaceholder())
            << combo->objectName().toStdString();
    }
    const desk::printing::WaybillValues preview = desk::printing::PreviewWaybillValues(window);
    for (const std::string* region : {&preview.SenderProvince, &preview.SenderCity, &preview.SenderDistrict,
                                      &preview.RecipientProvince, &preview.RecipientCity, &preview.RecipientDistrict}) {
        EXPECT_EQ(*region, "");
    }
    // A printed waybill reads its sender region from the combos alike, while the
    // order's own region texts are used exactly as read.
    common::orders::OrderRecord order;
    // The order's placeholder is not treated as empty; only the combos are.
    order.hbstate = desk::forms::RegionPlaceholder();
    order.hbcity = G("苏州市");
    const desk::printing::WaybillValues print =
        desk::printing::PrintWaybillValues(desk::printing::SenderWaybillValues(window), order);
    for (const std::string* region : {&print.SenderProvince, &print.SenderCity, &print.SenderDistrict}) {
        EXPECT_EQ(*region, "");
    }
    EXPECT_EQ(print.RecipientProvince, desk::forms::RegionPlaceholder());
    EXPECT_EQ(U(print.RecipientCity), "苏州市");
}

// A batch reads the route-mark options once, with the sender boxes: its marks keep
// that form even when the file changes while the batch runs.
TEST_F(WaybillFillingTest, RouteMarksKeepTheOptionsReadWithTheSenderBoxes)
{
    std::filesystem::create_directories(dir_.File("inc"));
    const std::string ini = platform::GbkPathOf(dir_.File("inc/cfgtmprec.ini"));
    // These options are in the file when SenderWaybillValues runs. The change to includeprovince
    // below comes too late to count.
    ASSERT_TRUE(platform::WriteIniText(ini, "expprint", "includeprovince", "1"));
    ASSERT_TRUE(platform::WriteIniText(ini, "expprint", "simple", "0"));
    desk::app::MainWindow window;
    const desk::printing::WaybillValues sender = desk::printing::SenderWaybillValues(window);
    ASSERT_TRUE(platform::WriteIniText(ini, "expprint", "includeprovince", "0"));

    common::orders::OrderRecord order;
    order.hbstate = G("江苏省");
    order.hbcity = G("苏州市");
    order.hbdistrict = G("昆山市");
    Load(TemplateText(MemoBoxes({"大头笔"}), EmptyParameters({"大头笔"})));
    Fill(desk::printing::PrintWaybillValues(sender, order));
    // Simple is off and the province is on, as read with the sender boxes. 江苏省 and 昆山市 are
    // therefore kept whole, and the later includeprovince=0 has no effect.
    EXPECT_EQ(Parameter("大头笔"), "江苏省 昆山市");
}

// What the print batch and the preview take from the main window and the order row.
TEST_F(WaybillFillingTest, ValuesFromTheWindowAndTheOrder)
{
    desk::app::MainWindow window;
    const std::pair<const char*, const char*> boxes[] = {
        {"编辑框_发件信息_发件人姓名", "寄名"},
        {"编辑框_发件信息_手机", "寄手机"},
        {"编辑框_发件信息_座机", "寄座机"},
        {"编辑框_发件信息_邮编", "寄邮编"},
        {"组合框_发件信息_省", "寄省"},
        {"组合框_发件信息_市", "寄市"},
        {"组合框_发件信息_区", "寄区"},
        {"编辑框_发件信息_详细地址", "寄街"},
        {"编辑框_发件信息_卖家ID", "卖家"},
        {"编辑框_发件信息_网店名称", "店名"},
        {"编辑框_发件信息_网店地址", "店址"},
        {"编辑框_发件信息_公司", "寄公司"},
        {"编辑框_收件信息_收件人姓名", "收名"},
        {"编辑框_收件信息_手机", "收手机"},
        {"编辑框_收件信息_邮编", "收邮编"},
        {"编辑框_收件信息_买家ID", "买家"},
        {"编辑框_打印编号", "编号"},
        {"编辑框_收件信息_订单详情", "物品"},
        {"编辑框_收件信息_自定义备注", "备注"},
        {"编辑框_收件信息_座机", "收座机"},
        {"组合框_收件信息_省", "收省"},
        {"组合框_收件信息_市", "收市"},
        {"组合框_收件信息_区", "收区"},
        {"编辑框_收件信息_详细地址", "收街"},
        {"编辑框_收件信息_公司", "收公司"},
    };
    // Each box is checked after it is set, so a misnamed box fails here rather than in the value
    // checks below.
    for (const auto& [name, text] : boxes) {
        testing_support::SetNamedControlText(window, name, G(text));
        ASSERT_EQ(U(testing_support::NamedControlText(window, name)), text) << name;
    }
    // Both paths take the sender from the window the same way. SheetSelector comes out as "1", and
    // the order-only values are empty.
    const auto senderMatches = [](const desk::printing::WaybillValues& v) {
        EXPECT_EQ(U(v.SenderName), "寄名");
        EXPECT_EQ(U(v.SenderMobile), "寄手机");
        EXPECT_EQ(U(v.SenderPhone), "寄座机");
        EXPECT_EQ(U(v.SenderZip), "寄邮编");
        EXPECT_EQ(U(v.SenderProvince), "寄省");
        EXPECT_EQ(U(v.SenderCity), "寄市");
        EXPECT_EQ(U(v.SenderDistrict), "寄区");
        EXPECT_EQ(U(v.SenderStreet), "寄街");
        EXPECT_EQ(U(v.SellerId), "卖家");
        EXPECT_EQ(U(v.ShopName), "店名");
        EXPECT_EQ(U(v.ShopAddress), "店址");
        EXPECT_EQ(U(v.SenderCompany), "寄公司");
        EXPECT_EQ(v.SheetSelector, "1");
        for (const std::string* none : {&v.OrderNumber, &v.PieceCount, &v.LineCount, &v.TotalAmount, &v.TotalFreight,
                                        &v.OrderTitle, &v.GoodsWeight, &v.WaybillNumber, &v.RouteMarkOverride}) {
            EXPECT_EQ(*none, "");
        }
    };

    const desk::printing::WaybillValues preview = desk::printing::PreviewWaybillValues(window);
    senderMatches(preview);
    // The preview takes the recipient from the window boxes. It has no seller memo or buyer
    // message.
    const std::vector<std::pair<const std::string*, const char*>> previewRecipient = {
        {&preview.RecipientName, "收名"},      {&preview.RecipientMobile, "收手机"},
        {&preview.RecipientZip, "收邮编"},     {&preview.BuyerNick, "买家"},
        {&preview.PrintNumber, "编号"},        {&preview.Goods, "物品"},
        {&preview.CustomNote, "备注"},         {&preview.RecipientPhone, "收座机"},
        {&preview.RecipientProvince, "收省"},  {&preview.RecipientCity, "收市"},
        {&preview.RecipientDistrict, "收区"},  {&preview.RecipientStreet, "收街"},
        {&preview.RecipientCompany, "收公司"}, {&preview.SellerMemo, ""},
        {&preview.BuyerMessage, ""},
    };
    for (const auto& [value, expected] : previewRecipient) {
        EXPECT_EQ(U(*value), expected);
    }

    common::orders::OrderRecord order;
    order.hbname = "n";
    order.hbuyer_nick = "nick";
    order.hbcom = "com";
    order.hbmobile = "mob";
    order.hbphone = "tel";
    order.hbzip = "zip";
    order.hbstate = "st";
    order.hbcity = "ci";
    order.hbdistrict = "di";
    order.hbaddress = "ad";
    order.hgoods = "go";
    order.hnote1 = "no";
    order.hseller_memo = "sm";
    order.hbuyer_message = "bm";
    order.hpno = "pn";
    // The print path keeps the sender part and takes every recipient value from the order row.
    const desk::printing::WaybillValues print =
        desk::printing::PrintWaybillValues(desk::printing::SenderWaybillValues(window), order);
    senderMatches(print);
    const std::vector<std::pair<const std::string*, const char*>> printRecipient = {
        {&print.RecipientName, "n"},      {&print.BuyerNick, "nick"},     {&print.RecipientCompany, "com"},
        {&print.RecipientMobile, "mob"},  {&print.RecipientPhone, "tel"}, {&print.RecipientZip, "zip"},
        {&print.RecipientProvince, "st"}, {&print.RecipientCity, "ci"},   {&print.RecipientDistrict, "di"},
        {&print.RecipientStreet, "ad"},   {&print.Goods, "go"},           {&print.CustomNote, "no"},
        {&print.SellerMemo, "sm"},        {&print.BuyerMessage, "bm"},    {&print.PrintNumber, "pn"},
    };
    // The order texts are ASCII, the same bytes in GBK and UTF-8, so they are compared without U.
    for (const auto& [value, expected] : printRecipient) {
        EXPECT_EQ(*value, expected);
    }
}

TEST(CapitalNumerals, WritesTheLeadingNumber)
{
    // Zeros between digits are written once as 零, as 105 gives 壹佰零伍. Ten is written 壹拾. Leading
    // blanks and a + sign are skipped. The number ends at the first character that cannot belong
    // to it, so 元 is ignored. Trailing fraction zeros are dropped. Text with no number, and
    // negative zero, give 零.
    const std::pair<const char*, const char*> cases[] = {
        {"", "零"},
        {"abc", "零"},
        {"0", "零"},
        {"-0.00", "零"},
        {"7", "柒"},
        {"10", "壹拾"},
        {"105", "壹佰零伍"},
        {"1010", "壹仟零壹拾"},
        {"10000", "壹万"},
        {"10203", "壹万零贰佰零叁"},
        {"100000001", "壹亿零壹"},
        {"120000000", "壹亿贰仟万"},
        {"100100000", "壹亿零壹拾万"},
        {" 12.50元", "壹拾贰点伍"},
        {"0.05", "零点零伍"},
        {"-3", "负叁"},
        {"+8", "捌"},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(U(desk::printing::CapitalNumerals(G(text))), expected) << text;
    }
}

TEST(SplitVariantName, FindsTheMarkerAndANumberAboveZero)
{
    struct Case {
        const char* name;
        bool variant;
        const char* base;
        int number;
    };
    // Only the first marker counts, and the number is read from the digits right after it, so
    // a_mo_1_mo_5 gives a and 1. An empty base is still a variant.
    const Case cases[] = {
        {"收件人姓名_mo_2", true, "收件人姓名", 2},
        {"收件人姓名_MO_3", true, "收件人姓名", 3},
        {"收件人姓名_Mo_12abc", true, "收件人姓名", 12},
        {"x_mo_2y", true, "x", 2},
        {"a_mo_1_mo_5", true, "a", 1},
        {"收件人姓名_mo_0", false, "收件人姓名_mo_0", 0},
        {"收件人姓名_mo_x", false, "收件人姓名_mo_x", 0},
        {"收件人姓名_mo_", false, "收件人姓名_mo_", 0},
        {"收件人姓名", false, "收件人姓名", 0},
        {"_mo_4", true, "", 4},
    };
    for (const Case& c : cases) {
        // These stale values show that SplitVariantName overwrites both outputs. When the name is
        // not a variant, the whole name is returned and the number is 0.
        std::string base = "stale";
        int number = -9;
        EXPECT_EQ(desk::printing::SplitVariantName(G(c.name), base, number), c.variant) << c.name;
        EXPECT_EQ(U(base), c.base) << c.name;
        EXPECT_EQ(number, c.number) << c.name;
    }
    // The marker is never found across a double-byte character: 0xDF 0x5F is one
    // character whose second byte is "_".
    std::string base;
    int number = 0;
    const std::string name =
        "\xDF"
        "_mo_2";
    EXPECT_FALSE(desk::printing::SplitVariantName(name, base, number));
    EXPECT_EQ(base, name);
}

}  // namespace
