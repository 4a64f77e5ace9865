#pragma once
// AdoRecordset: rows of a query on an AdoConnection, read, navigated and edited one
// record at a time. Texts are GBK; date-times are automation dates (days since
// 1899-12-30). Nothing throws: failures come back as false, 0 or "". An omitted
// optional argument (std::nullopt) can differ from an explicit one.
//
//     AdoRecordset rs;
//     rs.SetConnection(connection);
//     if (rs.Open("select * from [fromlist] where fsid=? and fcontact_name=?",
//                 {AdoValue(-2), AdoValue(name)})) {
//         while (!rs.IsEof()) { rs.FieldTextOrEmpty("fcontact_name", text); rs.MoveNext(); }
//     }
//
// Field names are matched without regard to the case of ASCII letters (FieldIndex
// alone compares byte for byte). Edits (SetField*, AddNew, Update, Delete) write to
// the query's table by its primary key and join the connection's transaction.

#include "common/db/ado_connection.h"
#include "common/db/ado_types.h"
#include "common/db/field_definition.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace common::db {

class AdoRecordset {
public:
    AdoRecordset();
    ~AdoRecordset();
    // A copy shares the same engine record set.
    AdoRecordset(const AdoRecordset& other) = default;
    AdoRecordset& operator=(const AdoRecordset& other) = default;

    // mode 1 (default; 0 and 4 alike): source is a statement; 2: source is a table,
    // opened as "select top 1 * from <source>"; 3: source is a file saved by SaveXml.
    // A statement that returns columns opens the set on its rows; any other runs on
    // the connection, leaves the set closed and its count in RecordsAffected().
    // Defaults: cursor type 1 (keyset), lock type 3 (optimistic).
    bool Open(const std::string& source, std::optional<int> mode = std::nullopt,
              std::optional<int> cursorType = std::nullopt, std::optional<int> lockType = std::nullopt);
    // A statement with "?" parameters bound in order, as mode 1 with the defaults.
    bool Open(const std::string& statement, const std::vector<AdoValue>& parameters);
    // Runs a statement with one value bound per element of parameters, in order;
    // value1..value3, when given, take the place of the first three. A statement with
    // columns opens the set. option has no effect.
    bool ExecuteCommand(const std::string& statement, std::optional<int> option = std::nullopt,
                        std::optional<AdoBytes> value1 = std::nullopt, std::optional<AdoBytes> value2 = std::nullopt,
                        std::optional<AdoBytes> value3 = std::nullopt,
                        std::optional<std::vector<AdoValue>> parameters = std::nullopt);
    int RecordsAffected() const;
    bool OpenOrdered(const std::string& table, const std::string& field);
    bool OpenWhere(const std::string& table, const std::string& condition);

    AdoRecordsetObject ComObject() const;
    void SetComObject(AdoRecordsetObject object);
    bool GetConnection(AdoConnection& connection);
    int CursorType(std::optional<int> type = std::nullopt);
    int LockType(std::optional<int> type = std::nullopt);
    bool SetConnection(AdoConnection& connection);
    bool SetConnectionObject(AdoConnectionObject connection);

    bool Close();
    bool AddNew();
    bool Update();
    bool UpdateBatch();
    bool Delete(std::optional<int> affect = std::nullopt);

    // Field access by key: the name when given, else the 0-based index (0 when
    // omitted).
    AdoValue FieldValue(std::optional<std::string> name = std::nullopt, std::optional<int> index = std::nullopt);
    bool GetFieldValue(std::optional<std::string> name, std::optional<int> index, AdoValue& value);
    bool SetFieldValue(std::optional<std::string> name, std::optional<int> index, const AdoValue& value);

    bool SetFieldText(const std::string& name, const std::string& value);
    bool SetFieldDouble(const std::string& name, double value);
    bool SetFieldFloat(const std::string& name, float value);
    bool SetFieldInt(const std::string& name, int value);
    bool SetFieldBool(const std::string& name, bool value);
    // part 0 (default) the whole value, 1 its date at 00:00:00, 2 its time on 2000-01-01.
    bool SetFieldDateTime(const std::string& name, double value, std::optional<int> part = std::nullopt);
    bool SetFieldBytes(const std::string& name, const AdoBytes& value);

    // Typed getters: false (and the empty value of the type) when the field is
    // missing or its value has no form of that type. NULL reads as "" and 0.
    bool GetFieldText(const std::string& name, std::string& value);
    bool GetFieldDouble(const std::string& name, double& value);
    bool GetFieldFloat(const std::string& name, float& value);
    bool GetFieldInt(const std::string& name, int& value);
    bool GetFieldInt64(const std::string& name, std::int64_t& value);
    bool GetFieldBool(const std::string& name, bool& value);
    bool GetFieldDateTime(const std::string& name, double& value, std::optional<int> part = std::nullopt);
    bool GetFieldBytes(const std::string& name, AdoBytes& value);

    // Getters with a default for a missing field; always true.
    bool FieldTextOrEmpty(const std::string& name, std::string& value);
    bool FieldIntOrZero(const std::string& name, int& value);
    // The default is 0100-01-01 00:00:00 (-657434.0), with no part applied.
    bool FieldDateTimeOrZero(const std::string& name, double& value, std::optional<int> part = std::nullopt);
    // A text gives its UTF-16LE code units; other values give no bytes.
    bool FieldBytesOrEmpty(const std::string& name, AdoBytes& value);

    bool SaveXml(const std::string& path);
    bool SaveAdtg(const std::string& path);

    bool MoveFirst();
    bool MoveLast();
    bool MoveNext();
    bool MovePrevious();
    // start 1 (default): from the first record; 0: from the current one; 2: from the last.
    bool Move(int count, std::optional<int> start = std::nullopt);

    std::string FieldName(int index);
    int FieldIndex(const std::string& name);
    std::string FieldNames();
    int FieldAttributes(std::optional<std::string> name = std::nullopt, std::optional<int> index = std::nullopt);
    int FieldDefinedSize(std::optional<std::string> name = std::nullopt, std::optional<int> index = std::nullopt);
    int FieldActualSize(std::optional<std::string> name = std::nullopt, std::optional<int> index = std::nullopt);
    int FieldType(std::optional<std::string> name = std::nullopt, std::optional<int> index = std::nullopt);
    FieldDefinition FieldInfo(std::optional<std::string> name = std::nullopt, std::optional<int> index = std::nullopt);
    bool IsFieldMissing(std::optional<std::string> name = std::nullopt, std::optional<int> index = std::nullopt);

    // direction 1 (default) forward, -1 backward; see platform::ado::Recordset::Find.
    bool Find(const std::string& criteria, std::optional<int> direction = std::nullopt);
    // Replaces old with new inside one column; old and new are quoted as literals.
    bool ReplaceInColumn(const std::string& table, const std::string& column, const std::string& oldText,
                         const std::string& newText, std::optional<std::string> condition = std::nullopt);
    bool LookupInt(const std::string& table, const std::string& condition, int& value,
                   std::optional<int> fieldIndex = std::nullopt);
    bool Exists(const std::string& table, const std::string& condition);
    bool FindNext();
    bool SetFilter(const std::string& criteria);

    bool IsOpen();
    int Status();
    int RecordCount();
    int FieldCount();
    bool IsBof();
    bool IsEof();
    int AbsolutePosition();
    int PageSize(std::optional<int> size = std::nullopt);
    int PageCount();
    int AbsolutePage(std::optional<int> page = std::nullopt);

    // The reason of the last failed call, for callers that show or log it.
    std::string LastError() const;

private:
    platform::ado::Recordset::OpenOutcome OpenStatement(const std::string& statement,
                                                        const std::vector<AdoValue>& parameters, int cursorType,
                                                        int lockType, std::int64_t& affected);
    // Open's path: the count of a statement without rows goes to recordsAffected_
    // (-1 first); true for an opened query or a count of 0 or more.
    bool OpenCounted(const std::string& statement, const std::vector<AdoValue>& parameters, int cursorType,
                     int lockType);
    // A query opened with the default cursor and lock; recordsAffected_ is left as it is.
    bool OpenQuery(const std::string& statement);
    int KeyIndex(const std::optional<std::string>& name, const std::optional<int>& index) const;
    const AdoValue* ReadField(const std::string& name);
    bool SearchFrom(int skip);

    AdoRecordsetObject comObject_;
    std::string findCriteria_;
    int findDirection_ = 0;
    int recordsAffected_ = 0;
};

}  // namespace common::db
