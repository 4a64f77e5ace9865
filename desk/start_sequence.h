#pragma once
// Steps of the desk's start sequence that belong to other features; each feature
// defines its function in its own file.

#include <string>

class MainWindow;
class QComboBox;

// Runs the launcher window modally (component check, update offer); it may set
// desk::QuitAfterLauncher to 1.
void RunLauncher();

// Rebuilds desk::PrinterConfigs and fills the printer list with one row per installed
// printer, selecting the row named by "inc\config.ini" [singleprint] select.
void FillPrinterConfigList(MainWindow& window);

// Refills a province, city and district combo from the region table, each starting with
// its placeholder (GBK).
void FillRegionCombos(QComboBox& province, QComboBox& city, QComboBox& district,
                      const std::string& provincePlaceholder, const std::string& cityPlaceholder,
                      const std::string& districtPlaceholder);

// Fills the sender address list from the sender database.
void FillSenderList(MainWindow& window);

// Starts the thread that sends one usage beacon.
void StartUsageBeacon();
