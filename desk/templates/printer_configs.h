#pragma once
// Printer configurations: the offsets and paper orientation of every installed
// printer, read from "prints.cfg" (a JSON array, never written by the system), and the
// main window's printer list.
//
// The installed printers come through the desk state's PrinterList, so tests run on a
// fixed list and never reach a real printer.

#include "desk/state/printer_config.h"

#include <string>
#include <vector>

namespace desk::forms {
class DeskWindow;
}  // namespace desk::forms

namespace desk::state {
class DeskState;
}  // namespace desk::state

namespace desk::templates {

// Empty name, offsets 0.0, Portrait 1.
void ResetPrinterConfig(state::PrinterConfig& config);

// One configuration per non-empty name, in the given order, from the text of
// "prints.cfg" (taken as it stands; names compare byte for byte). A text that is not
// JSON, or whose root is not an array, gives every printer 0.0, 0.0, 1.
std::vector<state::PrinterConfig> ParsePrinterConfigs(const std::string& printsCfg,
                                                      const std::vector<std::string>& names);

// Rebuilds the state's PrinterConfigs from ProgramDirectory + "prints.cfg" and the
// state's installed printers.
void LoadPrinterConfigs(state::DeskState& state);

// A copy of the first configuration whose PrinterName equals name byte for byte; when
// there is none, an all-zero record (empty name, 0.0, 0.0, Portrait 0).
state::PrinterConfig FindPrinterConfig(const std::string& name, const std::vector<state::PrinterConfig>& configs);

// Writes the text of the printer list's current item to "inc\config.ini"
// [singleprint] select.
void OnPrinterConfigSelectionChanged(forms::DeskWindow& window);

// Rebuilds the window state's PrinterConfigs and fills the printer list with one row per
// installed printer, selecting the row named by "inc\config.ini" [singleprint] select.
void FillPrinterConfigList(forms::DeskWindow& window);

}  // namespace desk::templates
