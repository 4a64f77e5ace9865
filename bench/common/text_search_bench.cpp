// Times the GBK text search and TextBetween over a large order page against memmem and
// std::string::find on the same input, and checks that the time per byte stays flat
// as the page grows (the search is linear in the text length).

#include "common/text.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// One order row of a page in GBK: tags in mixed case, attribute quotes written as "#",
// Chinese texts including characters whose trail byte looks like "\" (乗 81 5C),
// "[" (乕 81 5B) or a letter (丄 81 41).
const std::string kRow =
    "<TR class=#order-item#><td class=#item#><img alt=#\xB2\xE9\xBF\xB4\xB1\xA6\xB1\xB4#>"
    "<a title=#\xD6\xD0\xCE\xC4\x81\x5C\x81\x5B\x81\x41 ABC#>\xC9\xCC\xC6\xB7 \\ [x]</a></td>"
    "<td class=#num#>2</td><td>\xCA\xD5\xBB\xF5\xB5\xD8\xD6\xB7\xA3\xBA\xB1\xB1\xBE\xA9</td></tr>\r\n";

std::string MakePage(size_t size)
{
    std::string page = "<html><body>\r\n";
    while (page.size() + kRow.size() < size) {
        page += kRow;
    }
    // The markers looked for stand at the very end, so every search scans the page.
    page += "<Ver1>2.1.7</vER1><kestrel>\xB1\xB1\xBE\xA9\xCA\xD0</kestrel></body></html>";
    return page;
}

// Best of several runs, in microseconds.
double Time(const std::function<size_t()>& run, size_t& result)
{
    double best = 1e18;
    for (int i = 0; i < 15; ++i) {
        const auto begin = std::chrono::steady_clock::now();
        result = run();
        const auto end = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double, std::micro>(end - begin).count());
    }
    return best;
}

size_t MemmemPosition(const std::string& text, const std::string& what, size_t from = 0)
{
    const void* hit = memmem(text.data() + from, text.size() - from, what.data(), what.size());
    return hit == nullptr ? std::string::npos : static_cast<size_t>(static_cast<const char*>(hit) - text.data());
}

struct Row {
    const char* what;
    std::function<size_t()> ours;
    std::function<size_t()> memmemRun;
    std::function<size_t()> findRun;
};

void Compare(const Row& row)
{
    size_t oursResult = 0;
    size_t memmemResult = 0;
    size_t findResult = 0;
    const double ours = Time(row.ours, oursResult);
    const double byMemmem = Time(row.memmemRun, memmemResult);
    const double byFind = Time(row.findRun, findResult);
    std::printf("%-44s %9.1f %9.1f %9.1f %8.2f %8.2f%s\n", row.what, ours, byMemmem, byFind, ours / byMemmem,
                ours / byFind, oursResult == memmemResult && memmemResult == findResult ? "" : "  RESULTS DIFFER");
}

}  // namespace

int main()
{
    const std::string page = MakePage(2 * 1024 * 1024);
    std::printf("page: %zu bytes of GBK\n\n", page.size());
    std::printf("%-44s %9s %9s %9s %8s %8s\n", "operation (times in us)", "ours", "memmem", "find", "/memmem", "/find");

    // Positions compared as 0-based offsets; the case-insensitive search is checked
    // against an exact search for the spelling the page holds.
    Compare({"TextFind exact \"<kestrel>\"",
             [&] { return static_cast<size_t>(common::TextFind(page, "<kestrel>") - 1); },
             [&] { return MemmemPosition(page, "<kestrel>"); }, [&] { return page.find("<kestrel>"); }});
    Compare({"TextFind ignoring case \"<ver1>\"",
             [&] { return static_cast<size_t>(common::TextFind(page, "<ver1>", 1, true) - 1); },
             [&] { return MemmemPosition(page, "<Ver1>"); }, [&] { return page.find("<Ver1>"); }});
    Compare({"TextFind ignoring case \"kestrel\" (letters)",
             [&] { return static_cast<size_t>(common::TextFind(page, "KESTREL", 1, true) - 1); },
             [&] { return MemmemPosition(page, "kestrel"); }, [&] { return page.find("kestrel"); }});
    Compare({"TextFind ignoring case \"</KESTREL>\"",
             [&] { return static_cast<size_t>(common::TextFind(page, "</KESTREL>", 1, true) - 1); },
             [&] { return MemmemPosition(page, "</kestrel>"); }, [&] { return page.find("</kestrel>"); }});
    Compare({"TextBetween \"<ver1>\" .. \"</ver1>\"",
             [&] { return common::TextBetween(page, "<ver1>", "</ver1>").size(); },
             [&] {
                 const size_t left = MemmemPosition(page, "<Ver1>") + 6;
                 return MemmemPosition(page, "</vER1>", left) - left;
             },
             [&] {
                 const size_t left = page.find("<Ver1>") + 6;
                 return page.find("</vER1>", left) - left;
             }});
    Compare(
        {"TextBetween \"<kestrel>\" .. \"</kestrel>\", strip",
         [&] { return common::TextBetween(page, "<kestrel>", "</kestrel>", 1, nullptr, false, false, true).size(); },
         [&] {
             const size_t left = MemmemPosition(page, "<kestrel>") + 9;
             return MemmemPosition(page, "</kestrel>", left) - left;
         },
         [&] {
             const size_t left = page.find("<kestrel>") + 9;
             return page.find("</kestrel>", left) - left;
         }});

    // Time per byte as the text grows: flat for a linear search. Besides the page, two
    // hard texts: Chinese only, where every byte-wise hit of the needle lies across
    // two characters, and a run of near misses for the search without case.
    std::printf("\nlinearity (ns per byte; flat means linear):\n");
    for (size_t size : {256u * 1024u, 1024u * 1024u, 4096u * 1024u}) {
        const std::string grown = MakePage(size);
        std::string chinese;
        std::string nearMisses;
        while (chinese.size() < size) {
            chinese += "\xB0\xA1";  // 啊; the needle A1 B0 occurs between every two
            nearMisses += "<a";
        }
        const auto perByte = [](double micros, size_t bytes) { return micros * 1000 / static_cast<double>(bytes); };
        size_t result = 0;
        const double exact = Time([&] { return static_cast<size_t>(common::TextFind(grown, "</kestrel>")); }, result);
        const double folded =
            Time([&] { return static_cast<size_t>(common::TextFind(grown, "</KESTREL>", 1, true)); }, result);
        const double across = Time([&] { return static_cast<size_t>(common::TextFind(chinese, "\xA1\xB0")); }, result);
        const double misses =
            Time([&] { return static_cast<size_t>(common::TextFind(nearMisses, "<ab>", 1, true)); }, result);
        std::printf("  %5zu KB: page exact %.3f, page ignoring case %.3f, Chinese across %.3f, near misses %.3f\n",
                    size / 1024, perByte(exact, grown.size()), perByte(folded, grown.size()),
                    perByte(across, chinese.size()), perByte(misses, nearMisses.size()));
    }

    // Every item of the page in turn, each search starting where the last one ended.
    size_t items = 0;
    const double walk = Time(
        [&] {
            size_t count = 0;
            int end = 0;
            for (int start = 1;; start = end + 1) {
                common::TextBetween(page, "class=#num#>", "<", start, &end);
                if (end == 0) {
                    break;
                }
                ++count;
            }
            return count;
        },
        items);
    std::printf("\nTextBetween over all %zu items in turn: %.1f us (%.3f ns per byte)\n", items, walk,
                walk * 1000 / static_cast<double>(page.size()));
    return 0;
}
