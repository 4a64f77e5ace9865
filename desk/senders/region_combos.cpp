/*
 * Fills the sender and recipient province, city and district combos from a region table passed in.
 * It hooks the province and city combos so that a user's choice cascades downward. Each fill first
 * resets its combos, adding an optional placeholder with id 0. It then scans the whole table in
 * order, reading the parent id from the other combo's item data when no id is passed. The handlers
 * take the table from the window's state at the moment of the choice and always pass the shared
 * region placeholder.
 */
#include "desk/senders/region_combos.h"

#include "desk/forms/desk_window.h"
#include "desk/forms/region_placeholder.h"
#include "desk/state/desk_state.h"
#include "platform/gbk.h"

#include <QComboBox>

namespace desk::senders {

namespace {

void AddItem(QComboBox& combo, const std::string& text, int id)
{
    combo.addItem(platform::GbkToQString(text), id);
}

// Empties a combo and, when a placeholder is given, adds it with id 0 and selects it.
void ResetCombo(QComboBox& combo, const std::optional<std::string>& placeholder)
{
    combo.clear();
    if (placeholder) {
        AddItem(combo, *placeholder, 0);
        combo.setCurrentIndex(0);
    }
}

int SelectedId(const QComboBox& combo)
{
    return combo.currentIndex() < 0 ? 0 : combo.currentData().toInt();
}

}  // namespace

void FillRegionCombos(const std::vector<state::RegionRecord>& table, QComboBox& province, QComboBox& city,
                      QComboBox& district, const std::string& provincePlaceholder, const std::string& cityPlaceholder,
                      const std::string& districtPlaceholder)
{
    ResetCombo(province, provincePlaceholder);
    ResetCombo(city, cityPlaceholder);
    ResetCombo(district, districtPlaceholder);
    // Relies on the table being ordered by province id: ids 1, 2, 2, 3 add 1, 2 and 3, while 3, 1
    // would add only 3.
    int last = 0;
    for (const state::RegionRecord& record : table) {
        if (record.ProvinceId > last) {
            last = record.ProvinceId;
            AddItem(province, record.ProvinceName, record.ProvinceId);
        }
    }
}

void FillCityCombos(const std::vector<state::RegionRecord>& table, std::optional<int> provinceId, QComboBox& province,
                    QComboBox& city, QComboBox& district, const std::optional<std::string>& cityPlaceholder,
                    const std::optional<std::string>& districtPlaceholder)
{
    ResetCombo(city, cityPlaceholder);
    ResetCombo(district, districtPlaceholder);
    // An id above 0 wins. std::nullopt or 0 uses the province combo's item data, which is 0 for
    // the placeholder and so matches no record.
    const int id = provinceId && *provinceId > 0 ? *provinceId : SelectedId(province);
    int last = 0;
    for (const state::RegionRecord& record : table) {
        // Cities are filtered by province and de-duplicated by rising id, the same way as
        // provinces: city ids 4, 4, 7 add 4 and then 7.
        if (record.ProvinceId == id && record.CityId > last) {
            last = record.CityId;
            AddItem(city, record.CityName, record.CityId);
        }
    }
}

void FillDistrictCombo(const std::vector<state::RegionRecord>& table, std::optional<int> cityId, QComboBox& city,
                       QComboBox& district, const std::optional<std::string>& placeholder)
{
    ResetCombo(district, placeholder);
    const int id = cityId && *cityId > 0 ? *cityId : SelectedId(city);
    int last = 0;
    for (const state::RegionRecord& record : table) {
        // Only an immediate repeat is skipped here, not any lower id: district ids 5, 5, 3 add 5
        // and then 3.
        if (record.CityId == id && record.DistrictId != last) {
            last = record.DistrictId;
            AddItem(district, record.DistrictName, record.DistrictId);
        }
    }
}

namespace {

void OnProvinceSelected(forms::DeskWindow& window, const forms::RegionCombos& group)
{
    // Passing std::nullopt makes FillCityCombos read the province from the combo's current item,
    // which is the item just chosen.
    FillCityCombos(window.State().RegionTable(), std::nullopt, *group.province, *group.city, *group.district,
                   forms::RegionPlaceholder(), forms::RegionPlaceholder());
}

void OnCitySelected(forms::DeskWindow& window, const forms::RegionCombos& group)
{
    // The city comes from the city combo's current item, the one the user just chose.
    FillDistrictCombo(window.State().RegionTable(), std::nullopt, *group.city, *group.district,
                      forms::RegionPlaceholder());
}

// Runs handler when the user chooses an item of the combo.
void OnItemChosen(forms::DeskWindow& window, QComboBox* combo, void (*handler)(forms::DeskWindow&))
{
    // The window's widget is the connection's context, so Qt ends the connection when that widget
    // is destroyed. The window is captured by reference and must outlive the connection.
    QObject::connect(combo, &QComboBox::activated, &window.Widget(), [&window, handler](int) { handler(window); });
}

}  // namespace

void OnSenderProvinceSelected(forms::DeskWindow& window)
{
    OnProvinceSelected(window, window.Controls().sender.region);
}
void OnSenderCitySelected(forms::DeskWindow& window)
{
    OnCitySelected(window, window.Controls().sender.region);
}
void OnRecipientProvinceSelected(forms::DeskWindow& window)
{
    OnProvinceSelected(window, window.Controls().recipient.region);
}
void OnRecipientCitySelected(forms::DeskWindow& window)
{
    OnCitySelected(window, window.Controls().recipient.region);
}

// Only the province and city combos get handlers, so choosing a district refills nothing.
void ConnectRegionComboHandlers(forms::DeskWindow& window)
{
    const forms::MainControls& controls = window.Controls();
    OnItemChosen(window, controls.sender.region.province, OnSenderProvinceSelected);
    OnItemChosen(window, controls.sender.region.city, OnSenderCitySelected);
    OnItemChosen(window, controls.recipient.region.province, OnRecipientProvinceSelected);
    OnItemChosen(window, controls.recipient.region.city, OnRecipientCitySelected);
}

}  // namespace desk::senders
