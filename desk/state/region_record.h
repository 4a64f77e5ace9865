#pragma once
// One row of the region table that the region combos offer.

#include <string>

namespace desk::state {

struct RegionRecord {
    std::string ProvinceName;  // GBK
    int ProvinceId = 0;
    std::string CityName;  // GBK
    int CityId = 0;
    std::string DistrictName;  // GBK
    int DistrictId = 0;
};

}  // namespace desk::state
