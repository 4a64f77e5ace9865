#pragma once
// Rows saved to and read from an XML file: a schema of the columns followed by one
// element per row, texts in UTF-8, a NULL value as a missing attribute.

#include "platform/ado/result_set.h"

#include <string>

namespace platform::ado {

bool WriteRowsetXml(const std::string& gbkPath, const std::vector<Column>& columns, const std::vector<Row>& rows,
                    std::string& error);
bool ReadRowsetXml(const std::string& gbkPath, std::vector<Column>& columns, std::vector<Row>& rows,
                   std::string& error);

}  // namespace platform::ado
