/*
 * Builds per-printer configurations from "prints.cfg" and fills the main window's printer list.
 * LoadPrinterConfigs reads the file and the state's printer names and hands both to
 * ParsePrinterConfigs, which parses the JSON once and, per name, applies the first matching
 * "prints" entry. FillPrinterConfigList rebuilds those configurations, lists them and reselects
 * the printer stored in "inc\config.ini"; OnPrinterConfigSelectionChanged writes the user's later
 * choice back. FindPrinterConfig looks a name up in a built list.
 */
#include "desk/templates/printer_configs.h"

#include "common/json_value_text.h"
#include "common/paths.h"
#include "common/text.h"
#include "desk/forms/desk_window.h"
#include "desk/state/desk_state.h"
#include "platform/atomic_file.h"
#include "platform/gbk.h"
#include "platform/ini_file.h"
#include "platform/native_path.h"

#include <json-c/json.h>
#include <QSignalBlocker>
#include <QTreeWidget>

#include <memory>

namespace desk::templates {

namespace {

// The member as a JSON string's bytes, or nothing when it is missing or not a string.
std::optional<std::string> StringMember(json_object* object, const char* key)
{
    json_object* member = nullptr;
    if (!json_object_object_get_ex(object, key, &member) || !json_object_is_type(member, json_type_string)) {
        return std::nullopt;
    }
    // Uses the reported length, so embedded zero bytes survive and the name comparison stays byte
    // for byte.
    return std::string(json_object_get_string(member), static_cast<size_t>(json_object_get_string_len(member)));
}

std::string OffsetText(json_object* offset, const char* key)
{
    json_object* member = nullptr;
    // A missing "offset" object or key yields empty text; for "printdirect" that means portrait.
    if (offset == nullptr || !json_object_object_get_ex(offset, key, &member)) {
        return {};
    }
    return common::JsonValueText(member);
}

// Fills the configuration from the first element of the array that configures the
// printer of its name.
void ApplyFirstEntry(json_object* root, state::PrinterConfig& config)
{
    const size_t count = json_object_array_length(root);
    for (size_t i = 0; i < count; ++i) {
        json_object* element = json_object_array_get_idx(root, i);
        if (!json_object_is_type(element, json_type_object)) {
            continue;
        }
        const std::optional<std::string> type = StringMember(element, "type");
        const std::optional<std::string> model = StringMember(element, "model");
        // Only entries with type "prints" and a model equal to the printer's name count.
        if (!type || !model || *type != "prints" || *model != config.PrinterName) {
            continue;
        }
        json_object* offset = nullptr;
        json_object_object_get_ex(element, "offset", &offset);
        // The integer is divided by ten: printh 15 gives OffsetH 1.5.
        config.OffsetH = common::TextToInteger(OffsetText(offset, "printh")) / 10.0;
        config.OffsetV = common::TextToInteger(OffsetText(offset, "printv")) / 10.0;
        // Only exactly "h" means landscape; any other or missing value is portrait.
        config.Portrait = OffsetText(offset, "printdirect") == "h" ? 0 : 1;
        // First match wins; later entries for the same printer are ignored, and no match leaves
        // the defaults.
        return;
    }
}

struct JsonRelease {
    // Drops the reference the parser returned, freeing the whole document.
    void operator()(json_object* object) const { json_object_put(object); }
};

}  // namespace

void ResetPrinterConfig(state::PrinterConfig& config)
{
    config = state::PrinterConfig{};
}

std::vector<state::PrinterConfig> ParsePrinterConfigs(const std::string& printsCfg,
                                                      const std::vector<std::string>& names)
{
    std::unique_ptr<json_object, JsonRelease> document;
    // Empty text is not parsed; the null document gives every printer the defaults.
    if (!printsCfg.empty()) {
        json_tokener* tokener = json_tokener_new();
        document.reset(json_tokener_parse_ex(tokener, printsCfg.data(), static_cast<int>(printsCfg.size())));
        // A document cut short, or followed by more than blanks, is no document.
        if (json_tokener_get_error(tokener) != json_tokener_success ||
            printsCfg.find_first_not_of(" \t\r\n", json_tokener_get_parse_end(tokener)) != std::string::npos) {
            document.reset();
        }
        // Freed only after the error and parse end were read, since both queries need the tokener.
        json_tokener_free(tokener);
    }
    // A root that is an object or a scalar counts like no document: defaults for all.
    const bool isArray = document && json_object_is_type(document.get(), json_type_array);
    std::vector<state::PrinterConfig> configs;
    for (const std::string& name : names) {
        // Empty names are skipped, so there can be fewer configurations, and list rows, than
        // names.
        if (name.empty()) {
            continue;
        }
        state::PrinterConfig config;
        ResetPrinterConfig(config);
        config.PrinterName = name;
        if (isArray) {
            ApplyFirstEntry(document.get(), config);
        }
        configs.push_back(config);
    }
    return configs;
}

void LoadPrinterConfigs(state::DeskState& state)
{
    // A missing or unreadable file gives "", hence defaults for every printer.
    const std::string bytes = platform::ReadWholeFile(platform::FsPath(common::ProgramFile("prints.cfg"))).value_or("");
    state.PrinterConfigs = ParsePrinterConfigs(bytes, state.Printers().PrinterNames());
}

state::PrinterConfig FindPrinterConfig(const std::string& name, const std::vector<state::PrinterConfig>& configs)
{
    for (const state::PrinterConfig& config : configs) {
        if (config.PrinterName == name) {
            return config;
        }
    }
    state::PrinterConfig none;
    // Unlike a parsed default (Portrait 1), an unknown name gives landscape.
    none.Portrait = 0;
    return none;
}

void FillPrinterConfigList(forms::DeskWindow& window)
{
    state::DeskState& state = window.State();
    // Read before the list is rebuilt, since the cleared list cannot tell the remembered choice.
    const std::string select =
        platform::ReadIniText(common::ProgramFile("inc\\config.ini"), "singleprint", "select", "");
    LoadPrinterConfigs(state);
    QTreeWidget* list = window.Controls().printerList;
    // Filling the list is no choice of the user's: the remembered printer stays
    // remembered even when it is no longer installed.
    const QSignalBlocker blocker(list);
    // With signals blocked, clearing and setCurrentItem emit nothing, so
    // OnPrinterConfigSelectionChanged does not rewrite "inc\config.ini".
    list->clear();
    for (const state::PrinterConfig& config : state.PrinterConfigs) {
        auto* item = new QTreeWidgetItem(list, QStringList{platform::GbkToQString(config.PrinterName)});
        // An empty select matches no row; with duplicate names the last match becomes current.
        if (!select.empty() && config.PrinterName == select) {
            list->setCurrentItem(item);
        }
    }
    // Scrolls to the first row even when the selected row lies further down.
    if (list->topLevelItemCount() > 0) {
        list->scrollToItem(list->topLevelItem(0));
    }
}

void OnPrinterConfigSelectionChanged(forms::DeskWindow& window)
{
    const QTreeWidget* list = window.Controls().printerList;
    // With no current item, e.g. an empty list, nothing is written.
    if (list->currentItem() == nullptr) {
        return;
    }
    // Converted back to GBK, the form FillPrinterConfigList compares the stored name with.
    platform::WriteIniText(common::ProgramFile("inc\\config.ini"), "singleprint", "select",
                           platform::QStringToGbk(list->currentItem()->text(0)));
}

}  // namespace desk::templates
