#pragma once
// The region combos: province, city and district of the sender and of the recipient,
// whose item lists cascade from the region table. Each item carries its region id as
// item data; a placeholder item carries 0. The combos' texts stay free to type.

#include "desk/state/region_record.h"

#include <optional>
#include <string>
#include <vector>

class QComboBox;

namespace desk::forms {
class DeskWindow;
}  // namespace desk::forms

namespace desk::senders {

// Refills a province, city and district combo from the region table, each starting with
// its placeholder (GBK). The province combo gets each province once: a record adds its
// province only when its id is above the last province id added.
void FillRegionCombos(const std::vector<state::RegionRecord>& table, QComboBox& province, QComboBox& city,
                      QComboBox& district, const std::string& provincePlaceholder, const std::string& cityPlaceholder,
                      const std::string& districtPlaceholder);

// Refills the city combo with the cities of a province (each added only when its id is
// above the last city id added) and resets the district combo. Without a province id
// above 0, the province combo's selected item gives it. A placeholder given is added
// first and selected.
void FillCityCombos(const std::vector<state::RegionRecord>& table, std::optional<int> provinceId, QComboBox& province,
                    QComboBox& city, QComboBox& district, const std::optional<std::string>& cityPlaceholder,
                    const std::optional<std::string>& districtPlaceholder);

// Refills the district combo with the districts of a city, skipping only a repeat of
// the district id added last. Without a city id above 0, the city combo's selected item
// gives it.
void FillDistrictCombo(const std::vector<state::RegionRecord>& table, std::optional<int> cityId, QComboBox& city,
                       QComboBox& district, const std::optional<std::string>& placeholder);

// Item-chosen handlers: a province refills its group's city combo and resets the
// district combo; a city refills its group's district combo. The district combos have
// none.
void OnSenderProvinceSelected(forms::DeskWindow& window);
void OnSenderCitySelected(forms::DeskWindow& window);
void OnRecipientProvinceSelected(forms::DeskWindow& window);
void OnRecipientCitySelected(forms::DeskWindow& window);

// Connects the item-chosen handlers of both groups' province and city combos.
void ConnectRegionComboHandlers(forms::DeskWindow& window);

}  // namespace desk::senders
