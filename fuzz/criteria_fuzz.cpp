// Search and filter criteria, parsed against columns of every kind and matched against
// rows of every kind. The input's first three lines are criteria a, b and c: what each
// matches must agree with how the joined ones match ("(a)" as a, "(a) AND (b)" as both,
// "(a) OR (b)" as either, AND before OR). Values drawn from the input are compared with
// every column by each operator: on a row at most one of <, =, > holds and <=, >=, <>
// hold as their parts do (= NULL and <> NULL as opposites); a whole number against a
// number column, and a quoted run of ASCII letters and digits against a text column,
// match as the two values compare. Text comparison is a consistent order.
#include "fuzz/fuzz_input.h"
#include "fuzz/fuzz_targets.h"
#include "platform/ado/criteria.h"

#include <charconv>
#include <functional>
#include <optional>

namespace fuzz {
namespace {

using platform::ado::Column;
using platform::ado::Row;
using platform::ado::Value;

// Seven columns, one of each type. A column's index is the index of its cell in every row of
// Rows(), and its name is written in brackets in the built criteria. The second name holds
// non-ASCII bytes.
const std::vector<Column>& Columns()
{
    static const std::vector<Column> columns = [] {
        const std::pair<const char*, int> named[] = {
            {"name", platform::ado::kTypeVarWChar}, {"\xD0\xD5\xC3\xFB", platform::ado::kTypeLongVarWChar},  // 姓名
            {"count", platform::ado::kTypeInteger}, {"amount", platform::ado::kTypeDouble},
            {"when", platform::ado::kTypeDate},     {"done", platform::ado::kTypeBoolean},
            {"id", platform::ado::kTypeBigInt},
        };
        std::vector<Column> list;
        for (const auto& [name, type] : named) {
            list.emplace_back();
            list.back().name = name;
            list.back().type = type;
        }
        return list;
    }();
    return columns;
}

const std::vector<Row>& Rows()
{
    // Four rows, each with one cell per column in Columns() order: ordinary values; all NULL;
    // empty, zero and negative-zero values; then extremes and texts holding a quote, "#", "%", a
    // backslash and a byte above 0x7F.
    static const std::vector<Row> rows = {
        {Value("Zhang*"), Value("\xD5\xC5\xC8\xFD"), Value(3), Value(2.5), Value::Date(45000.5), Value(true),
         Value(9000000000LL)},
        {Value::Null(), Value::Null(), Value::Null(), Value::Null(), Value::Null(), Value::Null(), Value::Null()},
        {Value(), Value(""), Value(-1), Value(-0.0), Value::Date(0), Value(false), Value(0LL)},
        {Value("'#%"), Value("a\x81\\b"), Value(2147483647), Value(1e308), Value::Date(-1), Value(true),
         Value(-9000000000LL)},
    };
    return rows;
}

int Sign(int value)
{
    // Gives -1, 0 or 1, so comparison results are compared by direction only.
    return (value > 0) - (value < 0);
}

using Matches = std::vector<bool>;  // per row

std::optional<Matches> MatchesOf(std::string_view text)
{
    std::string error;
    // A text that fails to parse gives nothing rather than an all-false vector, so a parse failure
    // never equals a parsed result.
    const auto criteria = platform::ado::Criteria::Parse(text, Columns(), error);
    if (!criteria) {
        return std::nullopt;
    }
    Matches matches;
    for (const Row& row : Rows()) {
        matches.push_back(criteria->Matches(row));
    }
    return matches;
}

Matches Each(const Matches& a, const Matches& b, const std::function<bool(bool, bool)>& join)
{
    Matches joined;
    // Both vectors come from MatchesOf over the same rows, so they have the same length.
    for (std::size_t r = 0; r < a.size(); ++r) {
        joined.push_back(join(a[r], b[r]));
    }
    return joined;
}

bool JoinsAsBuilt(const std::string& a, const std::string& b, const std::string& c)
{
    const auto ma = MatchesOf(a);
    const auto mb = MatchesOf(b);
    const auto mc = MatchesOf(c);
    // When a does not parse, "(a)" is not checked. When a does parse, "(a)" must also parse and
    // match row for row, since an empty optional never equals a filled one.
    bool holds = !ma || Holds(MatchesOf("(" + a + ")") == ma, "(a) matches as a");
    if (ma && mb) {
        const auto both = Each(*ma, *mb, std::logical_and<bool>());
        const auto either = Each(*ma, *mb, std::logical_or<bool>());
        // Holds is evaluated before the &&, so every broken property is reported, not just the
        // first.
        holds = Holds(MatchesOf("(" + a + ") AND (" + b + ")") == both, "(a) AND (b) matches as both") && holds;
        // The keyword is written in lower case here and in upper case above, so both spellings are
        // exercised.
        holds = Holds(MatchesOf("(" + a + ") or (" + b + ")") == either, "(a) or (b) matches as either") && holds;
        if (mc) {
            // AND binds tighter, so the expectation is a OR (b AND c): a row where a holds must
            // match even when c fails.
            holds = Holds(MatchesOf("(" + a + ") OR (" + b + ") AND (" + c + ")") ==
                              Each(*ma, Each(*mb, *mc, std::logical_and<bool>()), std::logical_or<bool>()),
                          "(a) OR (b) AND (c) matches as a or both b and c") &&
                    holds;
            // Here left-to-right grouping and AND-first agree, giving (a AND b) OR c.
            holds = Holds(MatchesOf("(" + a + ") and (" + b + ") or (" + c + ")") ==
                              Each(both, *mc, std::logical_or<bool>()),
                          "(a) and (b) or (c) matches as both a and b, or c") &&
                    holds;
        }
    }
    return holds;
}

// A value as criteria write it, and what it is when known: a whole number, or a text
// of ASCII letters, digits, blanks and "*".
struct Literal {
    std::string text;
    std::optional<double> number;
    std::optional<std::string> ascii;
};

Literal DrawLiteral(Draw& draw)
{
    Literal literal;
    switch (draw.Below(5)) {
        case 0: {
            const std::string digits = draw.Pieces({"0", "1", "2", "3", "5", "9"}, 12);
            // Up to 12 digits with an optional minus; no digits give "0", and "-0012" reads as
            // -12.
            literal.text = (draw.Bool() ? "-" : "") + (digits.empty() ? "0" : digits);
            if (draw.Bool()) {
                // With a suffix the literal may be a decimal, an exponent, a hexadecimal prefix or
                // malformed. No number is recorded for it, so only the consistency between
                // operators is checked.
                literal.text += draw.Pieces({".", "5", "E", "+", "-", "e3", "&H", "F", ","}, 4);
            } else {
                // Only whole numbers of at most 12 digits are recorded, and a double holds these
                // exactly.
                literal.number = std::stod(literal.text);
            }
            break;
        }
        case 1:
            literal.ascii = draw.Pieces({"a", "Z", "h", "N", "g", "0", "9", " ", "*"}, 8);
            // The drawn run holds no quote, so it is quoted without doubling anything.
            literal.text = "'" + *literal.ascii + "'";
            break;
        case 2: {
            const std::string text = draw.Pieces({"a", "'", "\xD5\xC5", "\xC8\xFD", "#", "%", "\\", " ", "]"}, 8);
            literal.text = "'";
            for (const char c : text) {
                // A quote inside the text is doubled, so a'b is written 'a''b'. Texts of this kind
                // get no known value.
                literal.text += c == '\'' ? std::string("''") : std::string(1, c);
            }
            literal.text += "'";
            break;
        }
        case 3:
            // Dates between "#", possibly malformed. They get no known value.
            literal.text =
                "#" + draw.Pieces({"2023", "-", "01", "05", " ", "10", ":", "00", "/", "1899", "12", "30", "PM"}, 8) +
                "#";
            break;
        default:
            literal.text = draw.Bool() ? "NULL" : "null";
            break;
    }
    return literal;
}

struct Operator {
    const char* text;
    // Whether the operator must match, given the sign of the cell compared with the literal.
    bool (*holds)(int comparison);
};

const Operator kOperators[] = {
    {"<", [](int c) { return c < 0; }},   {"=", [](int c) { return c == 0; }},  {">", [](int c) { return c > 0; }},
    {"<=", [](int c) { return c <= 0; }}, {">=", [](int c) { return c >= 0; }}, {"<>", [](int c) { return c != 0; }},
};

// ASCII letters folded, bytes unsigned, then the shorter first.
int CompareFolded(std::string_view a, std::string_view b)
{
    // Only ASCII lowercase bytes are folded. "abc" against "ABD" gives -1 at the third byte, and
    // "ab" against "ABc" gives -1 by length.
    auto fold = [](char c) { return static_cast<unsigned char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c); };
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        if (fold(a[i]) != fold(b[i])) {
            return fold(a[i]) < fold(b[i]) ? -1 : 1;
        }
    }
    return Sign(static_cast<int>(a.size()) - static_cast<int>(b.size()));
}

// How the literal compares with a cell, when both are known kinds; nothing otherwise.
std::optional<int> KnownComparison(const Literal& literal, const Column& column, const Value& cell)
{
    // Date and Boolean columns are in neither group, so they never get a known comparison.
    const bool numberColumn = column.type == platform::ado::kTypeInteger || column.type == platform::ado::kTypeDouble ||
                              column.type == platform::ado::kTypeBigInt;
    const bool textColumn =
        column.type == platform::ado::kTypeVarWChar || column.type == platform::ado::kTypeLongVarWChar;
    if (literal.number && numberColumn) {
        // Only cells that are neither NULL nor empty reach this call, since the caller filters
        // them out first.
        const double value = *cell.ToDouble();
        // The cell stands on the left, as in "[col] < literal": cell 3 against literal 5 gives -1,
        // so <, <= and <> must match.
        return value < *literal.number ? -1 : value > *literal.number ? 1 : 0;
    }
    if (literal.ascii && textColumn) {
        return CompareFolded(cell.Text(), *literal.ascii);
    }
    return std::nullopt;
}

bool ComparesConsistently(const Literal& literal)
{
    bool holds = true;
    for (std::size_t at = 0; at < Columns().size(); ++at) {
        const Column& column = Columns()[at];
        // Holds one parse of "[column] op literal" per operator; an entry stays empty when that
        // criterion does not parse.
        std::optional<Matches> by[std::size(kOperators)];
        for (std::size_t o = 0; o < std::size(kOperators); ++o) {
            by[o] = MatchesOf("[" + column.name + "] " + kOperators[o].text + " " + literal.text);
        }
        const auto& [lt, eq, gt, le, ge, ne] = by;
        // A literal that cannot be compared with this column by = is skipped for the column.
        if (!eq) {
            continue;
        }
        // Here = parses but < does not. <> must then parse and match exactly the rows that = does
        // not.
        if (!lt) {
            holds = Holds(ne && *ne == Each(*eq, *eq, [](bool a, bool) { return !a; }),  // not eq
                          "= NULL and <> NULL match as opposites") &&
                    holds;
            continue;
        }
        // Returns at once, because the per-row checks below dereference all six results.
        if (!Holds(gt && le && ge && ne, "a value that compares by = and < compares by every operator")) {
            return false;
        }
        for (std::size_t r = 0; r < Rows().size(); ++r) {
            // Adding the bools counts how many of <, =, > matched on the row.
            holds = Holds((*lt)[r] + (*eq)[r] + (*gt)[r] <= 1, "at most one of <, =, > holds") &&
                    Holds((*le)[r] == ((*lt)[r] || (*eq)[r]), "<= holds as < or =") &&
                    Holds((*ge)[r] == ((*gt)[r] || (*eq)[r]), ">= holds as > or =") &&
                    Holds((*ne)[r] == ((*lt)[r] || (*gt)[r]), "<> holds as < or >") && holds;
            const Value& cell = Rows()[r][at];
            // NULL and empty cells get no known comparison, so only the consistency between
            // operators applies to them.
            const std::optional<int> comparison =
                cell.IsNull() || cell.IsEmpty() ? std::nullopt : KnownComparison(literal, column, cell);
            for (std::size_t o = 0; comparison && o < std::size(kOperators); ++o) {
                holds = Holds((*by[o])[r] == kOperators[o].holds(*comparison),
                              "a known value matches as the values compare") &&
                        holds;
            }
        }
    }
    return holds;
}

}  // namespace

int FuzzCriteria(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text = InputText(data, size);
    std::string_view lines = text;
    const std::string a(TakePart(lines, '\n'));
    const std::string b(TakePart(lines, '\n'));
    // Missing lines give empty criteria.
    const std::string c(TakePart(lines, '\n'));
    bool holds = JoinsAsBuilt(a, b, c);

    // The literals are drawn from the whole input, starting again at its first byte, not from what
    // follows the three lines.
    Draw draw(text);
    for (int n = 0; n < 2; ++n) {
        holds = ComparesConsistently(DrawLiteral(draw)) && holds;
    }

    // The input is split at size / 2, so five bytes give x of two bytes and y of three.
    const std::string_view x = text.substr(0, size / 2);
    const std::string_view y = text.substr(size / 2);
    holds = Holds(platform::ado::CompareTextNoCase(x, x) == 0, "a text compares equal to itself") && holds;
    // Only signs are compared, so results of -3 and 1 count as opposite.
    holds = Holds(Sign(platform::ado::CompareTextNoCase(x, y)) == -Sign(platform::ado::CompareTextNoCase(y, x)),
                  "swapped texts compare the other way") &&
            holds;
    // Returns nonzero when any property broke; Holds has already reported each broken one on
    // stderr.
    return holds ? 0 : 1;
}

}  // namespace fuzz
