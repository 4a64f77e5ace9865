#pragma once
// Steps of the desk's start sequence that belong to other features; each feature
// defines its function in its own file.

#include "desk/state/region_record.h"

#include <string>
#include <vector>

class MainWindow;

namespace desk {
class DeskState;
}
class QComboBox;

// Runs the launcher window modally (component check, update offer); it may set the
// state's QuitAfterLauncher to 1.
void RunLauncher(desk::DeskState& state);

// Rebuilds the state's PrinterConfigs and fills the printer list with one row per installed
// printer, selecting the row named by "inc\config.ini" [singleprint] select.
void FillPrinterConfigList(MainWindow& window);

// Refills a province, city and district combo from the region table, each starting with
// its placeholder (GBK).
void FillRegionCombos(const std::vector<desk::RegionRecord>& table, QComboBox& province, QComboBox& city,
                      QComboBox& district, const std::string& provincePlaceholder, const std::string& cityPlaceholder,
                      const std::string& districtPlaceholder);

// Fills the sender address list from the sender database.
void FillSenderList(MainWindow& window);

// Starts the thread that sends one usage beacon.
void StartUsageBeacon(const desk::DeskState& state);
