-- data/db.db: the sender address book, one row of [fromlist] each.
-- Ids are never reused (AUTOINCREMENT); number columns refuse text that is not a
-- number; texts compare without regard to case.
CREATE TABLE fromlist (
    fid INTEGER PRIMARY KEY AUTOINCREMENT,
    fsid INTEGER CHECK (typeof(fsid) IN ('integer', 'real', 'null')),
    fcontact_name TEXT COLLATE NOCASE,
    fmobile_phone TEXT COLLATE NOCASE,
    fphone TEXT COLLATE NOCASE,
    fprovince TEXT COLLATE NOCASE,
    fcity TEXT COLLATE NOCASE,
    fcountry TEXT COLLATE NOCASE,
    faddress TEXT COLLATE NOCASE,
    fzip_code TEXT COLLATE NOCASE,
    fcom TEXT COLLATE NOCASE
);
