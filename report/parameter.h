#pragma once
// Report parameters: named texts that parameter boxes (ControlType kMemoBox) show.

#include <string>

namespace report {

class Parameter {
public:
    virtual ~Parameter() = default;
    virtual bool IsNull() const = 0;
    virtual std::string Name() const = 0;
    virtual std::string AsString() const = 0;
    virtual void SetAsString(const std::string& value) = 0;
};

}  // namespace report
