-- data/rebptmp.db: the orders, one row of [bpt] each.
-- Ids are never reused (AUTOINCREMENT); number columns refuse text that is not a
-- number; texts compare without regard to case.
CREATE TABLE bpt (
    hid INTEGER PRIMARY KEY AUTOINCREMENT,
    hbname TEXT COLLATE NOCASE,
    hbuyer_nick TEXT COLLATE NOCASE,
    hbcom TEXT COLLATE NOCASE,
    hbmobile TEXT COLLATE NOCASE,
    hbphone TEXT COLLATE NOCASE,
    hbzip TEXT COLLATE NOCASE,
    hbstate TEXT COLLATE NOCASE,
    hbcity TEXT COLLATE NOCASE,
    hbdistrict TEXT COLLATE NOCASE,
    hbaddress TEXT COLLATE NOCASE,
    hgoods TEXT COLLATE NOCASE,
    hnote1 TEXT COLLATE NOCASE,
    hpnum INTEGER CHECK (typeof(hpnum) IN ('integer', 'real', 'null')),
    hkey TEXT COLLATE NOCASE,
    hprinted INTEGER CHECK (typeof(hprinted) IN ('integer', 'real', 'null')),
    hpno TEXT COLLATE NOCASE,
    hexpno TEXT COLLATE NOCASE,
    hseller_memo TEXT COLLATE NOCASE,
    hbuyer_message TEXT COLLATE NOCASE
);

-- The import looks every row's key up before inserting it.
CREATE INDEX bpt_hkey ON bpt (hkey);
