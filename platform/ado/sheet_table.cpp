/*
 * Turns a grid of sparse cell rows into a SQLite table through a Session. LoadTable first works
 * out the range to load. It names each column from the declared layout, the header row, or F1, F2,
 * and so on. It picks one kind per column, either from the declaration or by GuessKind over the
 * data cells. It then creates the table with Declaration's type for each kind and inserts every
 * data row inside one level-1 transaction, with ColumnValue fitting each cell to its column's
 * kind.
 */
#include "platform/ado/sheet_table.h"

#include "platform/ado/sql_text.h"
#include "platform/ado/text_codec.h"
#include "platform/gbk_case.h"

#include <algorithm>
#include <set>

namespace platform::ado {
namespace {

// DateTime: dates, and on some of them a time of day, which every one then shows.
enum class ColumnKind { Text, LongText, Double, Integer, Date, DateTime, Boolean };

// The session's type mapping reads these declarations back as follows: DATETIME REAL as a date,
// TIMESTAMP REAL as a timestamp, BIT as boolean, LONGTEXT as long text and TEXT as 255-byte text.
const char* Declaration(ColumnKind kind)
{
    switch (kind) {
        case ColumnKind::Double:
            return "DOUBLE";
        case ColumnKind::Integer:
            return "INTEGER";
        case ColumnKind::Date:
            // REAL affinity keeps whole days as real numbers, which read back as dates.
            return "DATETIME REAL";
        case ColumnKind::DateTime:
            return "TIMESTAMP REAL";
        case ColumnKind::Boolean:
            return "BIT";
        case ColumnKind::LongText:
            return "LONGTEXT";
        case ColumnKind::Text:
            break;
    }
    return "TEXT";
}

// A cell text as GBK, with every no-break space (U+00A0), which shop exports are full
// of, made a plain space.
std::string GbkOfCellText(const std::string& utf8)
{
    std::string text;
    text.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size(); ++i) {
        // UTF-8 encodes U+00A0 as the two bytes C2 A0, and both become one space; the bytes a, C2,
        // A0, b give the text a b.
        if (utf8[i] == '\xC2' && i + 1 < utf8.size() && utf8[i + 1] == '\xA0') {
            text += ' ';
            ++i;
        } else {
            text += utf8[i];
        }
    }
    return GbkOf(text);
}

// An empty cell becomes NULL, and a text cell is converted to GBK.
Value ValueOf(const Cell& cell)
{
    switch (cell.kind) {
        case Cell::Kind::Number:
            return Value(cell.number);
        case Cell::Kind::Date:
            return Value::Date(cell.number);
        case Cell::Kind::Boolean:
            return Value(cell.number != 0);
        case Cell::Kind::Text:
            return Value(GbkOfCellText(cell.Text()));
        case Cell::Kind::Empty:
            break;
    }
    return Value::Null();
}

// A number that keeps its own digits reads as text: no floating column holds them.
bool IsLongNumber(const Cell& cell)
{
    return cell.kind == Cell::Kind::Number && cell.text;
}

// Booleans become TRUE or FALSE, dates become DateCellText's rendering, long numbers keep their
// own digits, and an empty cell becomes an empty string.
std::string TextOf(const Cell& cell)
{
    if (cell.kind == Cell::Kind::Boolean) {
        return cell.number != 0 ? "TRUE" : "FALSE";
    }
    if (cell.kind == Cell::Kind::Date) {
        return DateCellText(cell.number);
    }
    if (IsLongNumber(cell)) {
        return cell.Text();
    }
    return ValueOf(cell).ToText().value_or("");
}

// The value a cell takes in a column of the given kind: its own when the kinds
// agree, its text in a text column, and a text that reads as the column's kind
// converted; anything else stays as it is, so that nothing is lost.
Value ColumnValue(const Cell& cell, ColumnKind kind)
{
    if (cell.kind == Cell::Kind::Empty) {
        return Value::Null();
    }
    switch (kind) {
        case ColumnKind::Text:
        case ColumnKind::LongText:
            return Value(TextOf(cell));
        case ColumnKind::Double:
        case ColumnKind::Integer:
        case ColumnKind::Date:
        case ColumnKind::DateTime:
            // A text cell in a numeric or date column is read as a number or date. The text 12.5
            // in a Double column becomes the double 12.5, while the text abc stays a text.
            if (cell.kind == Cell::Kind::Text) {
                const bool date = kind == ColumnKind::Date || kind == ColumnKind::DateTime;
                const Value text(GbkOfCellText(cell.Text()));
                const auto number = date ? text.ToDate() : text.ToDouble();
                if (number) {
                    return date ? Value::Date(*number) : Value(*number);
                }
            }
            return ValueOf(cell);
        // A Boolean column keeps each cell's own value, so a text in it stays text.
        case ColumnKind::Boolean:
            break;
    }
    return ValueOf(cell);
}

// Every non-empty cell must share one kind for the column to be typed, and one disagreeing cell
// makes the whole column text. The cells 1, 2.5 and empty give Double; 1 and abc give Text; a
// column with no non-empty cell gives Text.
ColumnKind GuessKind(const std::vector<const Cell*>& cells)
{
    std::optional<Cell::Kind> seen;
    size_t longest = 0;
    for (const Cell* cell : cells) {
        if (cell->kind == Cell::Kind::Empty) {
            continue;
        }
        const Cell::Kind kind = IsLongNumber(*cell) ? Cell::Kind::Text : cell->kind;
        if (seen && *seen != kind) {
            seen = Cell::Kind::Text;
        } else if (!seen) {
            seen = kind;
        }
        // The longest text, in bytes, decides between Text and LongText, but only when the column
        // ends up as text.
        longest = std::max(longest, TextOf(*cell).size());
    }
    if (seen == Cell::Kind::Number) {
        return ColumnKind::Double;
    }
    if (seen == Cell::Kind::Date) {
        // A single date with a time of day makes the whole column DateTime.
        const bool withTime =
            std::any_of(cells.begin(), cells.end(), [](const Cell* cell) { return HasTimeOnDate(*cell); });
        return withTime ? ColumnKind::DateTime : ColumnKind::Date;
    }
    if (seen == Cell::Kind::Boolean) {
        return ColumnKind::Boolean;
    }
    return longest > 255 ? ColumnKind::LongText : ColumnKind::Text;
}

// Codes follow the type comment on DeclaredColumn; 200 and any unknown code fall to Text.
ColumnKind DeclaredKind(int type)
{
    switch (type) {
        case 3:
            return ColumnKind::Integer;
        case 5:
            return ColumnKind::Double;
        case 7:
            return ColumnKind::Date;
        case 201:
            return ColumnKind::LongText;
        default:
            return ColumnKind::Text;
    }
}

bool IsEmptyRow(const CellRow& row)
{
    return std::all_of(row.begin(), row.end(), [](const Cell& c) { return c.kind == Cell::Kind::Empty; });
}

}  // namespace

bool LoadTable(Session& session, const std::string& gbkTable, const std::vector<CellRow>& rows,
               const TableLayout& layout, std::string& error)
{
    // Stands for every cell the rows do not hold.
    static const Cell kEmpty;
    UsedRange range = UsedRangeOf(rows);
    const bool anyCell = range.any;
    // With usedRangeOnly off, the table starts at row and column 0 and ends at the last row with a
    // non-empty cell. Row 0 stays even when it is empty, and the last column still comes from the
    // used range.
    if (!layout.usedRangeOnly) {
        range.firstRow = 0;
        range.firstColumn = 0;
        range.lastRow = rows.empty() ? 0 : rows.size() - 1;
        while (range.lastRow > 0 && IsEmptyRow(rows[range.lastRow])) {
            --range.lastRow;
        }
    }
    const size_t firstColumn = range.firstColumn;
    // With no cell at all the table still gets one column, and a layout declaring more columns
    // than the data has widens it.
    size_t width = anyCell ? range.lastColumn - firstColumn + 1 : 1;
    width = std::max(width, layout.declared.size());
    // Binary search on the column numbers, so each CellRow must be sorted by column. c counts from
    // firstColumn, and a row past the end reads as empty.
    auto cellAt = [&](size_t r, size_t c) -> const Cell& {
        if (r >= rows.size()) {
            return kEmpty;
        }
        const CellRow& row = rows[r];
        const auto at = std::lower_bound(row.begin(), row.end(), firstColumn + c,
                                         [](const Cell& cell, size_t column) { return cell.column < column; });
        return at != row.end() && at->column == firstColumn + c ? *at : kEmpty;
    };

    const size_t firstRow = range.firstRow;
    // The used range ends within the rows, so every data row is one of them.
    const size_t dataBegin = anyCell ? firstRow + (layout.hasHeader ? 1 : 0) : 0;
    const size_t dataEnd = anyCell ? range.lastRow + 1 : 0;

    std::vector<std::string> names;
    std::vector<ColumnKind> kinds;
    std::set<std::string> taken;
    for (size_t c = 0; c < width; ++c) {
        std::string name;
        if (c < layout.declared.size()) {
            name = layout.declared[c].name;
        }
        // A blank or missing header cell falls through to the F name.
        if (name.empty() && layout.hasHeader && anyCell) {
            name = std::string(TrimBlanks(TextOf(cellAt(firstRow, c))));
        }
        if (name.empty()) {
            name = "F" + std::to_string(c + 1);
        }
        // A name met before gets the lowest free number appended.
        std::string unique = name;
        // Names are compared with ASCII case folded; Price followed by price gives Price and
        // price1.
        for (int n = 1; taken.count(GbkAsciiLower(unique)) > 0; ++n) {
            unique = name + std::to_string(n);
        }
        taken.insert(GbkAsciiLower(unique));
        names.push_back(unique);

        // A nonzero declared type wins over anything the data shows.
        if (c < layout.declared.size() && layout.declared[c].type != 0) {
            kinds.push_back(DeclaredKind(layout.declared[c].type));
        } else {
            std::vector<const Cell*> cells;
            for (size_t r = dataBegin; r < dataEnd; ++r) {
                cells.push_back(&cellAt(r, c));
            }
            kinds.push_back(GuessKind(cells));
        }
    }

    std::string create = "CREATE TABLE " + QuoteIdentifier(gbkTable) + " (";
    std::string insert = "INSERT INTO " + QuoteIdentifier(gbkTable) + " VALUES (";
    for (size_t c = 0; c < width; ++c) {
        create += (c ? ", " : "") + QuoteIdentifier(names[c]) + " " + Declaration(kinds[c]);
        insert += c ? ", ?" : "?";
    }
    create += ")";
    insert += ")";
    // The CREATE runs before the transaction begins, so a failed insert rolls back the rows but
    // leaves the table in place, empty.
    StatementResult created = session.Run(create, {});
    if (!created.ok) {
        error = created.error;
        return false;
    }
    if (!session.Begin(1, error)) {
        return false;
    }
    std::vector<Value> values(width);
    for (size_t r = dataBegin; r < dataEnd; ++r) {
        // Each row starts all NULL, so a column the row has no cell for stays NULL.
        std::fill(values.begin(), values.end(), Value::Null());
        for (const Cell& cell : rows[r]) {
            // c is computed before the range check; for a cell left of firstColumn it wraps
            // around, and the check skips that cell.
            const size_t c = cell.column - firstColumn;
            if (cell.column >= firstColumn && c < width) {
                values[c] = ColumnValue(cell, kinds[c]);
            }
        }
        StatementResult inserted = session.Run(insert, values);
        if (!inserted.ok) {
            error = inserted.error;
            std::string ignored;
            // The rollback's own error is dropped so that error keeps the insert's message.
            session.Rollback(1, ignored);
            return false;
        }
    }
    return session.Commit(1, error);
}

}  // namespace platform::ado
