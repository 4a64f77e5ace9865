#pragma once
// Texts (UTF-8) that every boundary must carry unchanged: characters beyond GBK (four
// bytes, or a GB18030 two-byte code, in the system's texts) alone and among ordinary
// ones, plain Chinese, and GBK characters whose second bytes look like "\" and "|".

#include <string>
#include <vector>

namespace testing_support {

inline const std::vector<std::string> kRoundTripTexts = {"𠀀", "䶮", "😀", "张三", "昞亅", "王😀a𠀀1"};

}  // namespace testing_support
