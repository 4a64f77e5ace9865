/*
 * Checks the order and sender tables as the shipped database files define them. Ids keep growing
 * and are not reused. Number columns take numbers or numeric text and refuse anything else. Text
 * equality and LIKE ignore case, and a record set lists the columns in table order, each name
 * followed by a comma.
 */
#include "db_fixture.h"

namespace db_test {
namespace {

using ShippedDatabases = DbFixture;

TEST_F(ShippedDatabases, OrderTableKeepsIdsTypesAndCaseRules)
{
    common::db::AdoConnection orders;
    OpenOrders(orders);
    const std::string add =
        "INSERT INTO [bpt] (hbname,hbuyer_nick,hbcom,hbmobile,hbphone,hbzip,hbstate,hbcity,"
        "hbdistrict,hbaddress,hgoods,hnote1,hpnum,hkey,hpno) "
        "VALUES ('n','b','','1','2','3','s','c','d','a','g','','2','Key1','')";
    ASSERT_TRUE(orders.Execute(add)) << orders.LastError();
    ASSERT_TRUE(orders.Execute(add));
    // The first two adds take ids 1 and 2; after every row is deleted, the next add gets 3, not 1.
    ASSERT_TRUE(orders.Execute("delete from [bpt]"));
    ASSERT_TRUE(orders.Execute(add));
    EXPECT_EQ(orders.LastInsertId(), 3) << "ids are never reused";

    // The add leaves hprinted empty; the number columns hold numbers only.
    EXPECT_EQ(orders.QueryNumber("select count(*) from [bpt] where hprinted is null", 0), 1);
    EXPECT_EQ(orders.QueryText("select typeof(hpnum) from [bpt]", 0), "integer");
    // The texts 2x and yes are refused by number columns, while the text 5 is taken as a number.
    EXPECT_FALSE(orders.Execute("INSERT INTO [bpt] (hbname,hpnum) VALUES ('n','2x')"));
    EXPECT_FALSE(orders.Execute("UPDATE [bpt] SET hprinted='yes'"));
    EXPECT_TRUE(orders.Execute("UPDATE [bpt] SET hpnum='5'"));

    // Text equality and LIKE ignore case, as the keyword search and import key check expect.
    EXPECT_EQ(orders.QueryNumber("select count(*) from [bpt] where hkey='KEY1'", 0), 1);
    EXPECT_EQ(orders.QueryNumber("select count(*) from [bpt] where hbname Like '%N%'", 0), 1);

    common::db::AdoRecordset rs;
    ASSERT_TRUE(rs.SetConnection(orders));
    ASSERT_TRUE(rs.Open("select * from [bpt]"));
    // Every name, the last one included, is followed by a comma.
    EXPECT_EQ(rs.FieldNames(),
              "hid,hbname,hbuyer_nick,hbcom,hbmobile,hbphone,hbzip,hbstate,hbcity,hbdistrict,hbaddress,hgoods,"
              "hnote1,hpnum,hkey,hprinted,hpno,hexpno,hseller_memo,hbuyer_message,");
    EXPECT_EQ(rs.FieldType("hpnum"), 3);
    EXPECT_EQ(rs.FieldType("hkey"), 202);
}

TEST_F(ShippedDatabases, SenderTable)
{
    common::db::AdoConnection senders;
    ASSERT_TRUE(senders.OpenAccess(Shipped("db.db")));
    ASSERT_TRUE(senders.Execute("INSERT INTO [fromlist] (fsid, fcontact_name) VALUES (-2, 'Wang')"));
    EXPECT_FALSE(senders.Execute("INSERT INTO [fromlist] (fsid) VALUES ('me')"));
    // WANG finds the row added as Wang, and its fid is 1, the first id in the shipped sender
    // table.
    EXPECT_EQ(senders.QueryNumber("select fid from [fromlist] where fcontact_name='WANG' and fsid=-2", 0), 1);
    common::db::AdoRecordset rs;
    ASSERT_TRUE(rs.SetConnection(senders));
    ASSERT_TRUE(rs.Open("Select * from [fromlist] where fsid=-2"));
    EXPECT_EQ(rs.FieldNames(),
              "fid,fsid,fcontact_name,fmobile_phone,fphone,fprovince,fcity,fcountry,faddress,fzip_code,fcom,");
}

}  // namespace
}  // namespace db_test
