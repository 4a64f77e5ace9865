#pragma once
// Order entry: the copies rule of an order row typed into the boxes.

#include <optional>
#include <string>

// The copies text after the copies rule: "1" when it is empty, or its leading integer
// (after blanks and a sign) is not above 0; otherwise as typed.
std::string PreparedCopies(const std::string& copies);

// The number of copies that a prepared copies text stores; nothing when the text is
// not a whole number, which makes the add or save fail.
std::optional<int> StoredCopies(const std::string& copies);
