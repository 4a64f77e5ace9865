/*
 * Quotes GBK text as an SQL string literal through the platform's quoting routine.
 */
#include "common/db/ado_types.h"

#include "platform/ado/sql_text.h"

namespace common::db {

std::string SqlQuote(std::string_view gbkText)
{
    return platform::ado::QuoteLiteral(gbkText);
}

}  // namespace common::db
