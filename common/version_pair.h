#pragma once
// Version pairs: the installed desk's counters ver1 and ver2, kept in [update] of
// "inc\config.ini", and the pair an update server publishes in its update
// description. One rule decides whether an update is due, for the desk and the
// updater alike.

#include <string>

namespace common {

struct VersionPair {
    std::string ver1;
    std::string ver2;
};

// [update] ver1 and ver2 of the program directory's "inc\config.ini"; "0" when missing.
VersionPair ReadInstalledVersionPair();
// Writes both keys; false when the file cannot be written.
bool WriteInstalledVersionPair(const VersionPair& pair);

// The update description's URL: [update] server of "inc\config.ini", a base URL such
// as "https://updates.example.com", followed by "/update_ordwell.xml"; "" when no
// server is set.
std::string UpdateDescriptionUrl();

// The text between "<tag>" and "</tag>" of an update description, tags matched
// ignoring ASCII case, untrimmed; "" when either tag is missing.
std::string UpdateDescriptionValue(const std::string& description, const std::string& tag);
// The pair of the tags ver1 and ver2.
VersionPair ServerVersionPair(const std::string& description);

// An update is due when the installed ver1 is lower than the server's, or else when the
// installed ver2 is lower than the server's (whatever the ver1 values).
// Counters are read as integers: leading blanks, an optional sign, then digits (0 when
// there are none), held to the 32-bit range.
bool UpdateDue(const VersionPair& installed, const VersionPair& server);
// One counter read as UpdateDue reads it.
int VersionCounter(const std::string& text);

}  // namespace common
