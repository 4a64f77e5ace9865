/*
 * Shows a Qt open or save dialog from GBK texts and returns the chosen paths as GBK.
 * FileDialogFilters turns the pipe-separated filter text into Qt name filters. The dialog's file
 * list passes through a proxy that formats sizes and dates in the default QLocale. After the user
 * accepts, the paths are converted, a save name gets the default extension, and ChooseFilesJoined
 * joins the names with '|'.
 */
#include "common/file_dialog.h"

#include "common/paths.h"
#include "common/text.h"
#include "platform/gbk.h"
#include "platform/native_path.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QStringList>

namespace common {

namespace {

// The dialog's file list with sizes and dates written in the program's default
// locale: the file system model writes them in the system's, which need not be the
// language of the rest of the program.
class FileListInDefaultLocale : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    // Only the display texts of the size and date columns are rewritten. Any other role, column,
    // invalid index, or a source that is not a QFileSystemModel passes through unchanged.
    QVariant data(const QModelIndex& index, int role) const override
    {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || files == nullptr || !index.isValid()) {
            return QIdentityProxyModel::data(index, role);
        }
        // The proxy's index is mapped to the source model before the model is asked about the
        // file.
        const QModelIndex file = mapToSource(index);
        switch (index.column()) {
            case kSizeColumn:
                // Folders get an empty size cell.
                return files->isDir(file) ? QString() : QLocale().formattedDataSize(files->size(file));
            case kDateColumn:
                return QLocale().toString(files->lastModified(file), QLocale::ShortFormat);
            default:
                return QIdentityProxyModel::data(index, role);
        }
    }

private:
    // QFileSystemModel's columns are 0 name, 1 size, 2 type and 3 date modified.
    static constexpr int kSizeColumn = 1;
    static constexpr int kDateColumn = 3;
};

}  // namespace

std::vector<std::string> FileDialogFilters(const std::string& filter)
{
    std::vector<std::string> filters;
    // Split character by character: a GBK trail byte can be 0x7C.
    const std::vector<std::string> parts = TextSplit(filter, "|");
    // Entries are read in pairs, so a trailing description without patterns is dropped: "A|*.a|B"
    // gives only "A (*.a)".
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        // Qt reads the patterns from the last parentheses of an entry, separated by
        // spaces; the description keeps any parentheses of its own.
        std::string patterns = parts[i + 1];
        for (char& c : patterns) {
            if (c == ';') {
                c = ' ';
            }
        }
        filters.push_back(parts[i] + " (" + patterns + ")");
    }
    return filters;
}

std::string JoinChosenNames(const std::vector<std::string>& names)
{
    std::string joined;
    for (size_t i = 0; i < names.size(); ++i) {
        if (i > 0) {
            joined.push_back('|');
        }
        joined.append(names[i]);
    }
    return joined;
}

std::string SaveNameWithExtension(const std::string& name, const std::string& defaultExtension)
{
    // A name that already has an extension is kept: "data.csv" stays as it is, and "data" with
    // "txt" becomes "data.txt".
    if (defaultExtension.empty() || !FileExtension(name).empty()) {
        return name;
    }
    return name + "." + defaultExtension;
}

int ShowFileDialog(const std::string& title, const std::string& filter, std::vector<std::string>* names,
                   int filterIndex, const std::string& defaultExtension, QWidget* owner,
                   const std::string& initialDirectory, bool save, bool multiSelect, int /*bufferSize*/)
{
    // names is emptied before the dialog shows, so after a cancel it holds no earlier results.
    if (names) {
        names->clear();
    }
    const std::string shownTitle = title.empty() ? std::string("\xB4\xF2\xBF\xAA") : title;  // "打开"
    const std::string folder = initialDirectory.empty() ? platform::ExecutableDirectory() : initialDirectory;
    QFileDialog dialog(owner, platform::GbkToQString(shownTitle), platform::GbkToQString(folder));
    // The dialog is the proxy's parent, so the proxy is deleted together with the dialog.
    dialog.setProxyModel(new FileListInDefaultLocale(&dialog));
    const std::vector<std::string> filters = FileDialogFilters(filter);
    if (!filters.empty()) {
        QStringList nameFilters;
        for (const std::string& entry : filters) {
            nameFilters.append(platform::GbkToQString(entry));
        }
        dialog.setNameFilters(nameFilters);
        // filterIndex counts from 1. A value of 0, or one beyond the list, leaves the dialog's
        // default selection.
        if (filterIndex >= 1 && filterIndex <= nameFilters.size()) {
            dialog.selectNameFilter(nameFilters[filterIndex - 1]);
        }
    }
    if (save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // The save dialog does not ask before an existing file is chosen; the caller decides what
        // to do with it.
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(multiSelect ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    }
    if (dialog.exec() != QDialog::Accepted) {
        return 0;
    }
    std::vector<std::string> chosen;
    for (const QString& file : dialog.selectedFiles()) {
        chosen.push_back(platform::QStringToGbk(file));
    }
    // A save keeps only the first chosen path, adding the default extension when the path has
    // none.
    if (save && !chosen.empty()) {
        chosen = {SaveNameWithExtension(chosen.front(), defaultExtension)};
    }
    const int count = static_cast<int>(chosen.size());
    if (names) {
        *names = std::move(chosen);
    }
    return count;
}

std::string ChooseFilesJoined(const std::string& title, const std::string& filter, int filterIndex,
                              const std::string& defaultExtension, QWidget* owner, const std::string& initialDirectory,
                              bool save, bool multiSelect, int bufferSize)
{
    std::vector<std::string> names;
    // The count is not needed here: after a cancel, names is empty and joins to an empty text.
    ShowFileDialog(title, filter, &names, filterIndex, defaultExtension, owner, initialDirectory, save, multiSelect,
                   bufferSize);
    return JoinChosenNames(names);
}

}  // namespace common
