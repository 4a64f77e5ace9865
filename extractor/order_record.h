#pragma once
// The order row that the extractor writes into table [bpt] (GBK texts). hid is left
// to the database.

#include <string>

struct OrderRecord {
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
