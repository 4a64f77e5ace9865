// The update description from the update server. Any text is read: an update is never
// due against the same pair, and the log rows of a due update are its updatelog's
// non-empty lines between the found row and an empty row. A description drawn from the
// input (tags in any letter case among other text, counters with blanks, signs and
// trailing text) reads back as the values it was made of, and an update is due as the
// two pairs' counters compare.
#include "common/version_pair.h"
#include "fuzz/drawn_texts.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/fuzz_targets.h"
#include "updater/version_check.h"

#include <algorithm>
#include <climits>

namespace fuzz {
namespace {

// The non-empty lines of a text whose lines end in CR LF.
std::vector<std::string> NonEmptyLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::string_view rest = text;
    while (!rest.empty()) {
        const std::size_t end = std::min(rest.find("\r\n"), rest.size());
        if (end > 0) {
            lines.emplace_back(rest.substr(0, end));
        }
        rest.remove_prefix(std::min(end + 2, rest.size()));
    }
    return lines;
}

// The rows of a due update with that updatelog: the found row and an empty row (those
// of a description without a log, before its closing empty row), the log's non-empty
// lines, an empty row.
std::vector<std::string> DueRows(const std::string& updateLog)
{
    std::vector<std::string> rows = updater::VersionCheckRows("", true);
    rows.pop_back();
    for (const std::string& line : NonEmptyLines(updateLog)) {
        rows.push_back(line);
    }
    rows.emplace_back();
    return rows;
}

// A counter as text, and the number it reads as: leading blanks, a sign, digits held to
// the 32-bit range, then anything.
struct Counter {
    std::string text;
    int value = 0;
};

Counter DrawCounter(Draw& draw)
{
    Counter counter;
    counter.text = draw.Pieces({" ", "\t"}, 2);
    const std::string sign = draw.Pieces({"-", "+"}, 1);
    const std::string digits = draw.Pieces({"0", "1", "2", "7", "9"}, 12);
    long long value = 0;
    for (const char digit : digits) {
        value = std::min(value * 10 + (digit - '0'), 1LL << 32);
    }
    value = sign == "-" ? -value : value;
    counter.value = static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
    counter.text += sign + digits + draw.Pieces({"a", ".", " ", "x"}, 2);
    return counter;
}

std::string Tag(Draw& draw, std::string_view name)
{
    std::string tag(name);
    for (char& c : tag) {
        c = c >= 'a' && c <= 'z' && draw.Bool() ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return tag;
}

// The value between a tag and its end tag, both in letter cases drawn.
std::string Element(Draw& draw, std::string_view name, const std::string& value)
{
    return "<" + Tag(draw, name) + ">" + value + "</" + Tag(draw, name) + ">" + DrawWords(draw);
}

bool DrawnDescriptionReadsBack(Draw& draw)
{
    const Counter ver1 = DrawCounter(draw);
    const Counter ver2 = DrawCounter(draw);
    const Counter installed1 = DrawCounter(draw);
    const Counter installed2 = DrawCounter(draw);
    const std::string md5 = draw.Pieces({"0", "9", "a", "f", "E"}, 32);
    std::string updateLog;
    for (std::size_t n = draw.Below(4); n > 0; --n) {
        updateLog += DrawWords(draw) + "\r\n";
    }
    const std::string description = DrawWords(draw) + "<root>" + Element(draw, "ver1", ver1.text) +
                                    Element(draw, "ver2", ver2.text) + Element(draw, "filemd5", md5) +
                                    Element(draw, "updatelog", updateLog) + "</root>";

    const common::VersionPair server = common::ServerVersionPair(description);
    const bool pair =
        Holds(common::VersionCounter(server.ver1) == ver1.value && common::VersionCounter(server.ver2) == ver2.value,
              "a drawn description's counters read back");
    const bool sum =
        Holds(common::UpdateDescriptionValue(description, "filemd5") == md5, "a drawn description's MD5 reads back");
    const bool due = installed1.value < ver1.value || installed2.value < ver2.value;
    const bool rule = Holds(common::UpdateDue({installed1.text, installed2.text}, server) == due,
                            "an update is due as the counters compare");
    const bool rows = Holds(updater::VersionCheckRows(description, true) == DueRows(updateLog),
                            "a drawn description's log rows are its lines");
    return pair && sum && rule && rows;
}

}  // namespace

int FuzzVersion(const std::uint8_t* data, std::size_t size)
{
    const std::string description(InputText(data, size));
    const common::VersionPair server = common::ServerVersionPair(description);
    const bool same = Holds(!common::UpdateDue(server, server), "no update due against the same pair");
    const bool rows = Holds(updater::VersionCheckRows(description, true) ==
                                DueRows(common::UpdateDescriptionValue(description, "updatelog")),
                            "log rows are the updatelog's non-empty lines");
    Draw draw(description);
    return same && rows && DrawnDescriptionReadsBack(draw) ? 0 : 1;
}

}  // namespace fuzz
