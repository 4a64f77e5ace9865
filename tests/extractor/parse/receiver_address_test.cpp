// Splitting receiver blocks into name, phones and address parts.
#include "extractor/receiver_address.h"
#include "platform/gbk.h"

#include <gtest/gtest.h>

namespace {

std::string G(const char* utf8)
{
    return platform::Utf8ToGbk(utf8);
}

struct BlockCase {
    const char* block;
    // name | mobile | phone | province | city | district | street (UTF-8)
    const char* expected[7];
};

const BlockCase kBlocks[] = {
    // The usual block: the postcode is not kept.
    {"赵六，13800000000，010-65521234，北京市 北京市 东城区 东长安街 1号，100006",
     {"赵六", "13800000000", "010-65521234", "北京市", "北京市", "东城区", "东长安街 1号"}},
    // Labels are dropped in their order, each once.
    {"收货信息：新收货地址：冯二，13800000000，，江苏省 南京市 玄武区 中山路 1号，210000",
     {"冯二", "13800000000", "", "江苏省", "南京市", "玄武区", "中山路 1号"}},
    // No phone; a comma inside the address stays.
    {"收货地址：王强，86-13600001111，广东省 深圳市 南山区 科技园，南区 8栋 301，518057",
     {"王强", "86-13600001111", "", "广东省", "深圳市", "南山区", "科技园，南区 8栋 301"}},
    // No postcode, or a last part that is not digits: the address is kept.
    {"周九，13800000000，021-12345678，上海市 上海市 徐汇区 漕溪北路 1号",
     {"周九", "13800000000", "021-12345678", "上海市", "上海市", "徐汇区", "漕溪北路 1号"}},
    {"蒋五，13800000000，，江苏省 南京市 玄武区 中山路 1号，邮编待定",
     {"蒋五", "13800000000", "", "江苏省", "南京市", "玄武区", "中山路 1号，邮编待定"}},
    // A postcode but no address: nothing goes to the address.
    {"钟三，13800000000，021-12345678，200000", {"钟三", "13800000000", "021-12345678", "", "", "", ""}},
    // A plus sign and dashes are numeric; a blank or brackets are not, so such a phone
    // is taken as the start of the address.
    {"赵六，+86-138-0013-8000，010-6552 1234，北京市 北京市 东城区 东长安街 1号，100006",
     {"赵六", "+86-138-0013-8000", "", "010-6552", "1234，北京市", "北京市", "东城区 东长安街 1号"}},
    {"孙八，13800000000，(021)12345678，上海市 上海市 静安区 南京西路 2号，200040",
     {"孙八", "13800000000", "", "(021)12345678，上海市", "上海市", "静安区", "南京西路 2号"}},
    // Autonomous region; two blanks shift the region members.
    {"郑一，13800000000，0571-88888888-123，广西壮族自治区  南宁市 青秀区 民族大道 1号，530000",
     {"郑一", "13800000000", "0571-88888888-123", "广西壮族自治区", "", "南宁市", "青秀区 民族大道 1号"}},
    // Fewer than four pieces in the address: all of it is the street.
    {"卫四，13800000000，，江苏省 南京市 玄武区中山路1号，210000",
     {"卫四", "13800000000", "", "", "", "", "江苏省 南京市 玄武区中山路1号"}},
    {"卫四，13800000000，，江苏省南京市玄武区中山路1号，210000",
     {"卫四", "13800000000", "", "", "", "", "江苏省南京市玄武区中山路1号"}},
    // Blocks of another shape end up whole in the street.
    {" 张三 13800138000 上海市 浦东新区 ", {"", "", "", "", "", "", "张三 13800138000 上海市 浦东新区"}},
    {"钱七，138 0013 8000，，上海市 上海市 黄浦区 南京东路 1号，200001",
     {"", "", "", "", "", "", "钱七，138 0013 8000，，上海市 上海市 黄浦区 南京东路 1号，200001"}},
    {"吴十，１３８００１３８０００，，浙江省 杭州市 滨江区 网商路 1号，310052",
     {"", "", "", "", "", "", "吴十，１３８００１３８０００，，浙江省 杭州市 滨江区 网商路 1号，310052"}},
    {"，13800000000，，浙江省 杭州市 滨江区 网商路 1号，310052",
     {"", "", "", "", "", "", "，13800000000，，浙江省 杭州市 滨江区 网商路 1号，310052"}},
    {"收货地址：张三，13800138000", {"", "", "", "", "", "", "收货地址：张三，13800138000"}},
    {"", {"", "", "", "", "", "", ""}},
};

}  // namespace

TEST(ParseAddressBlock, SplitsEveryShapeOfBlock)
{
    for (const BlockCase& c : kBlocks) {
        extractor::ReceiverAddress address;
        extractor::ParseAddressBlock(G(c.block), address);
        const std::string got[7] = {address.name, address.mobile,   address.phone, address.province,
                                    address.city, address.district, address.street};
        for (int i = 0; i < 7; ++i) {
            EXPECT_EQ(platform::GbkToUtf8(got[i]), c.expected[i]) << c.block << " member " << i;
        }
    }
}

TEST(NormaliseAddressText, PutsNumericLastPartOnItsOwnLine)
{
    EXPECT_EQ(extractor::NormaliseAddressText(G("甲，1，2，地 址，邮编，3")), G("甲\r\n1\r\n2\r\n地 址，邮编\r\n3"));
    EXPECT_EQ(extractor::NormaliseAddressText(G("甲，1，地址，3")), G("甲\r\n1\r\n\r\n地址\r\n3"));
    EXPECT_EQ(extractor::NormaliseAddressText(G("收货地址：\t甲，乙")), G("甲，乙"));
    EXPECT_EQ(extractor::NormaliseAddressText(G("甲，乙，1，2")), G("甲，乙，1，2"));
}

TEST(NumericCharsOnly, KeepsNumberCharactersOnly)
{
    EXPECT_EQ(extractor::NumericCharsOnly("+86-10.5", true), "+86-10.5");
    EXPECT_EQ(extractor::NumericCharsOnly("+86-10.5", false), "8610.5");
    EXPECT_EQ(extractor::NumericCharsOnly(G("1２3（4）\r\n5 x"), true), "134\r\n5");
}

TEST(TrimBlankChars, KeepsFullWidthSpaces)
{
    EXPECT_EQ(extractor::TrimBlankChars(" \t\r\nab c\n "), "ab c");
    EXPECT_EQ(extractor::TrimBlankChars(G("　a　")), G("　a　"));
}
