// Weak defaults of the start steps that other features define; a feature's own
// definition replaces the default at link time.
#include "desk/start_sequence.h"

#include "platform/gbk.h"

#include <QComboBox>

__attribute__((weak)) void RunLauncher() {}

__attribute__((weak)) void FillRegionCombos(QComboBox& province, QComboBox& city, QComboBox& district,
                                            const std::string& provincePlaceholder,
                                            const std::string& cityPlaceholder,
                                            const std::string& districtPlaceholder)
{
    const auto reset = [](QComboBox& combo, const std::string& placeholder) {
        combo.clear();
        combo.addItem(platform::GbkToQString(placeholder), 0);
        combo.setCurrentIndex(0);
    };
    reset(province, provincePlaceholder);
    reset(city, cityPlaceholder);
    reset(district, districtPlaceholder);
}

__attribute__((weak)) void FillSenderList(MainWindow&) {}

__attribute__((weak)) void StartUsageBeacon() {}
