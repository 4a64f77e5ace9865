// Search and filter criteria: any text is parsed against columns of every kind, and
// what parses is matched against rows of every kind. Text comparison is a consistent
// order: a text equals itself, and swapping two texts turns the result round.
#include "fuzz/fuzz_input.h"
#include "fuzz/fuzz_targets.h"
#include "platform/ado/criteria.h"

namespace fuzz {
namespace {

using platform::ado::Column;
using platform::ado::Row;
using platform::ado::Value;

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
    return (value > 0) - (value < 0);
}

}  // namespace

int FuzzCriteria(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text = InputText(data, size);
    std::string error;
    if (const auto criteria = platform::ado::Criteria::Parse(text, Columns(), error)) {
        for (const Row& row : Rows()) {
            criteria->Matches(row);
        }
    }
    const std::string_view a = text.substr(0, size / 2);
    const std::string_view b = text.substr(size / 2);
    const bool itself = Holds(platform::ado::CompareTextNoCase(a, a) == 0, "a text compares equal to itself");
    const bool swapped =
        Holds(Sign(platform::ado::CompareTextNoCase(a, b)) == -Sign(platform::ado::CompareTextNoCase(b, a)),
              "swapped texts compare the other way");
    return itself && swapped ? 0 : 1;
}

}  // namespace fuzz
