#pragma once
// The order database of a test, a copy of the one the installation ships, and its rows
// read back as UTF-8 texts; and the order pages of the parse fixtures.

#include <map>
#include <string>
#include <vector>

namespace order_test {

// Puts a copy of the installation's order database (empty [bpt]) at the path unless a
// file is there already.
void EnsureOrderDatabase(const std::string& pathUtf8);

// Every row of [bpt] by ascending hid, each column's value as text ("(null)" for NULL,
// so that an empty text is told from a missing value).
std::vector<std::map<std::string, std::string>> ReadOrders(const std::string& pathUtf8);

// The file's bytes ("" when missing).
std::string FileBytes(const std::string& pathUtf8);

// The path of an order-page fixture (tests/extractor/parse/fixtures).
std::string FixturePath(const std::string& name);

}  // namespace order_test
