#pragma once
// The character set of a delimited text file: named by its Schema.ini section, shown
// by a byte order mark, or judged from the bytes themselves.

#include <optional>
#include <string>
#include <string_view>

namespace platform::ado {

enum class TextEncoding { Gbk, Utf8, Utf16Le, Utf16Be };

// The encoding a byte order mark at the start shows, if any.
std::optional<TextEncoding> EncodingOfByteOrderMark(std::string_view bytes);

// A byte order mark decides. Otherwise the whole text is read both as GBK and as
// UTF-8 and each reading is scored: bytes that belong to common Chinese characters
// count for it (in the GBK reading above all the 3,755 commonest, in the UTF-8 reading
// any Chinese character or punctuation, which GBK text seldom forms when read as
// UTF-8), bytes that form no character count against it. UTF-8 only on a higher
// score: GBK is the system's own code page.
TextEncoding DetectTextEncoding(std::string_view bytes);

// The encoding that a declared character set gives the file: a byte order mark
// decides; then "65001" or "UTF-8" is UTF-8 and "Unicode" UTF-16; "ANSI", an empty or
// any other name leaves it to DetectTextEncoding.
TextEncoding EncodingOfFile(std::string_view bytes, std::string_view characterSet);

// The text as UTF-8 without its byte order mark. In UTF-8 and UTF-16 each sequence
// that forms no character becomes U+FFFD; in GBK it becomes "?".
std::string DecodeText(std::string_view bytes, TextEncoding encoding);

// The name that Schema.ini gives the encoding: "ANSI" (GBK, the system's code page),
// "65001" (UTF-8) or "Unicode" (UTF-16).
std::string CharacterSetName(TextEncoding encoding);

}  // namespace platform::ado
