#pragma once
// The engine's variant: one cell value or one bound parameter, with the conversions
// that the record-set getters rely on. Texts are GBK byte strings; date-times are
// automation dates (days since 1899-12-30, time of day as the fraction).

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace platform::ado {

using Bytes = std::vector<unsigned char>;

struct NullValue {
    bool operator==(const NullValue&) const = default;
};

struct DateValue {
    double days = 0;
    bool operator==(const DateValue&) const = default;
};

class Value {
public:
    enum class Type { Empty, Null, Int32, Int64, Double, Float, Bool, Date, Text, Bytes };

    Value() = default;
    static Value Null() { return Value(NullValue{}); }
    static Value Date(double days) { return Value(DateValue{days}); }
    Value(std::int32_t v) : data_(v) {}
    Value(long v) : data_(static_cast<std::int64_t>(v)) {}
    Value(long long v) : data_(static_cast<std::int64_t>(v)) {}
    Value(double v) : data_(v) {}
    Value(float v) : data_(v) {}
    Value(bool v) : data_(v) {}
    Value(std::string gbk) : data_(std::move(gbk)) {}
    Value(const char* gbk) : data_(std::string(gbk)) {}
    Value(Bytes bytes) : data_(std::move(bytes)) {}

    Type GetType() const { return static_cast<Type>(data_.index()); }
    bool IsEmpty() const { return GetType() == Type::Empty; }
    bool IsNull() const { return GetType() == Type::Null; }
    bool IsNumber() const;

    // Each conversion gives nothing when the value has no form of that type
    // ("abc" as a number, a number as bytes). NULL and Empty read as "" and 0.
    // Numbers read as text the way Windows prints them ("%.15G": 1E+20, 1E-07).
    std::optional<std::string> ToText() const;
    std::optional<double> ToDouble() const;
    // Truncated toward zero; out-of-range values clamp to the type's limits.
    std::optional<std::int32_t> ToInt32() const;
    std::optional<std::int64_t> ToInt64() const;
    std::optional<bool> ToBool() const;
    std::optional<double> ToDate() const;
    // A text gives its UTF-16LE code units; bytes stay bytes; NULL and Empty give none.
    std::optional<Bytes> ToBytes() const;

    // The text or byte array held; empty for a value of another type.
    const std::string& Text() const;
    const Bytes& ByteArray() const;

    bool operator==(const Value&) const = default;

private:
    template <typename Int>
    std::optional<Int> ToInteger() const;

    explicit Value(NullValue v) : data_(v) {}
    explicit Value(DateValue v) : data_(v) {}

    std::variant<std::monostate, NullValue, std::int32_t, std::int64_t, double, float, bool, DateValue, std::string,
                 Bytes>
        data_;
};

// Text form of a number as Windows prints a double ("%.15G").
std::string NumberText(double value);

// Date-time part selector: 0 the whole value, 1 the date at 00:00:00, 2 the time of
// day on 2000-01-01. Other selectors leave the value whole.
double DateTimePart(double automationDate, int part);

}  // namespace platform::ado
