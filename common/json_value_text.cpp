/*
 * Turns a json-c value into text. A string keeps its exact bytes because its length is passed
 * explicitly. Null or missing gives "". Any other value gives its JSON text with every quote
 * removed.
 */
#include "common/json_value_text.h"

#include <json-c/json.h>

#include <algorithm>

namespace common {

std::string JsonValueText(json_object* value)
{
    if (value == nullptr || json_object_is_type(value, json_type_null)) {
        return {};
    }
    if (json_object_is_type(value, json_type_string)) {
        return std::string(json_object_get_string(value), static_cast<size_t>(json_object_get_string_len(value)));
    }
    std::string text = json_object_to_json_string(value);
    std::erase(text, '"');
    return text == "null" ? std::string() : text;
}

}  // namespace common
