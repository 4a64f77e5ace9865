#include "common/db/ado_types.h"

#include "platform/ado/sql_text.h"

std::string SqlQuote(std::string_view gbkText)
{
    return platform::ado::QuoteLiteral(gbkText);
}
