#pragma once
// The open and save file dialogs (Qt Widgets) and their pure parts. Texts are GBK.

#include <string>
#include <vector>

class QWidget;

namespace common {

// Shows the open dialog (or the save dialog when save is true) and returns the number
// of chosen names; 0 when the user cancels. names (when given) is emptied first and
// receives the chosen full paths.
// - filter: pairs "description|patterns" joined by "|", patterns separated by ";"
//   ("Text|*.txt;*.csv|All|*.*"); filterIndex picks the pair to start with (1 = first).
// - title: "打开" when empty; initialDirectory: the program directory when empty.
// - save: a typed name without an extension gets "." + defaultExtension (when that is
//   not empty).
// - multiSelect applies to the open dialog only.
// - bufferSize is accepted for the callers' sake; the dialog has no name buffer.
int ShowFileDialog(const std::string& title, const std::string& filter = "", std::vector<std::string>* names = nullptr,
                   int filterIndex = 0, const std::string& defaultExtension = "", QWidget* owner = nullptr,
                   const std::string& initialDirectory = "", bool save = false, bool multiSelect = false,
                   int bufferSize = 0);

// ShowFileDialog with the same arguments; the chosen names joined by "|", or an empty
// text when nothing was chosen.
std::string ChooseFilesJoined(const std::string& title, const std::string& filter = "", int filterIndex = 0,
                              const std::string& defaultExtension = "", QWidget* owner = nullptr,
                              const std::string& initialDirectory = "", bool save = false, bool multiSelect = false,
                              int bufferSize = 0);

// The pure parts of the dialogs, exposed for tests.
// "desc|*.a;*.b|desc2|*.c" -> {"desc (*.a *.b)", "desc2 (*.c)"}.
std::vector<std::string> FileDialogFilters(const std::string& filter);
// names[0] + "|" + names[1] + ...; empty for no names.
std::string JoinChosenNames(const std::vector<std::string>& names);
// The saved name: name + "." + defaultExtension when FileExtension finds none in it
// (no "." in the file name, or a blank after its last one).
std::string SaveNameWithExtension(const std::string& name, const std::string& defaultExtension);

}  // namespace common
