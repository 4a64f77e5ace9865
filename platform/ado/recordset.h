#pragma once
// The engine's record set. A query's rows are read whole when it opens, which gives
// an exact record count and navigation both ways, and leaves no statement pending on
// the connection. Edits write back to the base table by its primary key with bound
// parameters, on the active connection, so they join its transaction.

#include "platform/ado/connection.h"
#include "platform/ado/result_set.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform::ado {

class Criteria;

class Recordset {
public:
    static constexpr int kCursorForwardOnly = 0;
    static constexpr int kLockReadOnly = 1;
    // Record status codes.
    static constexpr int kStatusNew = 1;
    static constexpr int kStatusModified = 2;
    static constexpr int kStatusUnmodified = 8;
    // Positions reported when there is no current record.
    static constexpr int kPositionUnknown = -1;
    static constexpr int kPositionBof = -2;
    static constexpr int kPositionEof = -3;

    Recordset();
    ~Recordset();
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    void SetActiveConnection(std::shared_ptr<Connection> connection) { connection_ = std::move(connection); }
    std::shared_ptr<Connection> ActiveConnection() const { return connection_; }

    enum class OpenOutcome { Failed, Opened, Executed };
    // Runs one statement on the active connection. A statement that returns columns
    // leaves the record set open on its rows; any other runs and leaves it closed,
    // with the count of changed records in recordsAffected (-1 on failure).
    OpenOutcome Open(std::string_view gbkSql, const std::vector<Value>& parameters, std::int64_t& recordsAffected);
    // Opens rows saved by Save in the XML format; such a set has no connection and
    // keeps its edits to itself.
    bool OpenSaved(const std::string& gbkPath);
    // Format 1 is XML; format 0 (ADTG) does not exist on this system and fails.
    bool Save(const std::string& gbkPath, int format);
    void Close();
    bool IsOpen() const { return open_; }

    int FieldCount() const { return open_ ? static_cast<int>(columns_.size()) : 0; }
    const Column* FieldAt(int index) const;
    // Field position by name, ignoring the case of ASCII letters (-1 when none).
    int FindField(std::string_view gbkName) const;
    // The value of a field of the current record; fails at BOF, EOF or on a deleted
    // record. An AddNew in progress reads its own values.
    bool GetValue(int field, Value& out);
    // The same without a copy: the value, or nothing (with LastError set). Valid until
    // the next call that changes the set.
    const Value* ValueAt(int field);
    // Writes a field of the current record (or of the record being added), converted
    // to the field's type; a value the type cannot hold fails.
    bool SetValue(int field, const Value& value);

    bool AddNew();
    bool Update();
    bool UpdateBatch();
    void CancelUpdate();
    // affect 1: the current record; 2 or 3: every record that the filter shows.
    bool Delete(int affect);

    bool MoveFirst();
    bool MoveLast();
    bool MoveNext();
    bool MovePrevious();
    // start 1: from the first record, 0: from the current one, 2: from the last one.
    bool Move(int count, int start);
    bool Bof() const;
    bool Eof() const;
    int RecordCount() const;
    int AbsolutePosition() const;
    int Status() const;

    // Criteria "field op value" (op one of = <> < > <= >= LIKE; values 'text', #date#,
    // numbers, NULL). Find searches from the current record (skipping it when skip is
    // not 0) forward (direction 1) or backward (-1), and ends on EOF or BOF when no
    // record matches. A filter joins such clauses with AND, OR and parentheses; the
    // empty filter shows every record.
    bool Find(std::string_view gbkCriteria, int skip, int direction);
    bool SetFilter(std::string_view gbkCriteria);

    int CursorType() const { return cursorType_; }
    bool SetCursorType(int type);
    int LockType() const { return lockType_; }
    bool SetLockType(int type);
    int PageSize() const { return pageSize_; }
    bool SetPageSize(int size);
    int PageCount() const;
    int AbsolutePage() const;
    bool SetAbsolutePage(int page);

    // The message of the last failed call (GBK); cleared by each call that can fail.
    const std::string& LastError() const { return error_; }

private:
    enum class EditMode { None, Edit, Add };
    bool Fail(std::string message);
    bool OnRecord() const;
    bool FlushPendingEdit();
    // Clears the last error; false when the set is closed or a pending edit fails.
    bool ReadyToReposition();
    bool SetWhileClosed(int& property, int value, int highest);
    // The position code without a current record (unknown, BOF, EOF); 0 on a record.
    int NoRecordCode() const;
    bool WriteEdit();
    bool WriteAdd();
    bool DeleteRow(size_t rowIndex);
    bool WriteTarget(std::string& table, std::vector<int>& keys);
    // Runs sql with a WHERE clause on the row's key; exactly one row must change.
    bool RunOnRow(std::string sql, std::vector<Value> parameters, size_t rowIndex, const std::vector<int>& keys);
    void RebuildVisible();
    bool ConnectionReady();

    std::shared_ptr<Connection> connection_;
    bool open_ = false;
    bool disconnected_ = false;
    std::vector<Column> columns_;
    std::vector<Row> rows_;
    std::vector<bool> deleted_;
    std::vector<size_t> visible_;  // indexes into rows_, filtered, without deleted rows
    long position_ = 0;            // index into visible_; -1 BOF, size EOF
    bool currentDeleted_ = false;  // the current record was deleted and not yet left
    EditMode editMode_ = EditMode::None;
    Row pending_;
    std::vector<bool> changed_;
    std::unique_ptr<Criteria> filter_;
    int cursorType_ = kCursorForwardOnly;
    int lockType_ = kLockReadOnly;
    int pageSize_ = 10;
    std::string error_;
};

}  // namespace platform::ado
