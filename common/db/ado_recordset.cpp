/*
 * Wraps a shared platform::ado::Recordset handle held in comObject_. Methods check that handle
 * before use, so a wrapper without one returns false, 0, -1 or an empty string. Every statement
 * path ends in OpenStatement, which closes the set, applies cursor and lock types and then opens.
 * OpenCounted adds the affected-row count to recordsAffected_. Field access first turns a name or
 * index into a column position with KeyIndex, then reads or writes through the handle. Find stores
 * its criteria and direction so that FindNext can repeat the same search.
 */
#include "common/db/ado_recordset.h"

#include "common/text.h"

#include <cmath>

namespace common::db {

namespace {

using platform::ado::Recordset;

// Drops the fraction toward zero, so 2.9 gives 2 and -2.9 gives -2. NaN and infinities give 0.
int Truncated(double value)
{
    return std::isfinite(value) ? static_cast<int>(std::trunc(value)) : 0;
}

constexpr double kMissingDateTime = -657434.0;  // 0100-01-01 00:00:00

}  // namespace

// Each wrapper starts with its own handle, so the methods work before any SetComObject call.
AdoRecordset::AdoRecordset() : comObject_(std::make_shared<Recordset>())
{
}

// Copies share comObject_, so destroying any one copy closes the set for all the others.
AdoRecordset::~AdoRecordset()
{
    if (comObject_) {
        comObject_->Close();
    }
}

Recordset::OpenOutcome AdoRecordset::OpenStatement(const std::string& statement,
                                                   const std::vector<AdoValue>& parameters, int cursorType,
                                                   int lockType, std::int64_t& affected)
{
    // Set before the null check, so a wrapper with no handle reports -1 along with Failed.
    affected = -1;
    if (!comObject_) {
        return Recordset::OpenOutcome::Failed;
    }
    // Closing first lets one wrapper be reopened. Cursor and lock types are applied to the closed
    // set before Open, so the new statement uses them.
    comObject_->Close();
    comObject_->SetCursorType(cursorType);
    comObject_->SetLockType(lockType);
    // A statement that returns columns is a query and opens the set; any other runs
    // on the connection and reports its count.
    return comObject_->Open(statement, parameters, affected);
}

bool AdoRecordset::OpenCounted(const std::string& statement, const std::vector<AdoValue>& parameters, int cursorType,
                               int lockType)
{
    // Reset so that a query that opens rows, or a failed call, leaves -1 rather than an earlier
    // count.
    recordsAffected_ = -1;
    std::int64_t affected = -1;
    const auto outcome = OpenStatement(statement, parameters, cursorType, lockType, affected);
    if (outcome == Recordset::OpenOutcome::Executed) {
        recordsAffected_ = static_cast<int>(affected);
    }
    // A statement run for its count succeeds only with a count of 0 or more. For example, Executed
    // with affected -1 gives false.
    return outcome == Recordset::OpenOutcome::Opened ||
           (outcome == Recordset::OpenOutcome::Executed && recordsAffected_ >= 0);
}

bool AdoRecordset::OpenQuery(const std::string& statement)
{
    std::int64_t ignored = -1;
    // 1 and 3 are the header's default keyset cursor and optimistic lock. Only an opened row set
    // counts as success, so a statement without rows returns false.
    return OpenStatement(statement, {}, 1, 3, ignored) == Recordset::OpenOutcome::Opened;
}

bool AdoRecordset::Open(const std::string& source, std::optional<int> mode, std::optional<int> cursorType,
                        std::optional<int> lockType)
{
    // The source is trimmed in every mode, including the file path of mode 3.
    const std::string trimmed = TextTrim(source);
    const int cursor = cursorType.value_or(1);
    const int lock = lockType.value_or(3);
    // Mode 3 skips OpenStatement and reopens a saved file, so no count applies, but
    // recordsAffected_ still resets to -1.
    if (mode.value_or(1) == 3) {
        recordsAffected_ = -1;
        if (!comObject_) {
            return false;
        }
        comObject_->Close();
        comObject_->SetCursorType(cursor);
        comObject_->SetLockType(lock);
        return comObject_->OpenSaved(trimmed);
    }
    // Mode 2 reads the table's first row: source "users" becomes "select top 1 * from users".
    // Every mode except 2 and 3 passes the trimmed text unchanged.
    const std::string statement = mode.value_or(1) == 2 ? "select top 1 * from " + trimmed : trimmed;
    return OpenCounted(statement, {}, cursor, lock);
}

bool AdoRecordset::Open(const std::string& statement, const std::vector<AdoValue>& parameters)
{
    // Uses the same cursor and lock defaults as Open with mode 1.
    return OpenCounted(TextTrim(statement), parameters, 1, 3);
}

bool AdoRecordset::ExecuteCommand(const std::string& statement, std::optional<int> option,
                                  std::optional<AdoBytes> value1, std::optional<AdoBytes> value2,
                                  std::optional<AdoBytes> value3, std::optional<std::vector<AdoValue>> parameters)
{
    static_cast<void>(option);  // has no effect
    // bound has as many entries as parameters, and value1..value3 only replace entries that exist.
    // For example, with two parameters and value1 and value3 given, bound[0] becomes value1,
    // bound[1] stays and value3 is dropped. With no parameters, all three are dropped.
    std::vector<AdoValue> bound = parameters.value_or(std::vector<AdoValue>{});
    const std::optional<AdoBytes>* values[] = {&value1, &value2, &value3};
    for (size_t i = 0; i < bound.size() && i < 3; ++i) {
        if (*values[i]) {
            bound[i] = AdoValue(**values[i]);
        }
    }
    // Keeps the handle's current cursor and lock rather than the defaults. The fallbacks 1 and 3
    // apply only without a handle, and OpenStatement then fails anyway.
    const int cursor = comObject_ ? comObject_->CursorType() : 1;
    const int lock = comObject_ ? comObject_->LockType() : 3;
    std::int64_t ignored = -1;
    // Any outcome but Failed succeeds, so a statement without rows succeeds whatever its count.
    // recordsAffected_ is not touched here.
    return OpenStatement(TextTrim(statement), bound, cursor, lock, ignored) != Recordset::OpenOutcome::Failed;
}

int AdoRecordset::RecordsAffected() const
{
    return recordsAffected_;
}

bool AdoRecordset::OpenOrdered(const std::string& table, const std::string& field)
{
    // table and field are pasted into the statement text as given, without quoting.
    return OpenQuery("select * from " + table + " order by " + field);
}

bool AdoRecordset::OpenWhere(const std::string& table, const std::string& condition)
{
    // condition is inserted verbatim after "where", so it must already be valid SQL.
    return OpenQuery("select * from " + table + " where " + condition);
}

AdoRecordsetObject AdoRecordset::ComObject() const
{
    return comObject_;
}

void AdoRecordset::SetComObject(AdoRecordsetObject object)
{
    // A null object leaves the wrapper without a handle. Later calls then return their empty
    // results, and the destructor skips Close.
    comObject_ = std::move(object);
}

bool AdoRecordset::GetConnection(AdoConnection& connection)
{
    // Leaves connection untouched and returns false when there is no handle or no active
    // connection.
    if (!comObject_ || !comObject_->ActiveConnection()) {
        return false;
    }
    connection.SetComObject(comObject_->ActiveConnection());
    return true;
}

int AdoRecordset::CursorType(std::optional<int> type)
{
    if (!comObject_) {
        return 0;
    }
    // Sets first when a type is given, then returns what the handle reports back. 0 means there is
    // no handle.
    if (type) {
        comObject_->SetCursorType(*type);
    }
    return comObject_->CursorType();
}

int AdoRecordset::LockType(std::optional<int> type)
{
    if (!comObject_) {
        return 0;
    }
    if (type) {
        comObject_->SetLockType(*type);
    }
    return comObject_->LockType();
}

bool AdoRecordset::SetConnection(AdoConnection& connection)
{
    return SetConnectionObject(connection.ComObject());
}

bool AdoRecordset::SetConnectionObject(AdoConnectionObject connection)
{
    // A null connection is refused, so this can never clear the active connection.
    if (!comObject_ || !connection) {
        return false;
    }
    comObject_->SetActiveConnection(std::move(connection));
    return true;
}

bool AdoRecordset::Close()
{
    // Returns false for a set that is already closed, so the result tells whether this call closed
    // it.
    if (!comObject_ || !comObject_->IsOpen()) {
        return false;
    }
    comObject_->Close();
    return true;
}

bool AdoRecordset::AddNew()
{
    return comObject_ && comObject_->AddNew();
}

bool AdoRecordset::Update()
{
    return comObject_ && comObject_->Update();
}

bool AdoRecordset::UpdateBatch()
{
    return comObject_ && comObject_->UpdateBatch();
}

bool AdoRecordset::Delete(std::optional<int> affect)
{
    return comObject_ && comObject_->Delete(affect.value_or(1));
}

int AdoRecordset::KeyIndex(const std::optional<std::string>& name, const std::optional<int>& index) const
{
    if (!comObject_) {
        return -1;
    }
    // A name takes precedence, and index is ignored when both are given. The name's position comes
    // straight from FindField.
    if (name) {
        return comObject_->FindField(*name);
    }
    const int i = index.value_or(0);
    // An index is checked only through FieldAt, so one past the last column, or a negative one,
    // gives -1.
    return comObject_->FieldAt(i) ? i : -1;
}

AdoValue AdoRecordset::FieldValue(std::optional<std::string> name, std::optional<int> index)
{
    AdoValue value;
    GetFieldValue(std::move(name), index, value);
    return value;
}

bool AdoRecordset::GetFieldValue(std::optional<std::string> name, std::optional<int> index, AdoValue& value)
{
    // Cleared first, so a missing field or a failed read leaves an empty value.
    value = AdoValue();
    const int field = KeyIndex(name, index);
    // Short-circuits, so comObject_ is not dereferenced when KeyIndex returned -1. That includes
    // the case with no handle.
    return field >= 0 && comObject_->GetValue(field, value);
}

bool AdoRecordset::SetFieldValue(std::optional<std::string> name, std::optional<int> index, const AdoValue& value)
{
    const int field = KeyIndex(name, index);
    return field >= 0 && comObject_->SetValue(field, value);
}

bool AdoRecordset::SetFieldText(const std::string& name, const std::string& value)
{
    return SetFieldValue(name, std::nullopt, AdoValue(value));
}

bool AdoRecordset::SetFieldDouble(const std::string& name, double value)
{
    return SetFieldValue(name, std::nullopt, AdoValue(value));
}

bool AdoRecordset::SetFieldFloat(const std::string& name, float value)
{
    return SetFieldValue(name, std::nullopt, AdoValue(value));
}

bool AdoRecordset::SetFieldInt(const std::string& name, int value)
{
    // The cast picks AdoValue's std::int32_t constructor for the stored value.
    return SetFieldValue(name, std::nullopt, AdoValue(static_cast<std::int32_t>(value)));
}

bool AdoRecordset::SetFieldBool(const std::string& name, bool value)
{
    return SetFieldValue(name, std::nullopt, AdoValue(value));
}

bool AdoRecordset::SetFieldDateTime(const std::string& name, double value, std::optional<int> part)
{
    // The value is reduced to the requested part before it is wrapped as a date.
    return SetFieldValue(name, std::nullopt, AdoValue::Date(platform::ado::DateTimePart(value, part.value_or(0))));
}

bool AdoRecordset::SetFieldBytes(const std::string& name, const AdoBytes& value)
{
    return SetFieldValue(name, std::nullopt, AdoValue(value));
}

const AdoValue* AdoRecordset::ReadField(const std::string& name)
{
    const int field = KeyIndex(name, std::nullopt);
    // Returns null for a missing field. Each caller converts the pointed value at once and keeps
    // no pointer.
    return field >= 0 ? comObject_->ValueAt(field) : nullptr;
}

bool AdoRecordset::GetFieldText(const std::string& name, std::string& value)
{
    const AdoValue* v = ReadField(name);
    const auto text = v ? v->ToText() : std::nullopt;
    // The typed getters share this pattern: a missing field and a value with no text form both
    // give false, and value gets the type's empty value either way.
    value = text.value_or("");
    return text.has_value();
}

bool AdoRecordset::GetFieldDouble(const std::string& name, double& value)
{
    const AdoValue* v = ReadField(name);
    const auto number = v ? v->ToDouble() : std::nullopt;
    value = number.value_or(0);
    return number.has_value();
}

bool AdoRecordset::GetFieldFloat(const std::string& name, float& value)
{
    double d = 0;
    const bool ok = GetFieldDouble(name, d);
    // Narrowed from the double read, so value becomes 0 on failure as well.
    value = static_cast<float>(d);
    return ok;
}

bool AdoRecordset::GetFieldInt(const std::string& name, int& value)
{
    const AdoValue* v = ReadField(name);
    const auto number = v ? v->ToInt32() : std::nullopt;
    value = number.value_or(0);
    return number.has_value();
}

bool AdoRecordset::GetFieldInt64(const std::string& name, std::int64_t& value)
{
    const AdoValue* v = ReadField(name);
    const auto number = v ? v->ToInt64() : std::nullopt;
    value = number.value_or(0);
    return number.has_value();
}

bool AdoRecordset::GetFieldBool(const std::string& name, bool& value)
{
    const AdoValue* v = ReadField(name);
    const auto b = v ? v->ToBool() : std::nullopt;
    value = b.value_or(false);
    return b.has_value();
}

bool AdoRecordset::GetFieldDateTime(const std::string& name, double& value, std::optional<int> part)
{
    const AdoValue* v = ReadField(name);
    const auto date = v ? v->ToDate() : std::nullopt;
    // part is applied only to a value that converted to a date. A missing field or a non-date
    // gives 0.
    value = date ? platform::ado::DateTimePart(*date, part.value_or(0)) : 0;
    return date.has_value();
}

bool AdoRecordset::GetFieldBytes(const std::string& name, AdoBytes& value)
{
    const AdoValue* v = ReadField(name);
    auto bytes = v ? v->ToBytes() : std::nullopt;
    value = bytes.value_or(AdoBytes{});
    return bytes.has_value();
}

bool AdoRecordset::FieldTextOrEmpty(const std::string& name, std::string& value)
{
    // The getter's result is ignored. value is still "" on failure because GetFieldText always
    // writes it.
    GetFieldText(name, value);
    return true;
}

bool AdoRecordset::FieldIntOrZero(const std::string& name, int& value)
{
    GetFieldInt(name, value);
    return true;
}

bool AdoRecordset::FieldDateTimeOrZero(const std::string& name, double& value, std::optional<int> part)
{
    // Only a missing field gets kMissingDateTime. A present field whose value is no date gets 0
    // from GetFieldDateTime, so the two cases differ.
    if (IsFieldMissing(name)) {
        value = kMissingDateTime;
    } else {
        GetFieldDateTime(name, value, part);
    }
    return true;
}

bool AdoRecordset::FieldBytesOrEmpty(const std::string& name, AdoBytes& value)
{
    GetFieldBytes(name, value);
    return true;
}

bool AdoRecordset::SaveXml(const std::string& path)
{
    return comObject_ && comObject_->Save(path, 1);
}

bool AdoRecordset::SaveAdtg(const std::string& path)
{
    return comObject_ && comObject_->Save(path, 0);
}

bool AdoRecordset::MoveFirst()
{
    return comObject_ && comObject_->MoveFirst();
}

bool AdoRecordset::MoveLast()
{
    return comObject_ && comObject_->MoveLast();
}

bool AdoRecordset::MoveNext()
{
    return comObject_ && comObject_->MoveNext();
}

bool AdoRecordset::MovePrevious()
{
    return comObject_ && comObject_->MovePrevious();
}

bool AdoRecordset::Move(int count, std::optional<int> start)
{
    return comObject_ && comObject_->Move(count, start.value_or(1));
}

std::string AdoRecordset::FieldName(int index)
{
    // With no handle, or an index FieldAt rejects, the name is empty.
    const auto* column = comObject_ ? comObject_->FieldAt(index) : nullptr;
    return column ? column->name : "";
}

int AdoRecordset::FieldIndex(const std::string& name)
{
    // Compares names byte for byte, unlike the FindField lookup behind KeyIndex. FieldCount is 0
    // without a handle, so the loop never dereferences a null handle.
    for (int i = 0; i < FieldCount(); ++i) {
        if (comObject_->FieldAt(i)->name == name) {
            return i;
        }
    }
    return -1;
}

std::string AdoRecordset::FieldNames()
{
    std::string names;
    for (int i = 0; i < FieldCount(); ++i) {
        // Each name is followed by a comma, the last included. Columns a and b give "a,b,", and no
        // columns give "".
        names += FieldName(i) + ",";
    }
    return names;
}

int AdoRecordset::FieldAttributes(std::optional<std::string> name, std::optional<int> index)
{
    // Each of these accessors returns one member of FieldInfo, so a missing field gives that
    // member's default in FieldDefinition.
    return FieldInfo(std::move(name), index).attributes;
}

int AdoRecordset::FieldDefinedSize(std::optional<std::string> name, std::optional<int> index)
{
    return FieldInfo(std::move(name), index).definedSize;
}

int AdoRecordset::FieldActualSize(std::optional<std::string> name, std::optional<int> index)
{
    return FieldInfo(std::move(name), index).actualSize;
}

int AdoRecordset::FieldType(std::optional<std::string> name, std::optional<int> index)
{
    return FieldInfo(std::move(name), index).type;
}

FieldDefinition AdoRecordset::FieldInfo(std::optional<std::string> name, std::optional<int> index)
{
    FieldDefinition info;
    const int field = KeyIndex(name, index);
    if (field < 0) {
        // A missing field returns the default-constructed FieldDefinition with no name.
        return info;
    }
    const platform::ado::Column& column = *comObject_->FieldAt(field);
    info.name = column.name;
    info.attributes = column.attributes;
    info.definedSize = column.definedSize;
    info.type = column.type;
    // The size of the current value: bytes of a text or byte array, the type's
    // size for others, 0 for NULL and when there is no current record.
    AdoValue value;
    // If the read fails, actualSize keeps its default from FieldDefinition.
    if (comObject_->GetValue(field, value)) {
        switch (value.GetType()) {
            case AdoValue::Type::Empty:
            case AdoValue::Type::Null:
                break;
            case AdoValue::Type::Text:
                info.actualSize = static_cast<std::int32_t>(value.Text().size());
                break;
            case AdoValue::Type::Bytes:
                info.actualSize = static_cast<std::int32_t>(value.ByteArray().size());
                break;
            default:
                // Fixed-size types report the column's defined size as their actual size.
                info.actualSize = column.definedSize;
                break;
        }
    }
    return info;
}

bool AdoRecordset::IsFieldMissing(std::optional<std::string> name, std::optional<int> index)
{
    return KeyIndex(name, index) < 0;
}

bool AdoRecordset::Find(const std::string& criteria, std::optional<int> direction)
{
    // Stored so that FindNext can repeat this search with the same criteria and direction.
    findCriteria_ = criteria;
    findDirection_ = direction.value_or(1);
    return SearchFrom(0);
}

bool AdoRecordset::FindNext()
{
    // Repeats the stored search with a skip of 1 instead of 0.
    return SearchFrom(1);
}

bool AdoRecordset::SearchFrom(int skip)
{
    // A search that cannot run (criteria naming no field, say) is no match; only the
    // empty criteria of a FindNext before any Find leave the answer to the position.
    const bool ran = comObject_ && comObject_->Find(findCriteria_, skip, findDirection_);
    // If criteria are empty and the search could not run, the result falls through to the position
    // check below.
    if (!ran && !findCriteria_.empty()) {
        return false;
    }
    // A match is judged by position: direction -1 succeeds when not at BOF, and any other
    // direction when not at EOF.
    return findDirection_ == -1 ? !IsBof() : !IsEof();
}

bool AdoRecordset::ReplaceInColumn(const std::string& table, const std::string& column, const std::string& oldText,
                                   const std::string& newText, std::optional<std::string> condition)
{
    // The statement stays in ModuleLastSql after the call. table, column and condition go in
    // unquoted, and only oldText and newText pass through SqlQuote.
    ModuleLastSql = "Update " + table + " SET " + column + "=replace(" + column + "," + SqlQuote(oldText) + "," +
                    SqlQuote(newText) + ")";
    const std::string where = condition.value_or("");
    if (!where.empty()) {
        ModuleLastSql += " WHERE " + where;
    }
    // Starts at 0, so a failure before the statement runs reads as no rows changed.
    recordsAffected_ = 0;
    const AdoConnectionObject connection = comObject_ ? comObject_->ActiveConnection() : nullptr;
    if (!connection) {
        return false;
    }
    const platform::ado::StatementResult result = connection->Run(ModuleLastSql);
    // Only a statement that ran and returned no rows stores its count.
    if (result.ok && !result.returnsRows) {
        recordsAffected_ = static_cast<int>(result.recordsAffected);
    }
    // True only when at least one row changed. A run that matches nothing returns false.
    return recordsAffected_ > 0;
}

bool AdoRecordset::LookupInt(const std::string& table, const std::string& condition, int& value,
                             std::optional<int> fieldIndex)
{
    // Exactly one row is required. With 0 or 2 rows, value is left unchanged and the set stays
    // open.
    if (!OpenWhere(table, condition) || RecordCount() != 1) {
        return false;
    }
    AdoValue v;
    GetFieldValue(std::nullopt, fieldIndex.value_or(0), v);
    // A read failure or a non-numeric value gives 0, and fractions are dropped, so 7.8 gives 7.
    value = Truncated(v.ToDouble().value_or(0));
    // The set is closed only on this success path.
    comObject_->Close();
    return true;
}

bool AdoRecordset::Exists(const std::string& table, const std::string& condition)
{
    // On success the set is left open on the matching rows.
    return OpenWhere(table, condition) && RecordCount() > 0;
}

bool AdoRecordset::SetFilter(const std::string& criteria)
{
    return comObject_ && comObject_->SetFilter(criteria);
}

bool AdoRecordset::IsOpen()
{
    return comObject_ && comObject_->IsOpen();
}

int AdoRecordset::Status()
{
    return comObject_ ? comObject_->Status() : 0;
}

int AdoRecordset::RecordCount()
{
    return comObject_ ? comObject_->RecordCount() : 0;
}

int AdoRecordset::FieldCount()
{
    return comObject_ ? comObject_->FieldCount() : 0;
}

bool AdoRecordset::IsBof()
{
    // A closed set reads as BOF and EOF, so that "until EOF" loops end.
    return !comObject_ || comObject_->Bof();
}

bool AdoRecordset::IsEof()
{
    // Like IsBof, a wrapper with no handle reads as EOF.
    return !comObject_ || comObject_->Eof();
}

int AdoRecordset::AbsolutePosition()
{
    return comObject_ ? comObject_->AbsolutePosition() : 0;
}

int AdoRecordset::PageSize(std::optional<int> size)
{
    if (!comObject_) {
        return 0;
    }
    if (size) {
        comObject_->SetPageSize(*size);
    }
    return comObject_->PageSize();
}

int AdoRecordset::PageCount()
{
    return comObject_ ? comObject_->PageCount() : 0;
}

int AdoRecordset::AbsolutePage(std::optional<int> page)
{
    if (!comObject_) {
        return 0;
    }
    if (page) {
        const int pages = comObject_->PageCount();
        // A page past the last is clamped to the last, so page 9 of 5 sets 5. Values below 1 pass
        // through unchanged.
        comObject_->SetAbsolutePage(*page > pages ? pages : *page);
    }
    return comObject_->AbsolutePage();
}

std::string AdoRecordset::LastError() const
{
    // Without a handle there is no reason to report, so this gives "".
    return comObject_ ? comObject_->LastError() : "";
}

}  // namespace common::db
