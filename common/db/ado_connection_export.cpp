// Exporting a table into a delimited text file, and compacting a database file.

#include "common/db/ado_connection.h"
#include "common/paths.h"
#include "platform/ado/sql_text.h"
#include "platform/native_path.h"
#include "platform/writable_file.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace common::db {

namespace {

std::string Upper(std::string text)
{
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return text;
}

// One value as a field of a delimited line: texts quoted with quotes doubled,
// numbers and dates as their text, NULL as nothing.
std::string DelimitedField(const AdoValue& value)
{
    if (value.IsNull() || value.GetType() == AdoValue::Type::Empty) {
        return "";
    }
    const std::string text = value.ToText().value_or("");
    if (value.GetType() != AdoValue::Type::Text) {
        return text;
    }
    // Wrapped in double quotes, each one inside doubled: the identifier quoting.
    return platform::ado::QuoteIdentifier(text);
}

}  // namespace

std::int32_t AdoConnection::ExportTable(const std::string& source, const std::string& file,
                                        std::optional<std::string> sheet, std::optional<std::string> columns,
                                        std::optional<std::string> condition, std::optional<bool> hasHeader)
{
    const std::string extension = Upper(FileExtension(file, true));
    const std::string columnList = columns.value_or("*");
    if (extension != "TXT" && extension != "CSV") {
        // Excel 97 files cannot be written by this module; other types never could.
        if (extension == "XLS") {
            ModuleLastSql = "Select " + columnList + " Into [Excel 8.0;HDR=NO;DATABASE=" + file + ";]." +
                            sheet.value_or("Table") + " From " + source;
            if (condition) {
                ModuleLastSql += " WHERE " + *condition;
            }
            if (comObject_) {
                comObject_->ClearErrors();
                comObject_->AddError("Writing Excel 97 workbooks is not available on this system.");
            }
        }
        return -1;
    }
    const bool header = hasHeader.value_or(false);
    ModuleLastSql = "Select " + columnList + " Into [Text;HDR=" + std::string(header ? "YES" : "NO") +
                    ";Database=" + DirectoryOfPath(file) + ";]." + FileNameOfPath(file, true) + " From " + source;
    std::string query = "Select " + columnList + " From " + source;
    if (condition) {
        ModuleLastSql += " WHERE " + *condition;
        query += " WHERE " + *condition;
    }
    if (!comObject_) {
        return -1;
    }
    const platform::ado::StatementResult result = comObject_->Run(query);
    if (!result.ok) {
        return -1;
    }
    std::string text;
    if (header) {
        for (size_t i = 0; i < result.columns.size(); ++i) {
            text += (i ? "," : "") + DelimitedField(AdoValue(result.columns[i].name));
        }
        text += "\r\n";
    }
    for (const auto& row : result.rows) {
        for (size_t i = 0; i < row.size(); ++i) {
            text += (i ? "," : "") + DelimitedField(row[i]);
        }
        text += "\r\n";
    }
    // The export makes a new table: the file is created exclusively, so an existing
    // one is never overwritten.
    const std::filesystem::path path = platform::FsPath(file);
    std::FILE* out = std::fopen(path.c_str(), "wbx");
    if (!out) {
        std::error_code ec;
        comObject_->AddError(std::filesystem::exists(path, ec)
                                 ? "Table '" + FileNameOfPath(file, true) + "' already exists."
                                 : "Could not write file '" + file + "'.");
        return -1;
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    if (std::fclose(out) != 0 || !written) {
        std::error_code ec;
        std::filesystem::remove(path, ec);
        comObject_->AddError("Could not write file '" + file + "'.");
        return -1;
    }
    return static_cast<std::int32_t>(result.rows.size());
}

std::int32_t AdoConnection::CompactAccess(const std::string& file, std::optional<std::string> password)
{
    const std::filesystem::path path = platform::FsPath(file);
    platform::ado::DataSource source;
    source.kind = platform::ado::DataSource::Kind::SqliteFile;
    source.provider = "Microsoft.Jet.OLEDB.4.0";
    source.path = file;
    source.password = password.value_or("");
    // The compacted copy is made beside the file, so that it can take the file's
    // place in one rename; the original stays whole until then.
    std::filesystem::path temporary;
    if (!platform::WritableFile::CreateTemporary(path.parent_path(), ".compact-", "", temporary).IsOpen()) {
        return 2;
    }
    std::error_code ec;
    {
        platform::ado::Connection connection;
        if (!connection.Open(source) ||
            !connection.Run("VACUUM INTO ?", {AdoValue(platform::GbkPathOf(temporary))}).ok) {
            std::filesystem::remove(temporary, ec);
            return 2;
        }
    }
    // A write-ahead log still beside the file belongs to another open connection.
    if (std::filesystem::exists(path.string() + "-wal", ec)) {
        std::filesystem::remove(temporary, ec);
        return 3;
    }
    std::filesystem::permissions(temporary, std::filesystem::status(path, ec).permissions(), ec);
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        std::filesystem::remove(temporary, ec);
        return 3;
    }
    return 0;
}

}  // namespace common::db
