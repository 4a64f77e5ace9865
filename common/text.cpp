#include "common/text.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace common {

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

bool IsLead(unsigned char c)
{
    return c >= 0x81 && c <= 0xFE;
}

bool IsDigit(unsigned char c)
{
    return c >= '0' && c <= '9';
}

// Bytes of a character starting at i: four for a four-byte code (lead, digit, lead,
// digit); otherwise a byte >= 0x80 takes the next one with it.
size_t CharLength(std::string_view text, size_t i)
{
    const unsigned char c = ByteAt(text, i);
    if (c < 0x80) {
        return 1;
    }
    const bool fourByte = i + 3 < text.size() && IsLead(c) && IsDigit(ByteAt(text, i + 1)) &&
                          IsLead(ByteAt(text, i + 2)) && IsDigit(ByteAt(text, i + 3));
    return fourByte ? 4 : 2;
}

// The first character boundary at or after at, given the boundary known <= at. An
// ASCII byte ends a character unless it may be the second byte of a four-byte code: a
// digit right after a byte >= 0x80. The walk forward starts after the last byte before
// at that surely ends one, so it never looks back past known.
size_t BoundaryAtOrAfter(std::string_view text, size_t known, size_t at)
{
    size_t from = at;
    while (from > known) {
        const unsigned char before = ByteAt(text, from - 1);
        if (before < 0x80 && (!IsDigit(before) || from - 1 == known || ByteAt(text, from - 2) < 0x80)) {
            break;
        }
        --from;
    }
    while (from < at) {
        from += CharLength(text, from);
    }
    return from;
}

// How rare a byte is in pages and paths; the search for a needle without case first
// looks at its rarest byte. Lower is rarer.
int Rarity(unsigned char c)
{
    if (c >= 0x80) {
        return 1;
    }
    if (c != 0 && std::strchr("<>=\"/#' \t\r\n", c) != nullptr) {
        return 4;
    }
    if (IsAsciiLetter(c)) {
        return 3;
    }
    return 2;
}

// Sixteen bytes compared at once (GCC vector extension; plain code where the target
// has no vector unit).
using Block = unsigned char __attribute__((vector_size(16)));

// Successive occurrences of a needle that start on character boundaries. Calls to
// Next take non-decreasing positions and candidates are checked in order, so the
// boundary checks never look back past the previous candidate: the search is linear in
// the text length.
class Searcher {
public:
    Searcher(std::string_view text, std::string_view what, bool ignoreCase) : text_(text), what_(what)
    {
        if (!ignoreCase || what_.empty()) {
            return;
        }
        // Case only matters for ASCII letters that are characters of their own.
        int bestRarity = 5;
        for (size_t j = 0; j < what_.size();) {
            const size_t length = std::min(CharLength(what_, j), what_.size() - j);
            folding_ = folding_ || (length == 1 && IsAsciiLetter(ByteAt(what_, j)));
            for (size_t k = j; k < j + length; ++k) {
                if (Rarity(ByteAt(what_, k)) < bestRarity) {
                    bestRarity = Rarity(ByteAt(what_, k));
                    anchors_[0].offset = k;
                }
            }
            j += length;
        }
        // Candidates must hold the rarest byte and the last (or first) byte in place.
        anchors_[1].offset = anchors_[0].offset + 1 == what_.size() ? 0 : what_.size() - 1;
        for (Anchor& anchor : anchors_) {
            const unsigned char c = ByteAt(what_, anchor.offset);
            const bool letter = IsAsciiLetter(c) && BoundaryAtOrAfter(what_, 0, anchor.offset) == anchor.offset;
            // A letter is compared with bit 0x20 set on both sides; the few other bytes
            // this lets through are turned away by the full comparison.
            anchor.mask = letter ? 0x20 : 0;
            anchor.value = letter ? AsciiLower(c) : c;
        }
    }

    // The first occurrence at or after the first character boundary at or after pos,
    // or kNone. pos is never below that of the previous call.
    size_t Next(size_t pos)
    {
        if (what_.empty() || pos >= text_.size()) {
            return kNone;
        }
        pos = BoundaryAtOrAfter(text_, known_, pos);
        known_ = pos;
        if (pos >= text_.size() || text_.size() - pos < what_.size()) {
            return kNone;
        }
        return folding_ ? NextFolding(pos) : NextExact(pos);
    }

private:
    struct Anchor {
        size_t offset = 0;
        unsigned char mask = 0;
        unsigned char value = 0;
    };

    // Whether the candidate at starts on a character boundary; candidates come in order,
    // and known_ is the first boundary at or after the previous one.
    bool StartsCharacter(size_t at)
    {
        if (at < known_) {
            return false;
        }
        known_ = BoundaryAtOrAfter(text_, known_, at);
        return known_ == at;
    }

    size_t NextExact(size_t pos)
    {
        while (pos < text_.size()) {
            const void* hit = memmem(text_.data() + pos, text_.size() - pos, what_.data(), what_.size());
            if (hit == nullptr) {
                return kNone;
            }
            const size_t at = static_cast<size_t>(static_cast<const char*>(hit) - text_.data());
            if (StartsCharacter(at)) {
                return at;
            }
            pos = at + 1;
        }
        return kNone;
    }

    size_t NextFolding(size_t at)
    {
        const size_t lastStart = text_.size() - what_.size();
        const Anchor& first = anchors_[0];
        const Anchor& second = anchors_[1];
        const Block firstMask = Block{} + first.mask;
        const Block firstValue = Block{} + first.value;
        const Block secondMask = Block{} + second.mask;
        const Block secondValue = Block{} + second.value;
        for (; at + 16 <= lastStart + 1; at += 16) {
            Block a;
            Block b;
            std::memcpy(&a, text_.data() + at + first.offset, sizeof a);
            std::memcpy(&b, text_.data() + at + second.offset, sizeof b);
            const auto hits = ((a | firstMask) == firstValue) & ((b | secondMask) == secondValue);
            uint64_t halves[2];
            std::memcpy(halves, &hits, sizeof halves);
            if ((halves[0] | halves[1]) == 0) {
                continue;
            }
            for (size_t j = 0; j < 16; ++j) {
                if (hits[j] != 0 && StartsCharacter(at + j) && MatchesAt(at + j)) {
                    return at + j;
                }
            }
        }
        for (; at <= lastStart; ++at) {
            if ((ByteAt(text_, at + first.offset) | first.mask) == first.value &&
                (ByteAt(text_, at + second.offset) | second.mask) == second.value && StartsCharacter(at) &&
                MatchesAt(at)) {
                return at;
            }
        }
        return kNone;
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
    Anchor anchors_[2];
    size_t known_ = 0;
};

// 0-based position of the first occurrence at or after the 0-based pos, or kNone.
size_t FindFrom(std::string_view text, std::string_view what, size_t pos, bool ignoreCase)
{
    if (pos >= text.size()) {
        return kNone;
    }
    return Searcher(text, what, ignoreCase).Next(pos);
}

int ToPosition(size_t index)
{
    return index == kNone || index >= static_cast<size_t>(INT_MAX) ? -1 : static_cast<int>(index) + 1;
}

std::string ReplaceAll(std::string_view text, std::string_view what, std::string_view with, int count, bool ignoreCase)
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

int TextToInteger(const std::string& text)
{
    size_t i = text.find_first_not_of(" \t\n\v\f\r");
    if (i == std::string::npos) {
        return 0;
    }
    const bool negative = text[i] == '-';
    if (text[i] == '-' || text[i] == '+') {
        ++i;
    }
    constexpr long long kLimit = static_cast<long long>(INT_MAX) + 1;
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = std::min(value * 10 + (text[i] - '0'), kLimit);
    }
    return static_cast<int>(negative ? -value : std::min(value, kLimit - 1));
}

}  // namespace common
