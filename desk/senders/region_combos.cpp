#include "desk/senders/region_combos.h"

#include "desk/forms/desk_window.h"
#include "desk/forms/region_combo_names.h"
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
    const int id = provinceId && *provinceId > 0 ? *provinceId : SelectedId(province);
    int last = 0;
    for (const state::RegionRecord& record : table) {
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
        if (record.CityId == id && record.DistrictId != last) {
            last = record.DistrictId;
            AddItem(district, record.DistrictName, record.DistrictId);
        }
    }
}

namespace {

void OnProvinceSelected(forms::DeskWindow& window, const forms::RegionComboNames& group)
{
    QComboBox* province = window.Find<QComboBox>(group.province);
    QComboBox* city = window.Find<QComboBox>(group.city);
    QComboBox* district = window.Find<QComboBox>(group.district);
    if (province == nullptr || city == nullptr || district == nullptr)
        return;
    FillCityCombos(window.State().RegionTable, std::nullopt, *province, *city, *district, forms::RegionPlaceholder(),
                   forms::RegionPlaceholder());
}

void OnCitySelected(forms::DeskWindow& window, const forms::RegionComboNames& group)
{
    QComboBox* city = window.Find<QComboBox>(group.city);
    QComboBox* district = window.Find<QComboBox>(group.district);
    if (city == nullptr || district == nullptr)
        return;
    FillDistrictCombo(window.State().RegionTable, std::nullopt, *city, *district, forms::RegionPlaceholder());
}

// Runs handler when the user chooses an item of the named combo.
void OnItemChosen(forms::DeskWindow& window, const char* combo, void (*handler)(forms::DeskWindow&))
{
    if (QComboBox* control = window.Find<QComboBox>(combo)) {
        QObject::connect(control, &QComboBox::activated, &window.Widget(),
                         [&window, handler](int) { handler(window); });
    }
}

}  // namespace

void OnSenderProvinceSelected(forms::DeskWindow& window)
{
    OnProvinceSelected(window, forms::SenderRegionCombos());
}
void OnSenderCitySelected(forms::DeskWindow& window)
{
    OnCitySelected(window, forms::SenderRegionCombos());
}
void OnRecipientProvinceSelected(forms::DeskWindow& window)
{
    OnProvinceSelected(window, forms::RecipientRegionCombos());
}
void OnRecipientCitySelected(forms::DeskWindow& window)
{
    OnCitySelected(window, forms::RecipientRegionCombos());
}

void ConnectRegionComboHandlers(forms::DeskWindow& window)
{
    OnItemChosen(window, forms::SenderRegionCombos().province, OnSenderProvinceSelected);
    OnItemChosen(window, forms::SenderRegionCombos().city, OnSenderCitySelected);
    OnItemChosen(window, forms::RecipientRegionCombos().province, OnRecipientProvinceSelected);
    OnItemChosen(window, forms::RecipientRegionCombos().city, OnRecipientCitySelected);
}

}  // namespace desk::senders
