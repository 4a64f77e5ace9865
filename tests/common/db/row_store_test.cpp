// Rows kept compactly for a long list: every kind of value reads back as it was given,
// whatever block its row lies in, and a query fetched into the store reads exactly as
// the same query run the ordinary way.

#include "db_fixture.h"

#include "platform/ado/connection.h"
#include "platform/ado/row_store.h"
#include "platform/gbk.h"
#include "platform/native_path.h"

namespace db_test {
namespace {

using platform::ado::Value;

TEST(RowStore, HoldsEveryKindOfValueAsGiven)
{
    const std::string chinese = platform::Utf8ToGbk("收件人订单");
    const std::vector<Value> values = {
        Value(),
        Value::Null(),
        Value(std::int32_t{0}),
        Value(std::int32_t{INT32_MIN}),
        Value(std::int32_t{INT32_MAX}),
        Value(static_cast<long long>(INT64_MIN)),
        Value(9007199254740993LL),
        Value(true),
        Value(false),
        Value(-2.5),
        Value(1.25f),
        Value::Date(45000.75),
        Value(std::string()),
        Value(chinese),
        Value(std::string(127, 'a')),  // the longest length that takes one byte
        Value(std::string(128, 'b')),
        Value(std::string(70000, 'c')),  // longer than a whole block
        Value(platform::ado::Bytes()),
        Value(platform::ado::Bytes{0, 0xFF, 0x80, 0}),
    };
    // Enough rows, each holding every value, to fill many blocks.
    constexpr size_t kRows = 300;
    platform::ado::RowStore store;
    store.Reset(values.size() + 1);
    for (size_t row = 0; row < kRows; ++row) {
        for (const Value& value : values) {
            store.Add(value);
        }
        store.AddUtf8Text("收件人订单");
        store.EndRow();
    }
    ASSERT_EQ(store.RowCount(), kRows);
    for (size_t row = 0; row < kRows; ++row) {
        for (size_t column = 0; column < values.size(); ++column) {
            ASSERT_EQ(store.At(row, column), values[column]) << "row " << row << ", column " << column;
        }
        ASSERT_EQ(store.At(row, values.size()), Value(chinese)) << "row " << row;
    }
    // Outside the rows and columns nothing is read.
    EXPECT_TRUE(store.At(kRows, 0).IsEmpty());
    EXPECT_TRUE(store.At(0, values.size() + 1).IsEmpty());
    store.Reset(2);
    EXPECT_EQ(store.RowCount(), 0u);
    EXPECT_TRUE(store.At(0, 0).IsEmpty());
}

class FetchedRows : public DbFixture {};

TEST_F(FetchedRows, ReadAsTheSameQueryRunTheOrdinaryWay)
{
    // Declared types that make numbers booleans, dates, singles or wide integers, a
    // column without a type that takes the kind of its first value, and texts of every
    // length up to several blocks.
    const std::string file = MakeDatabase(
        "kinds.db",
        "CREATE TABLE t (id INTEGER PRIMARY KEY, flag BOOLEAN, wide BIGINT, day DATETIME, single SINGLE, "
        "real DOUBLE, name TEXT, data BLOB, loose);"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
        "INSERT INTO t SELECT i, i % 2, i * 4294967296, 40000 + i / 7.0, i / 4.0, -i / 3.0, "
        "CASE WHEN i % 5 = 0 THEN NULL ELSE substr(replace(hex(zeroblob(i % 700)), '00', '订单x'), 1, i % 900) END, "
        "CASE WHEN i % 3 = 0 THEN zeroblob(i % 9) ELSE NULL END, "
        "CASE WHEN i = 1 THEN NULL WHEN i % 2 = 0 THEN i ELSE 'x' || i END FROM n;"
        "INSERT INTO t (id, name) VALUES (3001, '');");
    platform::ado::Connection connection;
    ASSERT_TRUE(connection.Open("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + platform::GbkPathOf(file)));

    const char* queries[] = {
        "select * from [bpt_missing]",
        "select * from t order by id",
        "select name, id, name as again, length(name) from t where id > 2990 order by id desc",
        "select * from t where id < 0",
        "delete from t where id < 0",
    };
    for (const char* sql : queries) {
        SCOPED_TRACE(sql);
        const platform::ado::StatementResult run = connection.Run(sql);
        platform::ado::RowStore store;
        store.Reset(1);
        store.AddUtf8Text("left over");
        store.EndRow();
        const platform::ado::StatementResult fetched = connection.Fetch(sql, {}, store);

        EXPECT_EQ(fetched.ok, run.ok);
        EXPECT_EQ(fetched.error, run.error);
        EXPECT_EQ(fetched.returnsRows, run.returnsRows);
        EXPECT_TRUE(fetched.rows.empty());
        ASSERT_EQ(fetched.columns.size(), run.columns.size());
        for (size_t c = 0; c < run.columns.size(); ++c) {
            EXPECT_EQ(fetched.columns[c].name, run.columns[c].name);
            EXPECT_EQ(fetched.columns[c].type, run.columns[c].type) << run.columns[c].name;
            EXPECT_EQ(fetched.columns[c].attributes, run.columns[c].attributes) << run.columns[c].name;
        }
        ASSERT_EQ(store.RowCount(), run.rows.size());
        EXPECT_EQ(store.ColumnCount(), run.columns.size());
        for (size_t r = 0; r < run.rows.size(); ++r) {
            for (size_t c = 0; c < run.columns.size(); ++c) {
                ASSERT_EQ(store.At(r, c), run.rows[r][c]) << "row " << r << ", column " << c;
            }
        }
    }
    EXPECT_EQ(connection.Run("select count(*) from t").rows.at(0).at(0), Value(std::int32_t{3001}));
}

}  // namespace
}  // namespace db_test
