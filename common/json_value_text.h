#pragma once
// A JSON value (json-c) as the system's text.

#include <string>

struct json_object;

namespace common {

// A string as it stands, a missing value (nullptr) or null as "", any other value as
// its JSON text with every double quote removed.
std::string JsonValueText(json_object* value);

}  // namespace common
