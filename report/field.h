#pragma once
// Fields of the detail grid's record set, read and written on the current record.
//
// A lookup of a missing field gives an inert field: IsNull() is true, reads give 0
// or "", writes do nothing.

#include <string>

namespace report {

class Field {
public:
    virtual ~Field() = default;
    virtual bool IsNull() const = 0;
    virtual std::string Name() const = 0;
    // The current record's value; a text that is not a number reads as 0.
    virtual int AsInteger() const = 0;
    virtual void SetAsInteger(int value) = 0;
    // GBK text.
    virtual std::string AsString() const = 0;
    virtual void SetAsString(const std::string& value) = 0;
};

class Fields {
public:
    virtual ~Fields() = default;
    virtual int Count() const = 0;
    // 1-based; names are compared with ASCII letter case ignored ("hid" finds "hID").
    virtual Field& Item(int index) = 0;
    virtual Field& Item(const std::string& name) = 0;
};

}  // namespace report
