#pragma once
// The order database of a test: table [bpt] as the desk defines it, and its rows read
// back as UTF-8 texts.

#include <map>
#include <string>
#include <vector>

namespace order_test {

// Creates the database file with an empty [bpt] when it does not exist (an
// installation without its database still gets the table the desk defines).
void EnsureOrderDatabase(const std::string& pathUtf8);

// Every row of [bpt] by ascending hid, each column's value as text ("" for NULL).
std::vector<std::map<std::string, std::string>> ReadOrders(const std::string& pathUtf8);

// The file's bytes ("" when missing).
std::string FileBytes(const std::string& pathUtf8);

}  // namespace order_test
