#pragma once
// The layout file format of order-list layouts and waybill templates: a line-based
// object tree, GBK, CR LF, beginning with the 15 bytes "Object Report\r\n".
// report/FORMAT.md describes it.

#include "report/engine/model.h"

#include <string>
#include <string_view>

namespace report::engine {

inline constexpr std::string_view kLayoutMagic = "Object Report\r\n";

// Parses a whole file's bytes into content. False (with a reason naming the line)
// unless every line was understood.
bool ParseLayout(std::string_view bytes, ReportContent& content, std::string& error);
std::string WriteLayout(const ReportContent& content);

// GBK paths.
bool ReadLayoutFile(const std::string& path, ReportContent& content, std::string& error);
bool WriteLayoutFile(const std::string& path, const ReportContent& content, std::string& error);

}  // namespace report::engine
