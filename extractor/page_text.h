#pragma once
// Cutting and cleaning pieces of an order page's HTML (GBK).

#include <string>

namespace extractor {

// Like TextBetween, but the piece follows the first occurrence of secondAnchor that
// comes after firstAnchor. With an empty secondAnchor it is TextBetween with
// firstAnchor as the left marker. endPosition receives the position of the right
// marker's last byte, or 0.
std::string TextBetweenAnchored(const std::string& text, const std::string& firstAnchor,
                                const std::string& secondAnchor, const std::string& rightMarker = "", int start = 1,
                                int* endPosition = nullptr, bool caseSensitive = false, bool escapes = false,
                                bool strip = false);

// The text without mark-up: tags (also across line breaks) removed, "&nbsp;" removed
// (other entities stay), TAB, "<", ">", "'", double quotes and "\" removed, with
// removeLineBreaks also LF and CR; then trimmed.
std::string HtmlToText(const std::string& html, bool removeLineBreaks);

}  // namespace extractor
