#include "platform/ado/value.h"

#include "platform/ado/sql_text.h"
#include "platform/ado/text_codec.h"
#include "platform/gbk.h"

#include <QString>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace platform::ado {
namespace {

constexpr double kSecondsPerDay = 86400.0;
// 1899-12-30 counted from 1970-01-01.
constexpr std::int64_t kAutomationEpoch = -25569;

struct Civil {
    std::int64_t year;
    unsigned month;
    unsigned day;
};

// Days since 1970-01-01 <-> proleptic Gregorian dates.
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d)
{
    // Years are counted from March so that the leap day falls last. Example: 1970-01-01 gives y
    // 1969, era 4, year of era 369, day of year 306 and day of era 135080, and 4 × 146097 + 135080
    // − 719468 = 0.
    y -= m <= 2;
    // An era is 400 years of 146097 days; subtracting 399 makes the division round down for
    // negative years.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

Civil CivilFromDays(std::int64_t z)
{
    z += 719468;
    // The inverse shifts to the March-based count, splits it into eras, then recovers year, day
    // and month; January and February add one to the year.
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return {static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2), m, d};
}

// Date and time of an automation date as the Chinese short form prints it:
// "2020/3/15 8:30:00"; only the date at midnight, only the time on day 0.
std::string DateText(double value)
{
    double whole = std::trunc(value);
    // The time is the magnitude of the fraction, so -1.25 prints as 1899/12/29 6:00:00.
    std::int64_t seconds = std::llround(std::fabs(value - whole) * kSecondsPerDay);
    // A fraction that rounds to a whole day moves one day away from zero: 0.999999999 prints as
    // 1899/12/31.
    if (seconds >= 86400) {
        seconds -= 86400;
        whole += value < 0 ? -1 : 1;
    }
    const auto day = static_cast<std::int64_t>(whole);
    char buffer[64];
    std::string out;
    // Day 0 with a time prints the time alone, and a value at midnight prints the date alone, so 0
    // gives 1899/12/30.
    if (day != 0 || seconds == 0) {
        const Civil c = CivilFromDays(day + kAutomationEpoch);
        std::snprintf(buffer, sizeof buffer, "%lld/%u/%u", static_cast<long long>(c.year), c.month, c.day);
        out = buffer;
    }
    if (seconds != 0) {
        std::snprintf(buffer, sizeof buffer, "%s%lld:%02lld:%02lld", out.empty() ? "" : " ",
                      static_cast<long long>(seconds / 3600), static_cast<long long>(seconds / 60 % 60),
                      static_cast<long long>(seconds % 60));
        out += buffer;
    }
    return out;
}

std::optional<double> ParseNumber(std::string_view text)
{
    text = TrimBlanks(text);
    // One leading '+' is dropped because from_chars does not accept it.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    if (text.empty()) {
        return std::nullopt;
    }
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    // The whole text must be one finite number, in fixed or exponent form: "1e5" gives 100000,
    // while "12abc", "inf" and "nan" give nothing.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

// Reads up to `limit` digits; false when there are none.
bool ReadNumber(std::string_view& text, int& out, size_t limit)
{
    size_t n = 0;
    out = 0;
    // Digits past the limit stay in text: "20201" read with limit 4 leaves "1".
    while (n < text.size() && n < limit && text[n] >= '0' && text[n] <= '9') {
        out = out * 10 + (text[n] - '0');
        ++n;
    }
    text.remove_prefix(n);
    return n > 0;
}

// "yyyy-mm-dd", "yyyy/m/d", either followed by " h:mm[:ss]", or the time alone.
std::optional<double> ParseDate(std::string_view text)
{
    text = TrimBlanks(text);
    double result = 0;
    int a = 0;
    int b = 0;
    int c = 0;
    std::string_view rest = text;
    // The first number, up to four digits, is a year when '-' or '/' follows it, and the hour
    // otherwise.
    if (!ReadNumber(rest, a, 4)) {
        return std::nullopt;
    }
    if (!rest.empty() && (rest.front() == '-' || rest.front() == '/')) {
        const char separator = rest.front();
        rest.remove_prefix(1);
        // Both separators must be the same character, so "2020-3/15" fails.
        if (!ReadNumber(rest, b, 2) || rest.empty() || rest.front() != separator) {
            return std::nullopt;
        }
        rest.remove_prefix(1);
        if (!ReadNumber(rest, c, 2) || b < 1 || b > 12 || c < 1 || c > 31) {
            return std::nullopt;
        }
        result = static_cast<double>(DaysFromCivil(a, static_cast<unsigned>(b), static_cast<unsigned>(c)) -
                                     kAutomationEpoch);
        rest = TrimBlanks(rest);
        if (rest.empty()) {
            return result;
        }
        if (!ReadNumber(rest, a, 2)) {
            return std::nullopt;
        }
    }
    // a holds the hour here.
    if (rest.empty() || rest.front() != ':') {
        return std::nullopt;
    }
    rest.remove_prefix(1);
    int seconds = 0;
    if (!ReadNumber(rest, b, 2)) {
        return std::nullopt;
    }
    if (!rest.empty() && rest.front() == ':') {
        rest.remove_prefix(1);
        if (!ReadNumber(rest, seconds, 2)) {
            return std::nullopt;
        }
    }
    // Seconds may be left out. Any leftover text, an hour above 23, or minutes or seconds above 59
    // reject the input. "8:30" gives 30600 / 86400 = 0.3541666...
    if (!rest.empty() || a > 23 || b > 59 || seconds > 59) {
        return std::nullopt;
    }
    const double time = (a * 3600.0 + b * 60.0 + seconds) / kSecondsPerDay;
    // Before 1899-12-30 the time is subtracted, matching the sign-and-magnitude form that DateText
    // prints.
    return result < 0 ? result - time : result + time;
}

template <typename Int>
Int TruncateClamped(double value)
{
    const double t = std::trunc(value);
    // Comparing with the limits as doubles keeps the cast in range: 3e9 gives 2147483647 for
    // Int32, and -2.9 gives -2.
    if (t <= static_cast<double>(std::numeric_limits<Int>::min())) {
        return std::numeric_limits<Int>::min();
    }
    if (t >= static_cast<double>(std::numeric_limits<Int>::max())) {
        return std::numeric_limits<Int>::max();
    }
    return static_cast<Int>(t);
}

}  // namespace

std::string NumberText(double value)
{
    char buffer[40];
    // Prints 15 significant digits, with exponent form for very large or small values: 0.1 + 0.2
    // prints 0.3.
    std::snprintf(buffer, sizeof buffer, "%.15G", value);
    return buffer;
}

double DateTimePart(double automationDate, int part)
{
    const double whole = std::trunc(automationDate);
    if (part == 1) {
        return whole;
    }
    if (part == 2) {
        // Adds the magnitude of the fraction to 36526, the automation date of 2000-01-01: 43905.75
        // gives 36526.75.
        const double y2000 = static_cast<double>(DaysFromCivil(2000, 1, 1) - kAutomationEpoch);
        return y2000 + std::fabs(automationDate - whole);
    }
    return automationDate;
}

const std::string& Value::Text() const
{
    static const std::string kNone;
    const auto* text = std::get_if<std::string>(&data_);
    return text ? *text : kNone;
}

const Bytes& Value::ByteArray() const
{
    static const Bytes kNone;
    const auto* bytes = std::get_if<Bytes>(&data_);
    return bytes ? *bytes : kNone;
}

bool Value::IsNumber() const
{
    switch (GetType()) {
        case Type::Int32:
        case Type::Int64:
        case Type::Double:
        case Type::Float:
            return true;
        default:
            return false;
    }
}

std::optional<std::string> Value::ToText() const
{
    switch (GetType()) {
        case Type::Empty:
        case Type::Null:
            return std::string();
        case Type::Int32:
            return std::to_string(std::get<std::int32_t>(data_));
        case Type::Int64:
            return std::to_string(std::get<std::int64_t>(data_));
        case Type::Double:
            return NumberText(std::get<double>(data_));
        case Type::Float: {
            char buffer[32];
            // Seven significant digits suit a float's precision: 0.1f prints 0.1, not
            // 0.100000001490116.
            std::snprintf(buffer, sizeof buffer, "%.7G", static_cast<double>(std::get<float>(data_)));
            return std::string(buffer);
        }
        case Type::Bool:
            return std::string(std::get<bool>(data_) ? "-1" : "0");
        case Type::Date:
            return DateText(std::get<DateValue>(data_).days);
        case Type::Text:
            return std::get<std::string>(data_);
        case Type::Bytes: {
            const Bytes& b = std::get<Bytes>(data_);
            // The bytes are read as UTF-16 code units in memory order and turned into GBK; the
            // halving drops an odd last byte.
            const QString text =
                QString::fromUtf16(reinterpret_cast<const char16_t*>(b.data()), static_cast<qsizetype>(b.size() / 2));
            return QStringToGbk(text);
        }
    }
    return std::nullopt;
}

std::optional<double> Value::ToDouble() const
{
    switch (GetType()) {
        case Type::Empty:
        case Type::Null:
            return 0.0;
        case Type::Int32:
            return static_cast<double>(std::get<std::int32_t>(data_));
        case Type::Int64:
            return static_cast<double>(std::get<std::int64_t>(data_));
        case Type::Double:
            return std::get<double>(data_);
        case Type::Float:
            return static_cast<double>(std::get<float>(data_));
        case Type::Bool:
            return std::get<bool>(data_) ? -1.0 : 0.0;
        case Type::Date:
            return std::get<DateValue>(data_).days;
        case Type::Text:
            // Text is parsed with ParseNumber only, so a date text such as "2020/3/15" gives
            // nothing here; ToDate reads it instead.
            return ParseNumber(std::get<std::string>(data_));
        case Type::Bytes:
            return std::nullopt;
    }
    return std::nullopt;
}

template <typename Int>
std::optional<Int> Value::ToInteger() const
{
    if (const Int* exact = std::get_if<Int>(&data_)) {
        return *exact;
    }
    const auto d = ToDouble();
    if (!d) {
        return std::nullopt;
    }
    return TruncateClamped<Int>(*d);
}

std::optional<std::int32_t> Value::ToInt32() const
{
    return ToInteger<std::int32_t>();
}

std::optional<std::int64_t> Value::ToInt64() const
{
    return ToInteger<std::int64_t>();
}

std::optional<bool> Value::ToBool() const
{
    if (GetType() == Type::Text) {
        // Trimmed "true" or "false", in any case, decides directly. Other text must parse as a
        // number, with nonzero meaning true: "-1" gives true and "abc" gives nothing.
        const std::string_view text = TrimBlanks(std::get<std::string>(data_));
        const QString lower = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())).toLower();
        if (lower == QLatin1String("true")) {
            return true;
        }
        if (lower == QLatin1String("false")) {
            return false;
        }
    }
    const auto d = ToDouble();
    if (!d) {
        return std::nullopt;
    }
    return *d != 0.0;
}

std::optional<double> Value::ToDate() const
{
    if (GetType() == Type::Text) {
        const std::string& text = std::get<std::string>(data_);
        if (auto date = ParseDate(text)) {
            return date;
        }
        return ParseNumber(text);
    }
    if (GetType() == Type::Bool) {
        return std::nullopt;
    }
    return ToDouble();
}

std::optional<Bytes> Value::ToBytes() const
{
    switch (GetType()) {
        case Type::Empty:
        case Type::Null:
            return Bytes();
        case Type::Text: {
            // GBK text is turned into UTF-8 and then into a QString, whose UTF-16 units are copied
            // byte by byte in memory order. Types other than text, bytes, Empty and Null give
            // nothing.
            const QString text = QString::fromStdString(Utf8Of(std::get<std::string>(data_)));
            const auto* units = reinterpret_cast<const unsigned char*>(text.utf16());
            return Bytes(units, units + text.size() * 2);
        }
        case Type::Bytes:
            return std::get<Bytes>(data_);
        default:
            return std::nullopt;
    }
}

}  // namespace platform::ado
