/*
 * Parses connection strings into ordered key/value pairs and turns them into a DataSource. Parse
 * keeps a braced value with its outer braces, so Get can strip them and Text can write the value
 * back unchanged. ResolveDataSource picks the kind from the Provider key, or from the Driver key
 * when there is no Provider. For the ODBC provider, the driver string in Extended Properties is
 * parsed in turn, and the outer keys are added where it lacks them. Keys are compared ASCII
 * case-insensitively throughout.
 */
#include "platform/ado/connection_string.h"

#include "platform/ado/sql_text.h"

#include <algorithm>

namespace platform::ado {
namespace {

// Only ASCII letters change; GBK and other high bytes are copied as they are.
std::string Lower(std::string_view text)
{
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

std::string Trimmed(std::string_view text)
{
    return std::string(TrimBlanks(text));
}

// A value in braces, each closing brace inside doubled.
std::string Braced(std::string_view value)
{
    std::string out = "{";
    for (char c : value) {
        out += c;
        if (c == '}') {
            out += '}';
        }
    }
    return out + "}";
}

bool Contains(std::string_view lowerText, std::string_view word)
{
    return lowerText.find(word) != std::string_view::npos;
}

// The order of the tests matters because they match substrings of the lower-cased driver name: any
// name holding "access driver" is taken as a SQLite file before "sqlite" is tried. The Access form
// reads Pwd, then Password; the SQLite form reads only Pwd. Any other driver passes the whole
// string to ODBC, without the Provider and Extended Properties keys.
DataSource FromDriver(const ConnectionString& cs, std::string provider)
{
    DataSource source;
    source.provider = std::move(provider);
    source.driver = cs.Get("driver").value_or("");
    const std::string driver = Lower(source.driver);
    const std::string dbq = cs.Get("dbq").value_or("");
    if (Contains(driver, "access driver")) {
        source.kind = DataSource::Kind::SqliteFile;
        source.path = dbq;
        source.password = cs.Get("pwd").value_or(cs.Get("password").value_or(""));
    } else if (Contains(driver, "sqlite")) {
        source.kind = DataSource::Kind::SqliteFile;
        source.path = cs.Get("database").value_or("");
        source.password = cs.Get("pwd").value_or("");
    } else if (Contains(driver, "excel driver")) {
        source.kind = DataSource::Kind::Workbook;
        source.path = dbq;
    } else if (Contains(driver, "text driver")) {
        source.kind = DataSource::Kind::DelimitedText;
        source.path = dbq;
    } else {
        source.kind = DataSource::Kind::Odbc;
        source.odbcConnection = cs.Text({"provider", "extended properties"});
    }
    return source;
}

// The driver string that stands for an OLE DB provider of a server database; empty
// for a provider that has none.
std::string ProviderAsDriver(const std::string& lowerProvider, const ConnectionString& cs)
{
    auto value = [&cs](const char* key) { return cs.Get(key).value_or(""); };
    auto braced = [](const std::string& v) { return Braced(v); };
    // rfind(x, 0) == 0 tests for a prefix, so "SQLOLEDB.1" matches. Each value is braced, so a ";"
    // in a password cannot add a key to the driver string.
    if (lowerProvider.rfind("sqloledb", 0) == 0) {
        return "Driver={SQL Server};Server=" + braced(value("data source")) +
               ";Database=" + braced(value("initial catalog")) + ";UID=" + braced(value("user id")) +
               ";PWD=" + braced(value("password")) + ";";
    }
    if (lowerProvider.rfind("msdaora", 0) == 0 || lowerProvider.rfind("oraoledb", 0) == 0) {
        return "Driver={Microsoft ODBC for Oracle};Server=" + braced(value("data source")) +
               ";UID=" + braced(value("user id")) + ";PWD=" + braced(value("password")) + ";";
    }
    return "";
}

}  // namespace

ConnectionString ConnectionString::Parse(std::string_view text)
{
    ConnectionString result;
    size_t at = 0;
    while (at < text.size()) {
        const size_t equals = text.find('=', at);
        const size_t semicolon = text.find(';', at);
        // A segment with no "=" before its ";" is skipped: "a;b=1" yields only b=1.
        if (equals == std::string_view::npos || (semicolon != std::string_view::npos && semicolon < equals)) {
            at = semicolon == std::string_view::npos ? text.size() : semicolon + 1;
            continue;
        }
        // The key is trimmed, and only the leading blanks of the value are skipped before checking
        // for a quote.
        std::string key = Trimmed(text.substr(at, equals - at));
        size_t v = equals + 1;
        while (v < text.size() && (text[v] == ' ' || text[v] == '\t')) {
            ++v;
        }
        std::string value;
        const char open = v < text.size() ? text[v] : '\0';
        const char close = open == '{' ? '}' : open;
        if (open == '"' || open == '\'' || open == '{') {
            // A quoted value runs to its closing quote; a doubled closing quote is one.
            size_t i = v + 1;
            std::string quoted;
            while (i < text.size()) {
                if (text[i] == close) {
                    if (i + 1 < text.size() && text[i + 1] == close) {
                        quoted.push_back(close);
                        i += 2;
                        continue;
                    }
                    break;
                }
                quoted.push_back(text[i++]);
            }
            // Braces stay on the stored value so that Get and Text can tell it was braced. Any
            // text after the closing quote, up to the next ";", is dropped. An unterminated quote
            // runs to the end of the string.
            value = open == '{' ? "{" + quoted + "}" : quoted;
            const size_t end = text.find(';', i);
            at = end == std::string_view::npos ? text.size() : end + 1;
        } else {
            const size_t end = text.find(';', v);
            value = Trimmed(text.substr(v, end == std::string_view::npos ? std::string_view::npos : end - v));
            at = end == std::string_view::npos ? text.size() : end + 1;
        }
        // Duplicate keys are all kept in order, but Get and AddMissing see only the first.
        result.entries_.emplace_back(std::move(key), std::move(value));
    }
    return result;
}

std::optional<std::string> ConnectionString::Get(std::string_view key) const
{
    const std::string wanted = Lower(key);
    for (const auto& [k, v] : entries_) {
        if (Lower(k) == wanted) {
            // One outer pair of braces is stripped. Doubled closing braces were already made
            // single by Parse.
            if (v.size() >= 2 && v.front() == '{' && v.back() == '}') {
                return v.substr(1, v.size() - 2);
            }
            return v;
        }
    }
    return std::nullopt;
}

std::string ConnectionString::Text(const std::vector<std::string>& leaving) const
{
    std::string text;
    for (const auto& [key, value] : entries_) {
        const std::string lower = Lower(key);
        if (std::find(leaving.begin(), leaving.end(), lower) != leaving.end()) {
            continue;
        }
        // A braced value is written exactly as stored; any other value holding ";" or a brace goes
        // through Braced.
        const bool braced = value.size() >= 2 && value.front() == '{' && value.back() == '}';
        const bool needsBraces = !braced && value.find_first_of(";{}") != std::string::npos;
        if (needsBraces) {
            text += key + "=" + Braced(value) + ";";
        } else {
            text += key + "=" + value + ";";
        }
    }
    return text;
}

void ConnectionString::AddMissing(const ConnectionString& other)
{
    for (const auto& [key, value] : other.entries_) {
        // Because Get ignores case, "PWD" is not added when "pwd" is already present, so the pairs
        // already here take precedence.
        if (!Get(key)) {
            entries_.emplace_back(key, value);
        }
    }
}

std::string ConnectionStringValue(std::string_view value)
{
    // Parse ends a plain value at ";", trims its blanks and reads a leading quote or brace
    // as the start of a quoted value.
    const bool quoteFirst = !value.empty() && (value.front() == '"' || value.front() == '\'');
    // A value is left plain only when it has no ";" or brace, does not start with a quote and has
    // no blanks for TrimBlanks to remove. " a" becomes "{ a}", and "a b" stays as it is.
    const bool plain =
        value.find_first_of(";{}") == std::string_view::npos && !quoteFirst && TrimBlanks(value).size() == value.size();
    return plain ? std::string(value) : Braced(value);
}

DataSource ResolveDataSource(std::string_view connectionString)
{
    const ConnectionString cs = ConnectionString::Parse(connectionString);
    const auto provider = cs.Get("provider");
    if (!provider) {
        // Neither key gives the default DataSource, whose kind is Invalid.
        return cs.Get("driver") ? FromDriver(cs, "MSDASQL.1") : DataSource{};
    }
    const std::string lowerProvider = Lower(*provider);
    if (lowerProvider.rfind("msdasql", 0) == 0) {
        // The ODBC provider: the driver string stands in Extended Properties, and the
        // provider passes its other keys on to the driver.
        auto inner = ConnectionString::Parse(cs.Get("extended properties").value_or(""));
        inner.AddMissing(cs);
        return FromDriver(inner, *provider);
    }
    DataSource source;
    source.provider = *provider;
    // Any provider other than the Jet/ACE prefixes becomes ODBC, with a driver string only for the
    // known server providers.
    if (lowerProvider.rfind("microsoft.jet.oledb", 0) != 0 && lowerProvider.rfind("microsoft.ace.oledb", 0) != 0) {
        source.kind = DataSource::Kind::Odbc;
        source.odbcConnection = ProviderAsDriver(lowerProvider, cs);
        return source;
    }
    source.path = cs.Get("data source").value_or("");
    source.password = cs.Get("jet oledb:database password").value_or("");
    source.extendedProperties = cs.Get("extended properties").value_or("");
    const std::string extended = Lower(source.extendedProperties);
    // "excel" may stand anywhere in the extended properties, "text" must begin them, and no
    // extended properties means a database file. Anything else is ODBC with an empty driver
    // string, which Connection reports as an unavailable provider.
    if (Contains(extended, "excel")) {
        source.kind = DataSource::Kind::Workbook;
    } else if (extended.rfind("text", 0) == 0) {
        source.kind = DataSource::Kind::DelimitedText;
    } else if (extended.empty()) {
        source.kind = DataSource::Kind::SqliteFile;
    } else {
        source.kind = DataSource::Kind::Odbc;
    }
    return source;
}

}  // namespace platform::ado
