#pragma once
// One order row of table [bpt] in "data\rebptmp.db" (GBK texts). The defaults are those
// of an order taken from an order page: one copy, key "1", not printed.

#include <string>

namespace common::orders {

struct OrderRecord {
    int hid = 0;  // assigned by the database on insert
    std::string hbname;
    std::string hbuyer_nick;
    std::string hbcom;
    std::string hbmobile;
    std::string hbphone;
    std::string hbzip;
    std::string hbstate;
    std::string hbcity;
    std::string hbdistrict;
    std::string hbaddress;
    std::string hgoods;
    std::string hnote1;
    int hpnum = 1;
    std::string hkey = "1";
    int hprinted = 0;
    std::string hpno;
    std::string hseller_memo;
    std::string hbuyer_message;
    std::string hexpno;

    bool operator==(const OrderRecord&) const = default;
};

}  // namespace common::orders
