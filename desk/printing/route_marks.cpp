/*
 * Derives a route mark from a GBK province, city and district. RouteMark takes the district when
 * it ends in 市 or 县, and the city otherwise. Under the simple option it cuts that suffix and
 * shortens the province, either by a fixed table or by dropping 省. ReadRouteMarkOptions rereads
 * the settings file on each call, so callers hold the options they read.
 */
#include "desk/printing/route_marks.h"

#include "common/paths.h"
#include "platform/gbk.h"
#include "platform/ini_file.h"

#include <array>
#include <utility>

namespace desk::printing {

namespace {

// Ends in 市 or 县. Both are double-byte characters, so comparing the last two bytes
// never matches the tail of another character.
bool EndsInPlaceSuffix(const std::string& name)
{
    // Converted to GBK once, on the first call, and kept for the life of the program, like the
    // other GBK constants here.
    static const std::string city = platform::Utf8ToGbk("市");
    static const std::string county = platform::Utf8ToGbk("县");
    return name.ends_with(city) || name.ends_with(county);
}

std::string CutSuffix(const std::string& name)
{
    // Drops the last two bytes, which is one double-byte suffix; every caller checks for the
    // suffix first.
    return name.substr(0, name.size() - 2);
}

std::string ShortProvince(const std::string& province)
{
    static const auto table = [] {
        std::array<std::pair<std::string, std::string>, 7> rows = {{
            {"内蒙古自治区", "内蒙古"},
            {"广西壮族自治区", "广西"},
            {"西藏自治区", "西藏"},
            {"宁夏回族自治区", "宁夏"},
            {"新疆维吾尔自治区", "新疆"},
            {"香港特别行政区", "香港"},
            {"澳门特别行政区", "澳门"},
        }};
        for (auto& [full, shortForm] : rows) {
            full = platform::Utf8ToGbk(full);
            shortForm = platform::Utf8ToGbk(shortForm);
        }
        return rows;
    }();
    static const std::string provinceSuffix = platform::Utf8ToGbk("省");
    for (const auto& [full, shortForm] : table) {
        if (province == full) {
            return shortForm;
        }
    }
    // Example: 广东省 gives 广东, while 北京市 is neither in the table nor ends in 省, so it comes back
    // whole.
    return province.ends_with(provinceSuffix) ? CutSuffix(province) : province;
}

}  // namespace

RouteMarkOptions ReadRouteMarkOptions()
{
    const std::string settings = common::ProgramFile("inc\\cfgtmprec.ini");
    return {platform::ReadIniText(settings, "expprint", "includeprovince", "0") == "1",
            platform::ReadIniText(settings, "expprint", "simple", "1") == "1"};
}

std::string RouteMark(const RouteMarkOptions& options, const std::string& province, const std::string& city,
                      const std::string& district)
{
    const bool simple = options.Simple;
    std::string place;
    // Example, simple: district 南山区 and city 深圳市 give 深圳; a district 昆山市 gives 昆山 whatever the
    // city is.
    if (EndsInPlaceSuffix(district)) {
        place = simple ? CutSuffix(district) : district;
    } else if (simple && EndsInPlaceSuffix(city)) {
        place = CutSuffix(city);
    } else {
        place = city;
    }
    if (!options.IncludeProvince) {
        return place;
    }
    // Example, simple with the province included: 广东省, 深圳市, 南山区 gives 广东 深圳.
    return (simple ? ShortProvince(province) : province) + " " + place;
}

}  // namespace desk::printing
