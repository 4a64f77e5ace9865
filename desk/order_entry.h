#pragma once
// Order entry: the texts of the recipient boxes as an order row, and the copies rule.

#include <optional>
#include <string>
#include <vector>

class MainWindow;

// The fourteen texts of the edit boxes, read as typed (GBK), in the order of the
// columns hbname, hbzip, hbcom, hbuyer_nick, hbmobile, hbphone, hbstate, hbcity,
// hbdistrict, hbaddress, hpnum, hgoods, hnote1, hpno; copies already prepared.
std::vector<std::string> ReadOrderEntryTexts(const MainWindow& window);

// The copies text after the copies rule: "1" when it is empty, or its leading integer
// (after blanks and a sign) is not above 0; otherwise as typed.
std::string PreparedCopies(const std::string& copies);

// The number of copies that a prepared copies text stores; nothing when the text is
// not a whole number, which makes the add or save fail.
std::optional<int> StoredCopies(const std::string& copies);
