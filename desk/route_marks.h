#pragma once
// Route marks: the short destination or origin mark that sorting staff read on a
// waybill, derived from a province, a city and a district (GBK texts).
//
// The form follows "inc\cfgtmprec.ini" [expprint], read at every call:
// - simple (default "1"): a trailing 市 or 县 of the chosen place is dropped and the
//   province is shortened;
// - includeprovince (default "0"): the mark begins with the province and a blank.
// Only the exact text "1" switches an option on.

#include <string>

namespace desk {

// The district when it ends in 市 or 县, else the city; with the options above.
std::string RouteMark(const std::string& province, const std::string& city, const std::string& district);

}  // namespace desk
