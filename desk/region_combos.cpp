/*
 * Fills cascading province, city and district combos from the global RegionTable. It also wires
 * the main window's sender and recipient groups, so choosing a province refills its cities and
 * choosing a city refills its districts. Each item carries its region id as item data and a
 * placeholder carries 0; SelectedId reads that data back. The fills rely on table order: a
 * province or city is added only when its id rises past the last one added.
 */
#include "desk/region_combos.h"

#include "desk/main_window.h"
#include "desk/start_sequence.h"
#include "platform/gbk.h"

#include <QComboBox>

namespace desk {

// Shared table read by every fill below. While it is empty, the combos get only their
// placeholders.
std::vector<RegionRecord> RegionTable;

// The fixed GBK text that the handlers below pass as the placeholder of every city and district
// combo they refill.
std::string RegionPlaceholder() { return "\xC7\xEB\xD1\xA1\xD4\xF1"; }

}  // namespace desk

namespace {

void AddItem(QComboBox& combo, const std::string& text, int id) { combo.addItem(platform::GbkToQString(text), id); }

// Empties a combo and, when a placeholder is given, adds it with id 0 and selects it.
void ResetCombo(QComboBox& combo, const std::optional<std::string>& placeholder) {
    combo.clear();
    if (placeholder) {
        AddItem(combo, *placeholder, 0);
        combo.setCurrentIndex(0);
    }
}

// Returns 0 when nothing is selected, the same id a placeholder carries, so callers treat both
// cases as no region.
int SelectedId(const QComboBox& combo) { return combo.currentIndex() < 0 ? 0 : combo.currentData().toInt(); }

}  // namespace

void FillRegionCombos(QComboBox& province, QComboBox& city, QComboBox& district,
                      const std::string& provincePlaceholder, const std::string& cityPlaceholder,
                      const std::string& districtPlaceholder) {
    ResetCombo(province, provincePlaceholder);
    ResetCombo(city, cityPlaceholder);
    ResetCombo(district, districtPlaceholder);
    // Example: province ids 1, 1, 2, 1 in table order add province 1 and then 2. The last 1 is
    // skipped because it is not above 2.
    int last = 0;
    for (const desk::RegionRecord& record : desk::RegionTable) {
        if (record.ProvinceId > last) {
            last = record.ProvinceId;
            AddItem(province, record.ProvinceName, record.ProvinceId);
        }
    }
}

void FillCityCombos(std::optional<int> provinceId, QComboBox& province, QComboBox& city, QComboBox& district,
                    const std::optional<std::string>& cityPlaceholder,
                    const std::optional<std::string>& districtPlaceholder) {
    ResetCombo(city, cityPlaceholder);
    ResetCombo(district, districtPlaceholder);
    // An explicit id above 0 wins. std::nullopt or 0 falls back to the province combo's selected
    // item.
    const int id = provinceId && *provinceId > 0 ? *provinceId : SelectedId(province);
    int last = 0;
    for (const desk::RegionRecord& record : desk::RegionTable) {
        if (record.ProvinceId == id && record.CityId > last) {
            last = record.CityId;
            AddItem(city, record.CityName, record.CityId);
        }
    }
}

void FillDistrictCombo(std::optional<int> cityId, QComboBox& city, QComboBox& district,
                       const std::optional<std::string>& placeholder) {
    ResetCombo(district, placeholder);
    const int id = cityId && *cityId > 0 ? *cityId : SelectedId(city);
    int last = 0;
    for (const desk::RegionRecord& record : desk::RegionTable) {
        // Districts compare with != rather than >, so only an immediate repeat is skipped: ids 5,
        // 5, 3 add 5 and then 3.
        if (record.CityId == id && record.DistrictId != last) {
            last = record.DistrictId;
            AddItem(district, record.DistrictName, record.DistrictId);
        }
    }
}

void ConnectRegionComboHandlers(MainWindow& window) {
    // The sender group's combos, then the recipient group's (UTF-8 object names).
    static constexpr const char* kGroups[2][3] = {
        {"组合框_发件信息_省", "组合框_发件信息_市", "组合框_发件信息_区"},
        {"组合框_收件信息_省", "组合框_收件信息_市", "组合框_收件信息_区"},
    };
    for (const auto& names : kGroups) {
        QComboBox* province = window.Find<QComboBox>(names[0]);
        QComboBox* city = window.Find<QComboBox>(names[1]);
        QComboBox* district = window.Find<QComboBox>(names[2]);
        // A group that lacks any of its three combos gets no handlers at all.
        if (province == nullptr || city == nullptr || district == nullptr) continue;
        // activated fires on a user's choice, not on setCurrentIndex, so the ResetCombo calls
        // inside the fills do not start the cascade again.
        QObject::connect(province, &QComboBox::activated, province, [province, city, district](int) {
            FillCityCombos(std::nullopt, *province, *city, *district, desk::RegionPlaceholder(),
                           desk::RegionPlaceholder());
        });
        QObject::connect(city, &QComboBox::activated, city, [city, district](int) {
            FillDistrictCombo(std::nullopt, *city, *district, desk::RegionPlaceholder());
        });
    }
}
