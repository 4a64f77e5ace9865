/*
 * Checks that JsonValueText gives a JSON string's text unchanged and any other value as its JSON
 * text without quotes. A JSON null, a missing member and an empty string all give empty text.
 */
#include "common/json_value_text.h"

#include <gtest/gtest.h>
#include <json-c/json.h>

#include <memory>
#include <string>
#include <vector>

namespace {

TEST(JsonValueText, GivesStringsAsTheyStandAndOtherValuesAsJsonWithoutQuotes)
{
    // json_object_put frees the parsed tree when the pointer goes out of scope.
    const std::unique_ptr<json_object, decltype(&json_object_put)> document(
        json_tokener_parse("{\"n\": 12, \"f\": 2.50, \"neg\": -3, \"t\": true, \"no\": false, \"z\": null,"
                           " \"s\": \"a\\\"b\", \"gbk\": \"\xD6\xD0\xCE\xC4\", \"e\": \"\", \"nulltext\": \"null\","
                           " \"o\": {\"x\": \"y\"}, \"a\": [1, \"b\"]}"),
        &json_object_put);
    ASSERT_NE(document, nullptr);

    // The number keeps its spelling "2.50", and the string "null" stays as text while a real null
    // gives empty text.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"n", "12"},       {"f", "2.50"},        {"neg", "-3"},
        {"t", "true"},     {"no", "false"},      {"z", ""},
        {"missing", ""},   {"s", "a\"b"},        {"gbk", "\xD6\xD0\xCE\xC4"},
        {"e", ""},         {"nulltext", "null"}, {"o", "{ x: y }"},
        {"a", "[ 1, b ]"},
    };
    for (const auto& [key, expected] : cases) {
        json_object* member = nullptr;
        // A missing key leaves member null; the "missing" case checks that this gives empty text.
        json_object_object_get_ex(document.get(), key, &member);
        EXPECT_EQ(common::JsonValueText(member), expected) << key;
    }
    EXPECT_EQ(common::JsonValueText(nullptr), "");
}

}  // namespace
