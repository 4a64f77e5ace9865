#pragma once
// Reading one order out of the clipboard text that the browser side produces: the
// HTML of a Taobao or Tmall order-detail page (optionally preceded by the receiver
// block between "<kestrel>" and "</kestrel>"), or the user's selected text. GBK.

#include "common/orders/order_record.h"

#include <string>

namespace extractor {

// True when the text holds the receiver label "收货地址：", without which nothing is
// extracted.
bool HasReceiverLabel(const std::string& pageText);

// True when the page is of the Tmall layout (it holds "天猫热线:").
bool IsTmallPage(const std::string& pageText);

// The order of the page, by its layout. Fields whose markers are missing stay empty.
// A double quote of the page is kept as "#" in the values, as the page's markers
// write it; a "#" of the page never ends a value.
common::orders::OrderRecord ParseOrderPage(const std::string& pageText);

}  // namespace extractor
