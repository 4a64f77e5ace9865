/*
 * Checks the plain-text SQL rewrites: TOP n moved to a trailing LIMIT n, a bare identity query
 * turned into SQLite's last-rowid call, and quoting that doubles embedded quotes for literals and
 * for identifiers.
 */
#include "platform/ado/sql_text.h"

#include <gtest/gtest.h>

namespace {

TEST(JetDialect, TopBecomesLimit)
{
    // TOP is rewritten only as a whole word followed by a number, with any blanks, tabs or
    // newlines between them. LIMIT goes before a trailing semicolon, and @@IDENTITY is rewritten
    // only when it is the whole statement.
    const std::pair<const char*, const char*> cases[] = {
        {"select top 1 * from [bpt] where hkey='a'", "select * from [bpt] where hkey='a' LIMIT 1"},
        {"Select Top 1 * from [fromlist] where fsid=-2", "Select * from [fromlist] where fsid=-2 LIMIT 1"},
        {"  SELECT   TOP   25   hid FROM t ORDER BY hid", "  SELECT   hid FROM t ORDER BY hid LIMIT 25"},
        {"select distinct top 3 a from t;  ", "select distinct a from t LIMIT 3;  "},
        {"select\ttop\n2 * from t", "select\t* from t LIMIT 2"},
        {"select topic from t", "select topic from t"},
        {"select top from t", "select top from t"},
        {"update t set top=1", "update t set top=1"},
        {"select @@IDENTITY", "SELECT last_insert_rowid()"},
        {"select @@identity from t", "select @@identity from t"},
    };
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(platform::ado::RewriteJetDialect(in), out) << in;
    }
}

TEST(JetDialect, QuotingDoublesQuotes)
{
    // An empty literal still gets its two quotes.
    EXPECT_EQ(platform::ado::QuoteLiteral("it's"), "'it''s'");
    EXPECT_EQ(platform::ado::QuoteLiteral(""), "''");
    EXPECT_EQ(platform::ado::QuoteIdentifier("a\"b"), "\"a\"\"b\"");
}

}  // namespace
