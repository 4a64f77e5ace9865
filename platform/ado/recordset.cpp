/*
 * Implements an in-memory recordset. Open runs a statement and keeps its columns and rows, while
 * OpenSaved loads them from an XML rowset and marks the set disconnected. rows_ holds every row
 * loaded or added, deleted_ flags the removed ones, and visible_ lists the undeleted rows that
 * pass the filter, with position_ as the cursor into it. Edits are staged in pending_ and changed_
 * until Update writes them. When connected, writes go through UPDATE, INSERT or DELETE keyed on
 * primary-key columns; when disconnected, they go to memory alone. Moving, saving, finding,
 * filtering and AddNew first write any pending edit.
 */
#include "platform/ado/recordset.h"

#include "platform/ado/criteria.h"
#include "platform/ado/rowset_xml.h"
#include "platform/ado/sql_text.h"
#include "platform/native_path.h"

#include <cmath>
#include <filesystem>
#include <limits>
#include <system_error>

namespace platform::ado {
namespace {

const char kClosed[] = "Operation is not allowed when the object is closed.";
const char kOpen[] = "Operation is not allowed when the object is open.";
const char kNoCurrentRecord[] =
    "Either BOF or EOF is True, or the current record has been deleted. Requested operation requires a current "
    "record.";
const char kNoSuchField[] = "Item cannot be found in the collection corresponding to the requested name or ordinal.";
const char kReadOnly[] = "Current Recordset does not support updating.";
const char kBadArgument[] = "Arguments are of the wrong type, are out of acceptable range, or are in conflict.";
const char kRowLost[] = "Row cannot be located for updating. Some values may have been changed since it was last read.";
const char kNoKey[] = "Insufficient key column information for updating or refreshing.";

// Rounds to the nearest integer in the current rounding mode, where ties go to even by default, so
// 2.5 gives 2 and 3.5 gives 4. A result outside Int's range, such as 3e9 for int32, gives nothing.
template <typename Int>
std::optional<Value> RoundedInteger(const Value& value)
{
    const auto d = value.ToDouble();
    if (!d) {
        return std::nullopt;
    }
    const double rounded = std::nearbyint(*d);
    if (rounded < static_cast<double>(std::numeric_limits<Int>::min()) ||
        rounded > static_cast<double>(std::numeric_limits<Int>::max())) {
        return std::nullopt;
    }
    return Value(static_cast<Int>(rounded));
}

// The value as the column's type holds it; nothing when the type cannot hold it.
std::optional<Value> Coerce(const Column& column, const Value& value)
{
    // Null and Empty always become Null, whatever the column type.
    if (value.IsNull() || value.IsEmpty()) {
        return Value::Null();
    }
    switch (column.type) {
        case kTypeInteger:
            return RoundedInteger<std::int32_t>(value);
        case kTypeBigInt:
            return RoundedInteger<std::int64_t>(value);
        case kTypeDouble: {
            const auto d = value.ToDouble();
            return d ? std::optional<Value>(Value(*d)) : std::nullopt;
        }
        case kTypeSingle: {
            const auto d = value.ToDouble();
            return d ? std::optional<Value>(Value(static_cast<float>(*d))) : std::nullopt;
        }
        case kTypeDate:
        case kTypeDbTimeStamp: {
            const auto d = value.ToDate();
            return d ? std::optional<Value>(Value::Date(*d)) : std::nullopt;
        }
        case kTypeBoolean: {
            const auto b = value.ToBool();
            return b ? std::optional<Value>(Value(*b)) : std::nullopt;
        }
        case kTypeVarWChar:
        case kTypeLongVarWChar: {
            const auto t = value.ToText();
            return t ? std::optional<Value>(Value(*t)) : std::nullopt;
        }
        case kTypeLongVarBinary: {
            const auto b = value.ToBytes();
            return b ? std::optional<Value>(Value(*b)) : std::nullopt;
        }
        // Types not listed keep the value unchanged.
        default:
            return value;
    }
}

}  // namespace

Recordset::Recordset() = default;

Recordset::~Recordset() = default;

// Stores the message and returns false, so callers can write return Fail(...) or x || Fail(...).
bool Recordset::Fail(std::string message)
{
    error_ = std::move(message);
    return false;
}

bool Recordset::ConnectionReady()
{
    if (!connection_ || !connection_->IsOpen()) {
        return Fail("Operation is not allowed on an object referencing a closed or invalid connection.");
    }
    return true;
}

// Closes first, so a failed open leaves the set closed. A statement without rows returns Executed
// with its count and leaves the set closed. recordsAffected stays -1 when the statement fails or
// returns rows.
Recordset::OpenOutcome Recordset::Open(std::string_view gbkSql, const std::vector<Value>& parameters,
                                       std::int64_t& recordsAffected)
{
    Close();
    error_.clear();
    recordsAffected = -1;
    if (!ConnectionReady()) {
        return OpenOutcome::Failed;
    }
    StatementResult result = connection_->Run(gbkSql, parameters);
    if (!result.ok) {
        Fail(result.error);
        return OpenOutcome::Failed;
    }
    if (!result.returnsRows) {
        recordsAffected = result.recordsAffected;
        return OpenOutcome::Executed;
    }
    columns_ = std::move(result.columns);
    rows_ = std::move(result.rows);
    deleted_.assign(rows_.size(), false);
    disconnected_ = false;
    open_ = true;
    RebuildVisible();
    return OpenOutcome::Opened;
}

bool Recordset::OpenSaved(const std::string& gbkPath)
{
    Close();
    error_.clear();
    std::string error;
    // On failure, columns_ and rows_ are cleared so no partly read data stays behind. A
    // disconnected set later keeps its edits in memory only.
    if (!ReadRowsetXml(gbkPath, columns_, rows_, error)) {
        columns_.clear();
        rows_.clear();
        return Fail(error);
    }
    deleted_.assign(rows_.size(), false);
    disconnected_ = true;
    open_ = true;
    RebuildVisible();
    return true;
}

// Only format 1 is accepted, and a file that already exists is refused. The file receives only the
// visible rows, so deleted and filtered-out rows are left out, and any pending edit is written
// first.
bool Recordset::Save(const std::string& gbkPath, int format)
{
    error_.clear();
    if (!open_) {
        return Fail(kClosed);
    }
    if (format != 1) {
        return Fail("Only the XML format can be saved on this system.");
    }
    std::error_code ec;
    // If the existence check itself fails, it returns false and the write is still attempted.
    if (std::filesystem::exists(FsPath(gbkPath), ec)) {
        return Fail("The file '" + gbkPath + "' already exists.");
    }
    if (!FlushPendingEdit()) {
        return false;
    }
    std::vector<Row> rows;
    rows.reserve(visible_.size());
    for (size_t index : visible_) {
        rows.push_back(rows_[index]);
    }
    std::string error;
    return WriteRowsetXml(gbkPath, columns_, rows, error) || Fail(error);
}

// A pending edit is dropped without being written. Cursor type, lock type and page size are kept
// for the next open.
void Recordset::Close()
{
    open_ = false;
    disconnected_ = false;
    columns_.clear();
    rows_.clear();
    deleted_.clear();
    visible_.clear();
    position_ = 0;
    currentDeleted_ = false;
    CancelUpdate();
    filter_.reset();
}

// Expects deleted_ to be as long as rows_. The cursor always returns to the first visible record.
void Recordset::RebuildVisible()
{
    visible_.clear();
    for (size_t i = 0; i < rows_.size(); ++i) {
        if (!deleted_[i] && (!filter_ || filter_->Matches(rows_[i]))) {
            visible_.push_back(i);
        }
    }
    position_ = 0;
    currentDeleted_ = false;
}

const Column* Recordset::FieldAt(int index) const
{
    if (!open_ || index < 0 || index >= static_cast<int>(columns_.size())) {
        return nullptr;
    }
    return &columns_[static_cast<size_t>(index)];
}

// An exact match wins over a case-insensitive one, so columns "Name" and "NAME" looked up as
// "NAME" give the second. The result is -1 when the set is closed or no column matches.
int Recordset::FindField(std::string_view gbkName) const
{
    for (size_t i = 0; open_ && i < columns_.size(); ++i) {
        if (columns_[i].name == gbkName) {
            return static_cast<int>(i);
        }
    }
    for (size_t i = 0; open_ && i < columns_.size(); ++i) {
        if (CompareTextNoCase(columns_[i].name, gbkName) == 0) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool Recordset::OnRecord() const
{
    // After Delete, currentDeleted_ means there is no current record, even though position_
    // already points at the following one.
    return open_ && !currentDeleted_ && position_ >= 0 && position_ < static_cast<long>(visible_.size());
}

bool Recordset::GetValue(int field, Value& out)
{
    const Value* value = ValueAt(field);
    if (!value) {
        return false;
    }
    out = *value;
    return true;
}

// During Add, every field reads from pending_, with Null until it is set. During Edit, only
// changed fields read from pending_. The pointer stays valid only until rows_ or pending_ change.
const Value* Recordset::ValueAt(int field)
{
    error_.clear();
    if (!open_) {
        Fail(kClosed);
        return nullptr;
    }
    if (!FieldAt(field)) {
        Fail(kNoSuchField);
        return nullptr;
    }
    const auto f = static_cast<size_t>(field);
    if (editMode_ == EditMode::Add || (editMode_ == EditMode::Edit && changed_[f])) {
        return &pending_[f];
    }
    if (!OnRecord()) {
        Fail(kNoCurrentRecord);
        return nullptr;
    }
    return &rows_[visible_[static_cast<size_t>(position_)]][f];
}

bool Recordset::SetValue(int field, const Value& value)
{
    error_.clear();
    if (!open_) {
        return Fail(kClosed);
    }
    const Column* column = FieldAt(field);
    if (!column) {
        return Fail(kNoSuchField);
    }
    if (lockType_ == kLockReadOnly) {
        return Fail(kReadOnly);
    }
    // A new record needs no current record.
    if (editMode_ != EditMode::Add && !OnRecord()) {
        return Fail(kNoCurrentRecord);
    }
    if (!(column->attributes & kAttrUpdatable)) {
        return Fail("Field '" + column->name + "' cannot be updated.");
    }
    const auto converted = Coerce(*column, value);
    if (!converted) {
        // A value the column's type cannot hold fails and leaves pending_ unchanged.
        return Fail("Multiple-step operation generated errors. Check each status value.");
    }
    // The first SetValue on a record starts Edit mode by copying the current row into pending_.
    if (editMode_ == EditMode::None) {
        editMode_ = EditMode::Edit;
        pending_ = rows_[visible_[static_cast<size_t>(position_)]];
        changed_.assign(columns_.size(), false);
    }
    pending_[static_cast<size_t>(field)] = *converted;
    changed_[static_cast<size_t>(field)] = true;
    return true;
}

// Any pending edit is written first, and if that fails no new record starts. Every field of the
// new record starts as Null.
bool Recordset::AddNew()
{
    error_.clear();
    if (!open_) {
        return Fail(kClosed);
    }
    if (lockType_ == kLockReadOnly) {
        return Fail(kReadOnly);
    }
    if (!FlushPendingEdit()) {
        return false;
    }
    editMode_ = EditMode::Add;
    pending_.assign(columns_.size(), Value::Null());
    changed_.assign(columns_.size(), false);
    return true;
}

bool Recordset::Update()
{
    error_.clear();
    if (!open_) {
        return Fail(kClosed);
    }
    if (editMode_ == EditMode::None) {
        // With nothing pending, Update succeeds only on a current record.
        return OnRecord() || Fail(kNoCurrentRecord);
    }
    // The pending values are dropped whether or not the write succeeds.
    const bool written = editMode_ == EditMode::Edit ? WriteEdit() : WriteAdd();
    CancelUpdate();
    return written;
}

// No batch is kept, so this is the same as Update.
bool Recordset::UpdateBatch()
{
    return Update();
}

void Recordset::CancelUpdate()
{
    editMode_ = EditMode::None;
    pending_.clear();
    changed_.clear();
}

bool Recordset::FlushPendingEdit()
{
    return editMode_ == EditMode::None || Update();
}

// Every column with a base table must name the same table, compared without case. That table's
// primary-key columns become the keys of the WHERE clause. Columns without a base table are
// skipped.
bool Recordset::WriteTarget(std::string& table, std::vector<int>& keys)
{
    if (!ConnectionReady()) {
        return false;
    }
    table.clear();
    keys.clear();
    for (size_t i = 0; i < columns_.size(); ++i) {
        const Column& column = columns_[i];
        if (column.baseTable.empty()) {
            continue;
        }
        if (table.empty()) {
            table = column.baseTable;
        } else if (CompareTextNoCase(table, column.baseTable) != 0) {
            return Fail("Rows of more than one table cannot be updated.");
        }
        if (column.primaryKey) {
            keys.push_back(static_cast<int>(i));
        }
    }
    // Fails when no table is found or the table has no key column.
    return (!table.empty() && !keys.empty()) || Fail(kNoKey);
}

// Keys are matched against the row's stored values, not the pending ones, so a record whose key is
// being edited is still found by its old key. Exactly one row must be affected; zero or several
// rows report the row as lost.
bool Recordset::RunOnRow(std::string sql, std::vector<Value> parameters, size_t rowIndex, const std::vector<int>& keys)
{
    for (size_t k = 0; k < keys.size(); ++k) {
        const auto key = static_cast<size_t>(keys[k]);
        sql += (k == 0 ? " WHERE " : " AND ") + connection_->QuoteIdentifier(columns_[key].baseColumn) + "=?";
        parameters.push_back(rows_[rowIndex][key]);
    }
    const StatementResult result = connection_->Run(sql, parameters);
    if (!result.ok || result.recordsAffected != 1) {
        return Fail(result.ok ? kRowLost : result.error);
    }
    return true;
}

bool Recordset::WriteEdit()
{
    // The record being edited is the current visible one.
    const size_t rowIndex = visible_[static_cast<size_t>(position_)];
    if (!disconnected_) {
        std::string table;
        std::vector<int> keys;
        if (!WriteTarget(table, keys)) {
            return false;
        }
        std::string sql = "UPDATE " + connection_->QuoteIdentifier(table) + " SET ";
        std::vector<Value> parameters;
        for (size_t i = 0; i < columns_.size(); ++i) {
            if (changed_[i]) {
                sql += (parameters.empty() ? "" : ", ") + connection_->QuoteIdentifier(columns_[i].baseColumn) + "=?";
                parameters.push_back(pending_[i]);
            }
        }
        // When no field changed, no statement runs.
        if (parameters.empty()) {
            return true;
        }
        if (!RunOnRow(std::move(sql), std::move(parameters), rowIndex, keys)) {
            return false;
        }
    }
    // Memory is updated only after the database write succeeds, or directly when the set is
    // disconnected.
    for (size_t i = 0; i < columns_.size(); ++i) {
        if (changed_[i]) {
            rows_[rowIndex][i] = pending_[i];
        }
    }
    return true;
}

bool Recordset::WriteAdd()
{
    // When disconnected, the pending values are appended exactly as they are.
    Row added = pending_;
    if (!disconnected_) {
        std::string table;
        std::vector<int> keys;
        if (!WriteTarget(table, keys)) {
            return false;
        }
        const std::string quotedTable = connection_->QuoteIdentifier(table);
        std::string names;
        std::string marks;
        std::vector<Value> parameters;
        for (size_t i = 0; i < columns_.size(); ++i) {
            if (changed_[i]) {
                names += (parameters.empty() ? "" : ", ") + connection_->QuoteIdentifier(columns_[i].baseColumn);
                marks += parameters.empty() ? "?" : ", ?";
                parameters.push_back(pending_[i]);
            }
        }
        // With no field set, the row is inserted with the table's defaults alone.
        const std::string sql = parameters.empty()
                                    ? "INSERT INTO " + quotedTable + " DEFAULT VALUES"
                                    : "INSERT INTO " + quotedTable + " (" + names + ") VALUES (" + marks + ")";
        const StatementResult result = connection_->Run(sql, parameters);
        if (!result.ok) {
            return Fail(result.error);
        }
        // Read the new row back, so that ids and defaults the database assigned show.
        std::string select;
        for (const Column& column : columns_) {
            select +=
                (select.empty() ? "" : ", ") +
                (column.baseColumn.empty() ? std::string("NULL") : connection_->QuoteIdentifier(column.baseColumn));
        }
        // The row is looked up by rowid equal to LastInsertRowId. Columns with no base column read
        // as NULL. Unless exactly one row returns, the pending values are kept as the new row.
        const StatementResult reread =
            connection_->Run("SELECT " + select + " FROM " + quotedTable + " WHERE rowid=?",
                             {Value(static_cast<std::int64_t>(connection_->LastInsertRowId()))});
        if (reread.ok && reread.rows.size() == 1) {
            added = reread.rows.front();
        }
    }
    // The new row is appended and becomes current, even if it does not match the filter.
    rows_.push_back(std::move(added));
    deleted_.push_back(false);
    visible_.push_back(rows_.size() - 1);
    position_ = static_cast<long>(visible_.size()) - 1;
    currentDeleted_ = false;
    return true;
}

// Only marks deleted_. The caller adjusts visible_.
bool Recordset::DeleteRow(size_t rowIndex)
{
    if (!disconnected_) {
        std::string table;
        std::vector<int> keys;
        if (!WriteTarget(table, keys)) {
            return false;
        }
        if (!RunOnRow("DELETE FROM " + connection_->QuoteIdentifier(table), {}, rowIndex, keys)) {
            return false;
        }
    }
    deleted_[rowIndex] = true;
    return true;
}

// affect 1 deletes the current record, while 2 and 3 delete every visible record. A pending edit
// is dropped, not written.
bool Recordset::Delete(int affect)
{
    error_.clear();
    if (!open_) {
        return Fail(kClosed);
    }
    if (lockType_ == kLockReadOnly) {
        return Fail(kReadOnly);
    }
    if (affect < 1 || affect > 3) {
        return Fail(kBadArgument);
    }
    CancelUpdate();
    if (affect == 1) {
        if (!OnRecord()) {
            return Fail(kNoCurrentRecord);
        }
        if (!DeleteRow(visible_[static_cast<size_t>(position_)])) {
            return false;
        }
        // The deleted record stays current until the next move.
        visible_.erase(visible_.begin() + position_);
        // While currentDeleted_ is set, OnRecord, Bof and Eof are all false.
        currentDeleted_ = true;
        return true;
    }
    bool ok = true;
    for (size_t index : visible_) {
        // DeleteRow is evaluated before ok, so every row is tried even after a failure. ok reports
        // whether all of them succeeded.
        ok = DeleteRow(index) && ok;
    }
    // Rebuilding drops the deleted rows and returns to the first record.
    RebuildVisible();
    return ok;
}

bool Recordset::Bof() const
{
    // Bof and Eof are both true on a closed or empty set, and both false while the current record
    // is deleted.
    return !open_ || visible_.empty() || (!currentDeleted_ && position_ < 0);
}

bool Recordset::Eof() const
{
    return !open_ || visible_.empty() || (!currentDeleted_ && position_ >= static_cast<long>(visible_.size()));
}

bool Recordset::ReadyToReposition()
{
    error_.clear();
    if (!open_) {
        return Fail(kClosed);
    }
    return FlushPendingEdit();
}

bool Recordset::MoveFirst()
{
    if (!ReadyToReposition()) {
        return false;
    }
    position_ = 0;
    currentDeleted_ = false;
    return true;
}

bool Recordset::MoveLast()
{
    if (!ReadyToReposition()) {
        return false;
    }
    // On an empty set, position 0 equals the size, which is Eof.
    position_ = visible_.empty() ? 0 : static_cast<long>(visible_.size()) - 1;
    currentDeleted_ = false;
    return true;
}

bool Recordset::MoveNext()
{
    if (!ReadyToReposition()) {
        return false;
    }
    if (currentDeleted_) {
        // The record after a deleted one now stands at the deleted one's place.
        currentDeleted_ = false;
        return true;
    }
    if (Eof()) {
        return Fail(kNoCurrentRecord);
    }
    ++position_;
    return true;
}

bool Recordset::MovePrevious()
{
    if (!ReadyToReposition()) {
        return false;
    }
    // After a delete, position_ - 1 is the record that stood before the deleted one.
    if (!currentDeleted_ && Bof()) {
        return Fail(kNoCurrentRecord);
    }
    currentDeleted_ = false;
    // Moving back from the first record gives -1, which is Bof.
    --position_;
    return true;
}

// start 0 counts from the current record, 1 from the first and 2 from the last. Targets past
// either end clamp to Bof (-1) or Eof (size). Example: with 5 records at index 1, Move(10, 0)
// gives 11, clamped to 5, which is Eof.
bool Recordset::Move(int count, int start)
{
    error_.clear();
    if (!open_) {
        return Fail(kClosed);
    }
    if (start < 0 || start > 2) {
        return Fail(kBadArgument);
    }
    if (visible_.empty()) {
        // On an empty set, only Move(0) succeeds.
        return count == 0 || Fail(kNoCurrentRecord);
    }
    if (!FlushPendingEdit()) {
        return false;
    }
    const long size = static_cast<long>(visible_.size());
    // After a delete, the base is one less, so Move(1) lands on the record that followed the
    // deleted one.
    long base = start == 1 ? 0 : start == 2 ? size - 1 : position_ - (currentDeleted_ ? 1 : 0);
    long target = base + count;
    position_ = target < 0 ? -1 : target >= size ? size : target;
    currentDeleted_ = false;
    return true;
}

int Recordset::RecordCount() const
{
    return open_ ? static_cast<int>(visible_.size()) : 0;
}

// Returns 0 when on a record; otherwise it returns the unknown, Bof or Eof code that
// AbsolutePosition and AbsolutePage report.
int Recordset::NoRecordCode() const
{
    if (!open_ || visible_.empty() || currentDeleted_) {
        return kPositionUnknown;
    }
    if (Bof()) {
        return kPositionBof;
    }
    if (Eof()) {
        return kPositionEof;
    }
    return 0;
}

int Recordset::AbsolutePosition() const
{
    const int code = NoRecordCode();
    // Positions count from 1, so index 0 reports 1.
    return code != 0 ? code : static_cast<int>(position_) + 1;
}

int Recordset::Status() const
{
    // A record being added counts as new even without a current record.
    if (editMode_ == EditMode::Add) {
        return kStatusNew;
    }
    if (!OnRecord()) {
        return 0;
    }
    return editMode_ == EditMode::Edit ? kStatusModified : kStatusUnmodified;
}

// The criteria are parsed before the pending edit is written, so bad criteria leave the edit
// pending. A search that finds nothing still succeeds, ending at Eof going forward or Bof going
// back. Example: 4 records at index 3, going forward with skip 1, start at 4, so the result is
// Eof.
bool Recordset::Find(std::string_view gbkCriteria, int skip, int direction)
{
    error_.clear();
    if (!open_) {
        return Fail(kClosed);
    }
    if (direction != 1 && direction != -1) {
        return Fail(kBadArgument);
    }
    std::string error;
    const auto criteria = Criteria::Parse(gbkCriteria, columns_, error);
    if (!criteria) {
        return Fail(error);
    }
    if (!FlushPendingEdit()) {
        return false;
    }
    const long size = static_cast<long>(visible_.size());
    long at = position_;
    // After a delete, a forward search starts at the following record and a backward one at the
    // record before.
    if (currentDeleted_) {
        at = direction > 0 ? position_ : position_ - 1;
    } else if (skip != 0) {
        at += direction;
    }
    // The start is clamped to the range -1 to size, then moved inside it for the direction:
    // forward from Bof starts at 0, and backward from Eof starts at the last record.
    at = std::max(at, -1L);
    at = std::min(at, size);
    if (direction > 0 && at < 0) {
        at = 0;
    }
    if (direction < 0 && at >= size) {
        at = size - 1;
    }
    currentDeleted_ = false;
    for (; at >= 0 && at < size; at += direction) {
        if (criteria->Matches(rows_[visible_[static_cast<size_t>(at)]])) {
            position_ = at;
            return true;
        }
    }
    position_ = direction > 0 ? size : -1;
    return true;
}

bool Recordset::SetFilter(std::string_view gbkCriteria)
{
    if (!ReadyToReposition()) {
        return false;
    }
    // Blank criteria remove the filter.
    if (IsBlank(gbkCriteria)) {
        filter_.reset();
    } else {
        std::string error;
        auto criteria = Criteria::Parse(gbkCriteria, columns_, error);
        if (!criteria) {
            return Fail(error);
        }
        filter_ = std::move(criteria);
    }
    RebuildVisible();
    return true;
}

// Accepts -1 up to highest, and only while the set is closed.
bool Recordset::SetWhileClosed(int& property, int value, int highest)
{
    error_.clear();
    if (open_) {
        return Fail(kOpen);
    }
    if (value < -1 || value > highest) {
        return Fail(kBadArgument);
    }
    property = value;
    return true;
}

bool Recordset::SetCursorType(int type)
{
    return SetWhileClosed(cursorType_, type, 3);
}

bool Recordset::SetLockType(int type)
{
    return SetWhileClosed(lockType_, type, 4);
}

// Page size can change while the set is open; it only affects the page calculations.
bool Recordset::SetPageSize(int size)
{
    error_.clear();
    if (size < 1) {
        return Fail(kBadArgument);
    }
    pageSize_ = size;
    return true;
}

int Recordset::PageCount() const
{
    if (!open_) {
        return -1;
    }
    // Rounds up: 10 records with page size 4 give 3 pages. An empty open set gives 0.
    return static_cast<int>((visible_.size() + static_cast<size_t>(pageSize_) - 1) / static_cast<size_t>(pageSize_));
}

int Recordset::AbsolutePage() const
{
    const int code = NoRecordCode();
    // Example: index 9 with page size 4 gives 9 / 4 = 2, so page 3.
    return code != 0 ? code : static_cast<int>(position_ / pageSize_) + 1;
}

bool Recordset::SetAbsolutePage(int page)
{
    error_.clear();
    if (!open_) {
        return Fail(kClosed);
    }
    // Fails on an empty set, because PageCount is then 0.
    if (page < 1 || page > PageCount()) {
        return Fail(kBadArgument);
    }
    if (!FlushPendingEdit()) {
        return false;
    }
    // Moves to the page's first record: page 3 with size 4 gives index 8.
    position_ = static_cast<long>(page - 1) * pageSize_;
    currentDeleted_ = false;
    return true;
}

}  // namespace platform::ado
