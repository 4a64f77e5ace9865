#include "extractor/page_text.h"

#include "common/text.h"
#include "platform/gbk.h"

#include <boost/regex.hpp>
#include <initializer_list>
#include <stdexcept>

namespace extractor {

namespace {

std::string ExpandEscapes(const std::string& marker)
{
    static const std::string quote = platform::Utf8ToGbk("#引号");
    static const std::string lineBreak = platform::Utf8ToGbk("#换行符");
    return common::TextReplace(common::TextReplace(marker, quote, "\""), lineBreak, "\r\n");
}

// Removes every occurrence of the given ASCII bytes, walking by character so that the
// second byte of a double-byte character is never taken for one of them.
std::string RemoveAsciiChars(const std::string& text, std::initializer_list<char> chars)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (static_cast<unsigned char>(c) >= 0x80) {
            out += c;
            if (i + 1 < text.size()) {
                out += text[++i];
            }
            continue;
        }
        bool removed = false;
        for (char r : chars) {
            removed = removed || c == r;
        }
        if (!removed) {
            out += c;
        }
    }
    return out;
}

// The same removal as the tag expression, by a linear scan: a "<" that has a ">" after
// it starts a tag ending at the nearest ">".
std::string RemoveTagsByScan(const std::string& text)
{
    std::string out;
    size_t from = 0;
    for (;;) {
        const size_t open = text.find('<', from);
        const size_t close = open == std::string::npos ? std::string::npos : text.find('>', open + 1);
        if (close == std::string::npos) {
            out.append(text, from, std::string::npos);
            return out;
        }
        out.append(text, from, open - from);
        from = close + 1;
    }
}

}  // namespace

std::string TextBetweenAnchored(const std::string& text, const std::string& firstAnchor,
                                const std::string& secondAnchor, const std::string& rightMarker, int start,
                                int* endPosition, bool caseSensitive, bool escapes, bool strip)
{
    if (secondAnchor.empty()) {
        return common::TextBetween(text, firstAnchor, rightMarker, start, endPosition, caseSensitive, escapes, strip);
    }
    if (endPosition != nullptr) {
        *endPosition = 0;
    }
    // The cut is TextBetween with the second anchor as its left marker, searched from
    // just after the first anchor.
    const std::string anchor = escapes ? ExpandEscapes(firstAnchor) : firstAnchor;
    const int at = anchor.empty() ? -1 : common::TextFind(text, anchor, start, !caseSensitive);
    if (at < 1) {
        return "";
    }
    return common::TextBetween(text, secondAnchor, rightMarker, at + static_cast<int>(anchor.size()), endPosition,
                               caseSensitive, escapes, strip);
}

std::string HtmlToText(const std::string& html, bool removeLineBreaks)
{
    // Perl syntax: "." also matches line breaks, and the lazy repetition ends every
    // match at the nearest ">". "<" and ">" are never the second byte of a GBK
    // character, so matching bytes is safe.
    static const boost::regex tag("<.*?>", boost::regex::perl);
    std::string text;
    try {
        text = boost::regex_replace(html, tag, "");
    } catch (const std::runtime_error&) {
        // The matcher gives up on long runs of "<" without a ">" (it would take
        // quadratic time); the scan gives the same result.
        text = RemoveTagsByScan(html);
    }
    text = common::TextReplace(text, "&nbsp;", "", -1, true);
    text = RemoveAsciiChars(text, {'\t', '<', '>', '\'', '"', '\\'});
    if (removeLineBreaks) {
        text = RemoveAsciiChars(text, {'\n', '\r'});
    }
    return common::TextTrim(text);
}

}  // namespace extractor
