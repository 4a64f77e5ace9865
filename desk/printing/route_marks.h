#pragma once
// Route marks: the short destination or origin mark that sorting staff read on a
// waybill, derived from a province, a city and a district (GBK texts).
//
// The form follows "inc\cfgtmprec.ini" [expprint]:
// - simple (default "1"): a trailing 市 or 县 of the chosen place is dropped and the
//   province is shortened;
// - includeprovince (default "0"): the mark begins with the province and a blank.
// Only the exact text "1" switches an option on.

#include <string>

namespace desk::printing {

struct RouteMarkOptions {
    bool IncludeProvince = false;
    bool Simple = true;
};

// The options as the file holds them now.
RouteMarkOptions ReadRouteMarkOptions();

// The district when it ends in 市 or 县, else the city; in the form the options give.
std::string RouteMark(const RouteMarkOptions& options, const std::string& province, const std::string& city,
                      const std::string& district);

}  // namespace desk::printing
