// Route marks under each form of "inc\cfgtmprec.ini" [expprint] includeprovince/simple.
#include "desk/printing/route_marks.h"
#include "platform/gbk.h"
#include "platform/ini_file.h"
#include "platform/native_path.h"
#include "tests/support/case_names.h"
#include "tests/support/temp_program_directory.h"

#include <gtest/gtest.h>
#include <filesystem>
#include <optional>

namespace {

// One row per case: simple and includeProvince are written to [expprint] only when set, and
// expected is the mark, in UTF-8, for the given province, city and district.
struct RouteMarkCase {
    const char* name;
    std::optional<const char*> simple;           // nullopt: key absent
    std::optional<const char*> includeProvince;  // nullopt: key absent
    const char* province;
    const char* city;
    const char* district;
    const char* expected;
};

// A county-level city or county replaces the city in the mark, as 昆山 for 昆山市. An unknown district
// such as 其他区 falls back to the prefecture, which is kept whole. With the province on, its short
// form, one blank, then the place are joined: 广东省 and 广州市 give "广东 广州". The blank stays when the
// city is empty, so the result is "广东 ".
const RouteMarkCase kCases[] = {
    // Defaults: simple on, no province.
    {"CityShortened", {}, {}, "广东省", "广州市", "天河区", "广州"},
    {"CountyLevelCity", {}, {}, "江苏省", "苏州市", "昆山市", "昆山"},
    {"County", {}, {}, "广东省", "湛江市", "徐闻县", "徐闻"},
    {"CityOfAnAutonomousPrefecture", {}, {}, "吉林省", "延边朝鲜族自治州", "延吉市", "延吉"},
    {"PrefectureForAnUnknownDistrict", {}, {}, "吉林省", "延边朝鲜族自治州", "其他区", "延边朝鲜族自治州"},
    {"CityWithoutProvince", {}, {}, "", "北京市", "", "北京"},
    {"NothingKnown", {}, {}, "", "", "", ""},
    // Simple with the province, shortened.
    {"ProvinceShortened", "1", "1", "广东省", "广州市", "天河区", "广东 广州"},
    {"ProvinceXinjiang", "1", "1", "新疆维吾尔自治区", "乌鲁木齐市", "天山区", "新疆 乌鲁木齐"},
    {"ProvinceInnerMongolia", "1", "1", "内蒙古自治区", "呼和浩特市", "新城区", "内蒙古 呼和浩特"},
    {"ProvinceGuangxi", "1", "1", "广西壮族自治区", "南宁市", "青秀区", "广西 南宁"},
    {"ProvinceTibet", "1", "1", "西藏自治区", "拉萨市", "城关区", "西藏 拉萨"},
    {"ProvinceNingxia", "1", "1", "宁夏回族自治区", "银川市", "兴庆区", "宁夏 银川"},
    {"ProvinceHongKong", "1", "1", "香港特别行政区", "香港岛", "中西区", "香港 香港岛"},
    {"ProvinceMacau", "1", "1", "澳门特别行政区", "澳门半岛", "花地玛堂区", "澳门 澳门半岛"},
    {"ProvinceBeijingMunicipality", "1", "1", "北京市", "北京市", "朝阳区", "北京市 北京"},
    {"ProvinceWithoutCity", "1", "1", "广东省", "", "", "广东 "},
    {"ProvinceWithSimpleKeyAbsent", {}, "1", "江苏省", "苏州市", "昆山市", "江苏 昆山"},
    // Names unchanged.
    {"FullCountyLevelCity", "0", {}, "江苏省", "苏州市", "昆山市", "昆山市"},
    {"FullNamesWithProvince", "0", "1", "江苏省", "苏州市", "昆山市", "江苏省 昆山市"},
    {"FullCity", "0", {}, "广东省", "广州市", "天河区", "广州市"},
    {"FullNamesWithAutonomousRegion", "0", "1", "新疆维吾尔自治区", "乌鲁木齐市", "天山区",
     "新疆维吾尔自治区 乌鲁木齐市"},
    // Only the exact text "1" switches an option on.
    {"TrueIsNotOn", "true", "true", "江苏省", "苏州市", "昆山市", "昆山市"},
    {"ZeroOneIsNotOn", "01", "01", "广东省", "广州市", "天河区", "广州市"},
    {"ProvinceZeroOneIsNotOn", "1", "01", "广东省", "广州市", "天河区", "广州"},
};

// gtest builds a new fixture for each case, so an ini written by one case never reaches the next.
// ReadRouteMarkOptions takes no path and must find inc\cfgtmprec.ini under this directory.
class RouteMarkTest : public testing::TestWithParam<RouteMarkCase> {
protected:
    testing_support::TempProgramDirectory dir_{false};
};

TEST_P(RouteMarkTest, FollowsTheOptions)
{
    const RouteMarkCase& c = GetParam();
    // The inc folder has to exist before WriteIniText can create the file in it.
    std::filesystem::create_directories(dir_.File("inc"));
    const std::string ini = platform::GbkPathOf(dir_.File("inc/cfgtmprec.ini"));
    // The template history shares the section; it must not disturb the options.
    ASSERT_TRUE(platform::WriteIniText(ini, "expprint", "tmprec1", "a.wmb"));
    // An absent key leaves the default in force: the simple form, without the province.
    if (c.simple) {
        ASSERT_TRUE(platform::WriteIniText(ini, "expprint", "simple", *c.simple));
    }
    if (c.includeProvince) {
        ASSERT_TRUE(platform::WriteIniText(ini, "expprint", "includeprovince", *c.includeProvince));
    }
    // The options are read only after the file is written. The names go in as GBK, and the mark is
    // converted back so it can be compared with the UTF-8 table.
    const std::string mark =
        desk::printing::RouteMark(desk::printing::ReadRouteMarkOptions(), platform::Utf8ToGbk(c.province),
                                  platform::Utf8ToGbk(c.city), platform::Utf8ToGbk(c.district));
    EXPECT_EQ(platform::GbkToUtf8(mark), c.expected);
}

// Each instance takes its test name from testing_support::CaseName(), which is given the case
// table's rows.
INSTANTIATE_TEST_SUITE_P(Options, RouteMarkTest, testing::ValuesIn(kCases), testing_support::CaseName());

// No inc folder and no ini exist here, so both defaults apply. 昆山市 is shortened to 昆山, and 江苏省
// does not appear.
TEST(RouteMarkDefaults, MissingFileGivesSimpleMarkWithoutProvince)
{
    testing_support::TempProgramDirectory dir(false);
    EXPECT_EQ(platform::GbkToUtf8(
                  desk::printing::RouteMark(desk::printing::ReadRouteMarkOptions(), platform::Utf8ToGbk("江苏省"),
                                            platform::Utf8ToGbk("苏州市"), platform::Utf8ToGbk("昆山市"))),
              "昆山");
}

// This checks that ReadRouteMarkOptions rereads the file on every call instead of keeping an
// earlier answer.
TEST(RouteMarkDefaults, OptionsAreReadAsTheFileHoldsThemNow)
{
    testing_support::TempProgramDirectory dir(false);
    std::filesystem::create_directories(dir.File("inc"));
    const std::string ini = platform::GbkPathOf(dir.File("inc/cfgtmprec.ini"));
    const std::string province = platform::Utf8ToGbk("广东省");
    const std::string city = platform::Utf8ToGbk("广州市");
    EXPECT_EQ(
        platform::GbkToUtf8(desk::printing::RouteMark(desk::printing::ReadRouteMarkOptions(), province, city, "")),
        "广州");
    // The section and key are spelled in mixed case here, so the second expectation also requires
    // a case-insensitive lookup.
    ASSERT_TRUE(platform::WriteIniText(ini, "ExpPrint", "IncludeProvince", "1"));
    EXPECT_EQ(
        platform::GbkToUtf8(desk::printing::RouteMark(desk::printing::ReadRouteMarkOptions(), province, city, "")),
        "广东 广州");
}

}  // namespace
