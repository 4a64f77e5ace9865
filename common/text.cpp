#include "common/text.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace {

constexpr size_t kNone = std::string_view::npos;

// "#引号" and "#换行符" in GBK: marker escapes for a double quote and CR LF.
constexpr std::string_view kQuoteEscape = "#\xD2\xFD\xBA\xC5";
constexpr std::string_view kLineBreakEscape = "#\xBB\xBB\xD0\xD0\xB7\xFB";
constexpr std::string_view kFullWidthSpace = "\xA1\xA1";

unsigned char ByteAt(std::string_view text, size_t i)
{
    return static_cast<unsigned char>(text[i]);
}

bool IsAsciiLetter(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

unsigned char AsciiLower(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}

// Bytes of a character starting at i: a byte >= 0x80 takes the next one with it.
size_t CharLength(std::string_view text, size_t i)
{
    return ByteAt(text, i) >= 0x80 ? 2 : 1;
}

// From the character boundary b, the first boundary at or after target (target or
// target + 1). Runs of eight ASCII bytes are stepped over at once.
size_t WalkTo(std::string_view text, size_t b, size_t target)
{
    while (b < target) {
        if (target - b >= 8) {
            uint64_t word;
            std::memcpy(&word, text.data() + b, sizeof word);
            if ((word & 0x8080808080808080ULL) == 0) {
                b += 8;
                continue;
            }
        }
        b += CharLength(text, b);
    }
    return b;
}

// The first character boundary at or after pos, without walking from the start: the
// run of bytes >= 0x80 right before pos begins on a boundary (the byte before it is a
// character of its own or ends one), and its bytes pair up from there.
size_t BoundaryAtOrAfter(std::string_view text, size_t pos)
{
    size_t run = 0;
    while (run < pos && ByteAt(text, pos - 1 - run) >= 0x80) {
        ++run;
    }
    return run % 2 == 0 ? pos : pos + 1;
}

// How rare a byte is in pages and paths; the rarest byte of a needle is the one
// looked for first. Lower is rarer.
int Rarity(unsigned char c)
{
    if (c >= 0x80) {
        return 1;
    }
    if (std::strchr("<>=\"/#' \t\r\n", c) != nullptr && c != 0) {
        return 4;
    }
    if (IsAsciiLetter(c)) {
        return 3;
    }
    return 2;
}

// Successive occurrences of a needle that start on character boundaries. Calls to
// Next take non-decreasing boundary positions, so the walk over the text and the
// anchor cursors only ever move forward: the search is linear in the text length.
class Searcher {
public:
    Searcher(std::string_view text, std::string_view what, bool ignoreCase) : text_(text), what_(what)
    {
        if (!ignoreCase) {
            return;
        }
        // Case only matters for ASCII letters that are characters of their own.
        bool foldable = false;
        size_t bestRarity = 5;
        for (size_t j = 0; j < what_.size();) {
            const unsigned char c = ByteAt(what_, j);
            const size_t length = std::min(CharLength(what_, j), what_.size() - j);
            if (length == 1 && IsAsciiLetter(c)) {
                foldable = true;
            } else {
                for (size_t k = j; k < j + length; ++k) {
                    const size_t rarity = static_cast<size_t>(Rarity(ByteAt(what_, k)));
                    if (rarity < bestRarity) {
                        bestRarity = rarity;
                        anchorOffset_ = k;
                    }
                }
            }
            j += length;
        }
        folding_ = foldable;
        if (folding_) {
            if (bestRarity == 5) {
                // Only letters: look for the first one in either case.
                anchorOffset_ = 0;
                anchorValues_[0] = static_cast<char>(AsciiLower(ByteAt(what_, 0)));
                anchorValues_[1] = static_cast<char>(AsciiLower(ByteAt(what_, 0)) ^ 0x20);
            } else {
                anchorValues_[0] = anchorValues_[1] = what_[anchorOffset_];
            }
        }
    }

    // The first occurrence at or after the character boundary pos, or kNone.
    size_t Next(size_t pos)
    {
        if (what_.empty() || pos >= text_.size() || text_.size() - pos < what_.size()) {
            return kNone;
        }
        walked_ = pos;
        return folding_ ? NextFolding(pos) : NextExact(pos);
    }

private:
    size_t NextExact(size_t pos)
    {
        while (pos < text_.size()) {
            const void* hit = memmem(text_.data() + pos, text_.size() - pos, what_.data(), what_.size());
            if (hit == nullptr) {
                return kNone;
            }
            const size_t at = static_cast<size_t>(static_cast<const char*>(hit) - text_.data());
            walked_ = WalkTo(text_, walked_, at);
            if (walked_ == at) {
                return at;
            }
            pos = at + 1;  // the hit began on a trail byte
        }
        return kNone;
    }

    size_t NextFolding(size_t pos)
    {
        const size_t lastStart = text_.size() - what_.size();
        for (;;) {
            const size_t anchor = NextAnchor(pos + anchorOffset_);
            if (anchor == kNone || anchor - anchorOffset_ > lastStart) {
                return kNone;
            }
            const size_t at = anchor - anchorOffset_;
            walked_ = WalkTo(text_, walked_, at);
            if (walked_ == at && MatchesAt(at)) {
                return at;
            }
            pos = at + 1;
        }
    }

    // The next position at or after from that holds an anchor value.
    size_t NextAnchor(size_t from)
    {
        for (int i = 0; i < 2; ++i) {
            if (cursors_[i] == kNone || cursors_[i] < from) {
                cursors_[i] = Locate(anchorValues_[i], from);
            }
        }
        return std::min(cursors_[0], cursors_[1]);
    }

    size_t Locate(char value, size_t from) const
    {
        if (from >= text_.size()) {
            return kNone;
        }
        const void* hit = std::memchr(text_.data() + from, static_cast<unsigned char>(value), text_.size() - from);
        return hit == nullptr ? kNone : static_cast<size_t>(static_cast<const char*>(hit) - text_.data());
    }

    // Compares in step with the needle's characters: single-byte characters without
    // case, both bytes of a double-byte character exactly.
    bool MatchesAt(size_t at) const
    {
        for (size_t j = 0; j < what_.size(); ++j) {
            const unsigned char want = ByteAt(what_, j);
            const unsigned char have = ByteAt(text_, at + j);
            if (want >= 0x80) {
                if (have != want || (j + 1 < what_.size() && ByteAt(text_, at + j + 1) != ByteAt(what_, j + 1))) {
                    return false;
                }
                ++j;
            } else if (AsciiLower(have) != AsciiLower(want)) {
                return false;
            }
        }
        return true;
    }

    std::string_view text_;
    std::string_view what_;
    bool folding_ = false;
    size_t anchorOffset_ = 0;
    char anchorValues_[2] = {};
    size_t cursors_[2] = {kNone, kNone};
    size_t walked_ = 0;
};

// 0-based position of the first occurrence at or after the 0-based pos, or kNone.
size_t FindFrom(std::string_view text, std::string_view what, size_t pos, bool ignoreCase)
{
    if (pos >= text.size()) {
        return kNone;
    }
    return Searcher(text, what, ignoreCase).Next(BoundaryAtOrAfter(text, pos));
}

int ToPosition(size_t index)
{
    return index == kNone || index >= static_cast<size_t>(INT_MAX) ? -1 : static_cast<int>(index) + 1;
}

std::string ReplaceAll(std::string_view text, std::string_view what, std::string_view with, int count,
                       bool ignoreCase)
{
    if (what.empty() || count == 0) {
        return std::string(text);
    }
    std::string out;
    out.reserve(text.size());
    Searcher searcher(text, what, ignoreCase);
    size_t pos = 0;
    for (int done = 0; count < 0 || done < count; ++done) {
        const size_t hit = searcher.Next(pos);
        if (hit == kNone) {
            break;
        }
        out.append(text.substr(pos, hit - pos));
        out.append(with);
        pos = hit + what.size();
    }
    out.append(text.substr(pos));
    return out;
}

std::string ExpandMarkerEscapes(std::string_view marker)
{
    return ReplaceAll(ReplaceAll(marker, kQuoteEscape, "\"", -1, false), kLineBreakEscape, "\r\n", -1, false);
}

}  // namespace

int TextFind(const std::string& text, const std::string& what, int start, bool ignoreCase)
{
    const size_t from = start < 1 ? 0 : static_cast<size_t>(start) - 1;
    return ToPosition(FindFrom(text, what, from, ignoreCase));
}

int TextFindLast(const std::string& text, const std::string& what, bool ignoreCase)
{
    Searcher searcher(text, what, ignoreCase);
    size_t last = kNone;
    for (size_t hit = searcher.Next(0); hit != kNone; hit = searcher.Next(hit + CharLength(text, hit))) {
        last = hit;
    }
    return ToPosition(last);
}

std::string TextReplace(const std::string& text, const std::string& what, const std::string& with, int count,
                        bool ignoreCase)
{
    return ReplaceAll(text, what, with, count, ignoreCase);
}

std::string TextTrim(const std::string& text)
{
    const std::string_view view(text);
    size_t begin = 0;
    for (;;) {
        if (begin < view.size() && view[begin] == ' ') {
            begin += 1;
        } else if (view.substr(begin, 2) == kFullWidthSpace) {
            begin += 2;
        } else {
            break;
        }
    }
    // Walk the rest to know where each character starts; end follows the last
    // character that is not a space.
    size_t end = begin;
    for (size_t i = begin; i < view.size();) {
        const size_t length = std::min(CharLength(view, i), view.size() - i);
        const std::string_view character = view.substr(i, length);
        i += length;
        if (character != " " && character != kFullWidthSpace) {
            end = i;
        }
    }
    return text.substr(begin, end - begin);
}

std::vector<std::string> TextSplit(const std::string& text, const std::string& separator)
{
    std::vector<std::string> pieces;
    if (text.empty()) {
        return pieces;
    }
    Searcher searcher(text, separator, false);
    size_t pos = 0;
    for (size_t hit = searcher.Next(pos); hit != kNone; hit = searcher.Next(pos)) {
        pieces.push_back(text.substr(pos, hit - pos));
        pos = hit + separator.size();
    }
    if (pos < text.size()) {
        pieces.push_back(text.substr(pos));
    }
    return pieces;
}

std::string TextBetween(const std::string& text, const std::string& leftMarker, const std::string& rightMarker,
                        int start, int* endPosition, bool caseSensitive, bool escapes, bool strip)
{
    if (endPosition != nullptr) {
        *endPosition = 0;
    }
    std::string expandedLeft;
    std::string expandedRight;
    std::string_view left = leftMarker;
    std::string_view right = rightMarker;
    if (escapes) {
        expandedLeft = ExpandMarkerEscapes(left);
        left = expandedLeft;
        if (!right.empty()) {
            expandedRight = ExpandMarkerEscapes(right);
            right = expandedRight;
        }
    }
    if (left.empty()) {
        return {};
    }
    const bool ignoreCase = !caseSensitive;
    const size_t from = start < 1 ? 0 : static_cast<size_t>(start) - 1;
    const size_t leftAt = FindFrom(text, left, from, ignoreCase);
    if (leftAt == kNone) {
        return {};
    }
    const size_t pieceAt = leftAt + left.size();
    std::string piece;
    if (right.empty()) {
        piece = text.substr(pieceAt);
    } else {
        const size_t rightAt = FindFrom(text, right, pieceAt, ignoreCase);
        if (rightAt == kNone) {
            return {};
        }
        piece = text.substr(pieceAt, rightAt - pieceAt);
        if (endPosition != nullptr) {
            *endPosition = ToPosition(rightAt + right.size() - 1);
        }
    }
    if (strip) {
        std::erase_if(piece, [](char c) { return c == '\t' || c == '\n' || c == '\r'; });
        piece = TextTrim(piece);
    }
    return piece;
}
