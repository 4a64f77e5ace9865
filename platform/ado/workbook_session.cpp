/*
 * Opens a workbook file, chooses its reader by the first four bytes, and loads each sheet as a
 * table in a new in-memory SQLite session.
 */
#include "platform/ado/workbook_session.h"

#include "platform/ado/connection_string.h"
#include "platform/ado/sheet_table.h"
#include "platform/ado/sqlite_session.h"
#include "platform/ado/text_codec.h"
#include "platform/ado/xls_reader.h"
#include "platform/ado/xlsx_reader.h"
#include "platform/gbk_case.h"
#include "platform/native_path.h"

#include <fstream>

namespace platform::ado {

std::string PropertyValue(std::string_view properties, std::string_view key, std::string_view fallback)
{
    return ConnectionString::Parse(properties).Get(key).value_or(std::string(fallback));
}

std::unique_ptr<Session> OpenWorkbookSession(const std::string& gbkPath, std::string_view extendedProperties,
                                             std::string& error)
{
    std::ifstream file(FsPath(gbkPath), std::ios::binary);
    char magic[4] = {};
    // The call fails when the path is empty, the file cannot be opened, or it holds fewer than
    // four bytes. Whether the file opened decides which message is given.
    if (gbkPath.empty() || !file.read(magic, sizeof magic)) {
        error =
            file.is_open() ? "External table is not in the expected format." : "Could not find file '" + gbkPath + "'.";
        return nullptr;
    }
    // The readers open the path themselves, so only the signature is read here.
    file.close();
    WorkbookData workbook;
    const std::string zipMagic("PK\x03\x04", 4);
    const std::string compoundMagic("\xD0\xCF\x11\xE0", 4);
    const std::string head(magic, sizeof magic);
    bool read = false;
    // The file's signature alone picks the reader.
    if (head == zipMagic) {
        read = ReadXlsxWorkbook(gbkPath, workbook, error);
    } else if (head == compoundMagic) {
        read = ReadXlsWorkbook(gbkPath, workbook, error);
    } else {
        error = "External table is not in the expected format.";
    }
    if (!read) {
        return nullptr;
    }
    std::unique_ptr<SqliteSession> session = SqliteSession::OpenMemory(error);
    if (!session) {
        return nullptr;
    }
    TableLayout layout;
    // Only "no", in any letter case, turns the header off.
    layout.hasHeader = GbkAsciiLower(PropertyValue(extendedProperties, "HDR", "yes")) != "no";
    for (const Sheet& sheet : workbook.sheets) {
        // The sheet name is turned into GBK and given a "$". One failing sheet drops the whole
        // session.
        if (!LoadTable(*session, GbkOf(sheet.name) + "$", sheet.rows, layout, error)) {
            return nullptr;
        }
    }
    return session;
}

}  // namespace platform::ado
