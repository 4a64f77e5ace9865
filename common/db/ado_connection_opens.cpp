// The opens of Access, workbooks, delimited text, SQLite, Access 2007 and server databases.
// Each builds the connection string its kind is known by; files and folders are
// handed to the engine field by field, so that a ";" or quote inside a path cannot
// change what the string names.

#include "common/db/ado_connection.h"
#include "common/db/schema_ini.h"
#include "common/paths.h"
#include "platform/gbk_case.h"

#include <QCoreApplication>

namespace common::db {

namespace {

using platform::ado::DataSource;

// Fills the fields of a data source; extended properties and password default to empty for the
// kinds that take none.
DataSource FileSource(DataSource::Kind kind, std::string provider, std::string path, std::string extended = "",
                      std::string password = "")
{
    DataSource source;
    source.kind = kind;
    source.provider = std::move(provider);
    source.path = std::move(path);
    source.extendedProperties = std::move(extended);
    source.password = std::move(password);
    return source;
}

}  // namespace

// With no built string (an openMode other than 0 or 1, or a case that builds nothing) the source
// is dropped too, so OpenWith gets neither and falls back to what the previous open kept.
bool AdoConnection::OpenSource(DatabaseKind kind, std::optional<std::string> builtString, DataSource source)
{
    if (!builtString) {
        return OpenWith(kind, std::nullopt, std::nullopt);
    }
    return OpenWith(kind, std::move(builtString), std::move(source));
}

bool AdoConnection::OpenAccess(const std::string& file, std::optional<std::string> password,
                               std::optional<int> openMode)
{
    const std::string pw = password.value_or("");
    const int mode = openMode.value_or(0);
    std::optional<std::string> built;
    // The built string names the open; the file and password reach the engine as fields of the
    // source below, whose provider follows the same mode.
    if (mode == 0) {
        built = "Provider=Microsoft.Jet.OLEDB.4.0;Jet OLEDB:DataBase Password=" + pw + ";Data Source=" + file +
                ";Persist Security Info=False";
    } else if (mode == 1) {
        built = "Driver={Microsoft Access Driver (*.mdb)};DBQ=" + file + ";Pwd=" + pw + ";";
    }
    // Any mode but 0 picks the ODBC provider name, but for modes other than 0 and 1 nothing was
    // built, so OpenSource discards this source.
    return OpenSource(
        DatabaseKind::Access, std::move(built),
        FileSource(DataSource::Kind::SqliteFile, mode == 0 ? "Microsoft.Jet.OLEDB.4.0" : "MSDASQL.1", file, "", pw));
}

bool AdoConnection::OpenDelimitedText(const std::string& file, std::optional<std::vector<FieldDefinition>> columns,
                                      std::optional<bool> hasHeader, std::optional<std::string> separator,
                                      std::optional<std::string> characterSet, std::optional<int> openMode)
{
    // The previous connection is closed and the kind set to Generic before Schema.ini is written
    // beside the file.
    CloseIfOpen();
    kind_ = DatabaseKind::Generic;
    const std::string directory = DirectoryOfPath(file);
    // Failing to write the description does not stop the open.
    WriteSchemaIni(file, SchemaIniSection(columns.value_or(std::vector<FieldDefinition>{}), hasHeader.value_or(false),
                                          separator.value_or(","), characterSet.value_or("ANSI")));
    // Lets Qt handle pending events between writing Schema.ini and the open.
    QCoreApplication::processEvents();
    const int mode = openMode.value_or(0);
    std::optional<std::string> built;
    if (mode == 0) {
        // HDR in these strings and in the source below is fixed and does not follow hasHeader;
        // hasHeader reaches only the Schema.ini section.
        built = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + directory +
                ";Extended Properties='text;HDR=No;FMT=Delimited;IMEX=1';";
    } else if (mode == 1) {
        built = "Driver={Microsoft Text Driver (*.txt; *.csv)};DBQ=" + directory +
                ";Extensions=asc,csv,tab,txt;HDR=Yes;FMT=Delimited";
    }
    // Only the named file is loaded: the folder may hold any number of other files.
    DataSource source = FileSource(DataSource::Kind::DelimitedText, mode == 0 ? "Microsoft.Jet.OLEDB.4.0" : "MSDASQL.1",
                                   directory, "text;HDR=No");
    // The source names the folder, and textFile restricts the load to this one file, named with
    // its extension, which gives the table "<name>#<ext>".
    source.textFile = FileNameOfPath(file, true);
    return OpenSource(DatabaseKind::Generic, std::move(built), std::move(source));
}

bool AdoConnection::OpenDbase(const std::string& path, std::optional<int> openMode, std::optional<int> dbaseVersion,
                              std::optional<int> odbcDriver)
{
    const std::string directory = DirectoryOfPath(path);
    const int mode = openMode.value_or(0);
    std::optional<std::string> built;
    if (mode == 0) {
        // The dBASE version defaults to 3; 1 and 2 close the connection and fail without opening,
        // 4 gives "IV", 5 gives "5.0" and any other value, 7 say, gives "III".
        const int version = dbaseVersion.value_or(3);
        if (version == 1 || version == 2) {
            CloseIfOpen();
            kind_ = DatabaseKind::Generic;
            return false;
        }
        const char* word = version == 4 ? "IV" : version == 5 ? "5.0" : "III";
        built = std::string("Provider=Microsoft.Jet.OLEDB.4.0;Extended Properties=dBASE ") + word +
                ";Persist Security Info=False;Data Source='" + directory + "';";
    } else if (mode == 1) {
        // The ODBC driver defaults to the dBASE one; 1 picks the Visual FoxPro driver and any
        // other value builds nothing, so the previous string is reused.
        const int driver = odbcDriver.value_or(0);
        if (driver == 0) {
            built = "Driver={Microsoft dBASE Driver (*.dbf)};Driverid=277;Dbq=" + directory + ";";
        } else if (driver == 1) {
            built = "Driver={Microsoft Visual FoxPro Driver};SourceType=DBF;SourceDB=" + directory +
                    ";Exclusive=No;Collate=Machine;NULL=NO;DELETED=NO;BACKGROUNDFETCH=NO";
        }
    }
    // No source is handed over: the folder reaches the engine only inside the built string.
    return OpenWith(DatabaseKind::Generic, std::move(built), std::nullopt);
}

bool AdoConnection::OpenSqlite(const std::string& file, std::optional<std::string> password,
                               std::optional<int> openMode)
{
    const std::string pw = password.value_or("");
    const int mode = openMode.value_or(0);
    std::optional<std::string> built;
    if (mode == 0) {
        // The password is wrapped in single quotes inside PWD in both strings.
        built = "Provider=MSDASQL.1;Extended Properties=Driver={SQLite3 ODBC Driver};Database=" + file + ";PWD='" + pw +
                "';";
    } else if (mode == 1) {
        built = "Driver={SQLite3 ODBC Driver};Database=" + file + ";PWD='" + pw + "';";
    }
    // The source's provider is the ODBC one whatever the mode.
    return OpenSource(DatabaseKind::Sqlite, std::move(built),
                      FileSource(DataSource::Kind::SqliteFile, "MSDASQL.1", file, "", pw));
}

bool AdoConnection::OpenExcel97(const std::string& file, std::optional<int> openMode, std::optional<bool> hasHeader)
{
    // Only an explicit false turns the header row off; omitted gives "yes", unlike OpenExcel2007
    // where omitted gives "no".
    const std::string header = hasHeader.has_value() && !*hasHeader ? "no" : "yes";
    const int mode = openMode.value_or(0);
    std::optional<std::string> built;
    if (mode == 0) {
        built = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + file +
                ";Extended Properties='Excel 8.0;HDR=" + header + ";IMEX=1';";
    } else if (mode == 1) {
        // The mode 1 string carries no HDR; the source below still carries the header setting and
        // IMEX=1.
        built = "Driver={Microsoft Excel Driver (*.xls)};DBQ=" + file + ";";
    }
    // kind_ is passed back unchanged, so a connection last opened as Sqlite keeps the Sqlite
    // dialect for the definition calls.
    return OpenSource(kind_, std::move(built),
                      FileSource(DataSource::Kind::Workbook, mode == 0 ? "Microsoft.Jet.OLEDB.4.0" : "MSDASQL.1", file,
                                 "Excel 8.0;HDR=" + header + ";IMEX=1"));
}

bool AdoConnection::OpenTextDirectory(const std::string& directory, std::optional<int> openMode,
                                      std::optional<bool> hasHeader)
{
    const int mode = openMode.value_or(0);
    std::optional<std::string> built;
    std::string header;
    if (mode == 0) {
        // Mode 0 treats an omitted hasHeader as yes, mode 1 as no; for any other mode header stays
        // empty, but that source is discarded since nothing was built.
        header = hasHeader.has_value() && !*hasHeader ? "no" : "yes";
        built = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + directory +
                ";Extended Properties='text;HDR=" + header + ";FMT=Delimited;IMEX=1';";
    } else if (mode == 1) {
        header = hasHeader.value_or(false) ? "yes" : "no";
        built = "Driver={Microsoft Text Driver (*.txt; *.csv)};DBQ=" + directory +
                ";Extensions=asc,csv,tab,txt;HDR=" + header + ";FMT=Delimited";
    }
    return OpenSource(kind_, std::move(built),
                      FileSource(DataSource::Kind::DelimitedText, mode == 0 ? "Microsoft.Jet.OLEDB.4.0" : "MSDASQL.1",
                                 directory, "text;HDR=" + header));
}

bool AdoConnection::OpenExcel2007(const std::string& file, std::optional<int> openMode, std::optional<bool> hasHeader)
{
    const std::string header = hasHeader.value_or(false) ? "yes" : "no";
    const int mode = openMode.value_or(0);
    std::optional<std::string> built;
    // Mode 1 and an .xlsb file keep this plain format name in the source.
    std::string format = "Excel 12.0";
    if (mode == 1) {
        built = "Driver={Microsoft Excel Driver (*.xls, *.xlsx, *.xlsm, *.xlsb)};DBQ=" + file + ";";
    } else if (mode == 0) {
        const size_t dot = file.rfind('.');
        // The extension is compared lower-cased, so "Book.XLSX" gives "xlsx" and the format "Excel
        // 12.0 Xml"; a name with no dot is compared as a whole.
        const std::string extension = platform::GbkAsciiLower(dot == std::string::npos ? file : file.substr(dot + 1));
        if (extension == "xlsb") {
            format = "Excel 12.0";
        } else if (extension == "xlsx") {
            format = "Excel 12.0 Xml";
        } else if (extension == "xlsm") {
            format = "Excel 12.0 Macro";
        } else {
            // Any other extension builds nothing and opens with what the previous open kept, never
            // reaching the source below.
            return OpenWith(kind_, std::nullopt, std::nullopt);
        }
        // The extended properties are wrapped in double quotes so their ";" separators stay inside
        // the one value.
        built = "Provider=Microsoft.ACE.OLEDB.12.0;Data Source=" + file + ";Extended Properties=\"" + format +
                ";HDR=" + header + ";IMEX=1;\"";
    }
    return OpenSource(kind_, std::move(built),
                      FileSource(DataSource::Kind::Workbook, mode == 0 ? "Microsoft.ACE.OLEDB.12.0" : "MSDASQL.1", file,
                                 format + ";HDR=" + header + ";IMEX=1"));
}

bool AdoConnection::OpenAccess2007(const std::string& file, std::optional<std::string> password,
                                   std::optional<int> openMode)
{
    const std::string pw = password.value_or("");
    const int mode = openMode.value_or(0);
    std::optional<std::string> built;
    if (mode == 0) {
        built = "Provider=Microsoft.ACE.OLEDB.12.0;Data Source=" + file + ";Jet OLEDB:Database Password=" + pw + ";";
    } else if (mode == 1) {
        built = "Driver={Microsoft Access Driver (*.mdb, *.accdb)};DBQ=" + file + ";Password=" + pw + ";";
    }
    return OpenSource(
        DatabaseKind::Access, std::move(built),
        FileSource(DataSource::Kind::SqliteFile, mode == 0 ? "Microsoft.ACE.OLEDB.12.0" : "MSDASQL.1", file, "", pw));
}

bool AdoConnection::OpenSqlServer(const std::string& server, const std::string& database,
                                  std::optional<std::string> user, std::optional<std::string> password,
                                  std::optional<int> openMode)
{
    // Omitted user and password give "sa" and an empty password.
    const std::string login = user.value_or("sa");
    const std::string pw = password.value_or("");
    const int mode = openMode.value_or(0);
    std::optional<std::string> built;
    if (mode == 0) {
        built = "Provider=sqloledb.1;Data Source=" + server + ";Initial Catalog=" + database + ";User Id=" + login +
                ";Password=" + pw + ";Persist Security Info=False;";
    } else if (mode == 1) {
        built = "Driver={sql Server};Server=" + server + ";DataBase=" + database + ";Uid=" + login + ";Pwd=" + pw + ";";
    }
    // Server opens hand over no source; everything reaches the engine through the built string.
    return OpenWith(DatabaseKind::SqlServer, std::move(built), std::nullopt);
}

bool AdoConnection::OpenOracle(const std::string& server, std::optional<std::string> user,
                               std::optional<std::string> password, std::optional<int> openMode,
                               std::optional<int> oracleProvider)
{
    const std::string login = user.value_or("system");
    const std::string pw = password.value_or("");
    const int mode = openMode.value_or(0);
    std::optional<std::string> built;
    if (mode == 0) {
        // The Oracle provider defaults to 1, OraOLEDB; 0 picks MSDAORA and any other value builds
        // nothing.
        const int provider = oracleProvider.value_or(1);
        if (provider == 0) {
            built = "Provider=MSDAORA.1;Data Source=" + server + ";User Id=" + login + ";Password=" + pw + ";";
        } else if (provider == 1) {
            built = "Provider=OraOLEDB.Oracle;Data Source=" + server + ";User Id=" + login + ";Password=" + pw + ";";
        }
    } else if (mode == 1) {
        built = "Driver={Microsoft ODBC for Oracle};Server=" + server + ";Uid=" + login + ";Pwd=" + pw + ";";
    }
    // Oracle opens keep whatever kind the connection already had.
    return OpenWith(kind_, std::move(built), std::nullopt);
}

bool AdoConnection::OpenMySql(const std::string& server, const std::string& database, std::optional<std::string> user,
                              std::optional<std::string> password, std::optional<std::int16_t> port,
                              std::optional<std::string> driverVersion, std::optional<int> openMode,
                              std::optional<std::string> characterSet)
{
    CloseIfOpen();
    databaseName_ = database;
    const std::string login = user.value_or("root");
    const std::string pw = password.value_or("");
    // The port defaults to 3306 and the driver version to "3.51", which names the driver "MySQL
    // ODBC 3.51 Driver".
    const std::string portText = std::to_string(port.value_or(3306));
    const std::string version = driverVersion.value_or("3.51");
    const int mode = openMode.value_or(0);
    std::optional<std::string> built;
    if (mode == 0) {
        // Mode 0 asks the driver to run Set Names 'GBK' and ignores characterSet; only mode 1 uses
        // it, defaulting to "UTF8".
        built = "Provider=MSDASQL.1;Password=" + pw +
                ";Persist Security Info=False;Extended Properties=\"Driver={MySQL ODBC " + version +
                " Driver};Server=" + server + ";Port=" + portText + ";DataBase=" + database + ";UID=" + login +
                ";Stmt=Set Names 'GBK'\"";
    } else if (mode == 1) {
        built = "Driver={MySQL ODBC " + version + " Driver};Server=" + server + ";Port=" + portText +
                ";DataBase=" + database + ";UID=" + login + ";PWD=" + pw + ";charset=" + characterSet.value_or("UTF8") +
                ";Option=3";
    }
    const bool opened = OpenWith(DatabaseKind::MySql, std::move(built), std::nullopt);
    // The open's close forgets the database name; the name stays with the connection.
    databaseName_ = database;
    return opened;
}

}  // namespace common::db
