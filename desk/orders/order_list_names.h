#pragma once
// Names that the order list's layout provides (GBK): the tick field and tick column,
// the row's tick picture and the header's all-ticked picture.

#include <string>

namespace desk::orders {

// "选择列": the record-set tick field and the tick column's title cell.
const std::string& TickFieldName();
// "选择图像框": the content row's picture (image 1 unticked, 2 ticked).
const std::string& RowPictureName();
// "PictureBox1": the title row's picture (image 1 not all ticked, 2 all ticked).
const std::string& HeaderPictureName();

}  // namespace desk::orders
