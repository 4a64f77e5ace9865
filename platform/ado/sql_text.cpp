/*
 * Builds quoted SQL literals and identifiers, trims and tests blanks, and rewrites Jet statements
 * for SQLite by scanning the first keywords of the text. RewriteJetDialect returns its input
 * unchanged whenever the text does not match one of its two forms exactly.
 */
#include "platform/ado/sql_text.h"

#include <cctype>

namespace platform::ado {
namespace {

bool IsBlankChar(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

// Each quote inside is doubled, so with single quotes O'Neil becomes 'O''Neil'.
std::string Quote(std::string_view text, char quote)
{
    std::string out;
    out.reserve(text.size() + 2);
    out.push_back(quote);
    for (char c : text) {
        out.push_back(c);
        if (c == quote) {
            out.push_back(quote);
        }
    }
    out.push_back(quote);
    return out;
}

// Case-insensitive prefix test on ASCII keywords.
bool StartsWithWord(std::string_view text, size_t at, std::string_view word)
{
    // word must be lowercase, since only the text is folded. The match also needs a word end after
    // it, so top does not match topx.
    if (text.size() - at < word.size()) {
        return false;
    }
    for (size_t i = 0; i < word.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[at + i])) != word[i]) {
            return false;
        }
    }
    const size_t end = at + word.size();
    return end == text.size() || !(std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_');
}

size_t SkipBlanks(std::string_view text, size_t at)
{
    while (at < text.size() && IsBlankChar(text[at])) {
        ++at;
    }
    return at;
}

}  // namespace

std::string QuoteLiteral(std::string_view gbkText)
{
    return Quote(gbkText, '\'');
}

std::string QuoteIdentifier(std::string_view name)
{
    return Quote(name, '"');
}

std::string_view TrimBlanks(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

bool IsBlank(std::string_view text)
{
    for (char c : text) {
        if (!IsBlankChar(c)) {
            return false;
        }
    }
    return true;
}

std::string RewriteJetDialect(std::string_view sql)
{
    // For example, SELECT TOP 5 * FROM t; becomes SELECT * FROM t LIMIT 5; and text not starting
    // with select comes back unchanged.
    size_t at = SkipBlanks(sql, 0);
    if (!StartsWithWord(sql, at, "select")) {
        return std::string(sql);
    }
    at = SkipBlanks(sql, at + 6);
    // Only select @@identity with nothing but blanks after it is rewritten; a trailing semicolon
    // leaves the text as it is.
    if (StartsWithWord(sql, at, "@@identity") && IsBlank(sql.substr(at + 10))) {
        return "SELECT last_insert_rowid()";
    }
    const size_t afterSelect = at;
    if (StartsWithWord(sql, at, "distinct")) {
        at = SkipBlanks(sql, at + 8);
    }
    if (!StartsWithWord(sql, at, "top")) {
        return std::string(sql);
    }
    size_t digits = SkipBlanks(sql, at + 3);
    const size_t numberStart = digits;
    while (digits < sql.size() && std::isdigit(static_cast<unsigned char>(sql[digits]))) {
        ++digits;
    }
    // The count must be digits followed by a blank, so TOP 5 at the very end of the text, or TOP
    // (5), is left alone.
    if (digits == numberStart || digits >= sql.size() || !IsBlankChar(sql[digits])) {
        return std::string(sql);
    }
    const std::string_view count = sql.substr(numberStart, digits - numberStart);
    std::string out(sql.substr(0, at));
    out.append(sql.substr(SkipBlanks(sql, digits)));
    // The limit goes before a final ";" and trailing blanks.
    size_t end = out.size();
    // afterSelect stops the trimming from reaching into the select keyword itself.
    while (end > afterSelect && IsBlankChar(out[end - 1])) {
        --end;
    }
    if (end > afterSelect && out[end - 1] == ';') {
        --end;
    }
    out.insert(end, std::string(" LIMIT ").append(count));
    return out;
}

}  // namespace platform::ado
