#pragma once
// "Schema.ini": the description of delimited text files that the text source reads
// from the files' folder, one section per file.

#include "common/db/field_definition.h"

#include <string>
#include <utility>
#include <vector>

namespace common::db {

using SchemaIniEntries = std::vector<std::pair<std::string, std::string>>;

// The keys of one file's section, in the order they are written. Without columns,
// one text column "F1" of width 255 is described.
SchemaIniEntries SchemaIniSection(const std::vector<FieldDefinition>& columns, bool hasHeader,
                                  const std::string& separator, const std::string& characterSet);

// Writes textFile's section into "Schema.ini" in the file's folder. The section is
// replaced whole; sections of other files are kept.
bool WriteSchemaIni(const std::string& textFile, const SchemaIniEntries& entries);

}  // namespace common::db
