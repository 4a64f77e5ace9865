#pragma once
// Text routines over GBK byte strings.
//
// Positions and lengths count bytes and start at 1; a search that finds nothing gives
// -1. Searches walk character by character (a byte >= 0x80 is stepped over together
// with the next one), so a hit never starts on the second byte of a double-byte
// character. Ignoring case folds only the ASCII letters that stand as characters of
// their own; the bytes of a double-byte character are always compared exactly.
// An empty text to search for is never found.

#include <string>
#include <vector>

namespace common {

// Position of the first occurrence of what at or after start, or -1. A start below 1
// counts as 1; a start on the second byte of a double-byte character searches from
// the next character; a start beyond the end finds nothing.
int TextFind(const std::string& text, const std::string& what, int start = 1, bool ignoreCase = false);
// Position of the last occurrence of what, or -1.
int TextFindLast(const std::string& text, const std::string& what, bool ignoreCase = false);
// Replaces every occurrence, left to right (or the first count when count >= 0);
// the search resumes after each replaced occurrence.
std::string TextReplace(const std::string& text, const std::string& what, const std::string& with, int count = -1,
                        bool ignoreCase = false);
// Removes ASCII spaces and full-width spaces (0xA1 0xA1) at both ends, nothing else.
std::string TextTrim(const std::string& text);
// Pieces between separators; empty first and middle pieces kept, an empty last dropped;
// an empty text gives no pieces.
std::vector<std::string> TextSplit(const std::string& text, const std::string& separator);

// The piece after the first left marker (searched from start), up to the next right
// marker (to the end of the text when the right marker is empty). endPosition receives
// the position of the right marker's last byte, or 0. Unless caseSensitive, ASCII
// letters match without case. With escapes, "#引号" and "#换行符" in the markers stand
// for a double quote and CR LF. With strip, TAB, LF and CR are removed from the piece,
// which is then trimmed. An empty left marker or a missing marker gives "".
std::string TextBetween(const std::string& text, const std::string& leftMarker, const std::string& rightMarker = "",
                        int start = 1, int* endPosition = nullptr, bool caseSensitive = false, bool escapes = false,
                        bool strip = false);

// The run-time library's text-to-integer conversion: leading white space, an optional
// sign, then decimal digits up to the first other byte; 0 without digits. A value
// beyond the 32-bit range gives the nearest end of that range.
int TextToInteger(const std::string& text);

}  // namespace common
