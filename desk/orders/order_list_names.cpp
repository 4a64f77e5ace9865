/*
 * Builds each layout name on its first call, converting the two Chinese names from UTF-8 to GBK,
 * and returns a reference to that same stored string on every later call.
 */
#include "desk/orders/order_list_names.h"

#include "platform/gbk.h"

namespace desk::orders {

const std::string& TickFieldName()
{
    static const std::string name = platform::Utf8ToGbk("选择列");
    return name;
}

const std::string& RowPictureName()
{
    static const std::string name = platform::Utf8ToGbk("选择图像框");
    return name;
}

const std::string& HeaderPictureName()
{
    static const std::string name = "PictureBox1";
    return name;
}

}  // namespace desk::orders
