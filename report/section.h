#pragma once
// Sections of a report: bands of controls. The detail grid's column-title row and
// content row are sections too (types 5 and 6), so that the per-row formatting event
// can name them.

#include "report/control.h"

#include <string>

namespace report {

enum SectionType : int {
    kReportHeader = 1,
    kPageHeader = 2,
    kPageFooter = 3,
    kReportFooter = 4,
    kColumnTitle = 5,
    kColumnContent = 6,
};

class Section {
public:
    virtual ~Section() = default;
    virtual bool IsNull() const = 0;
    virtual int SectionType() const = 0;
    virtual std::string Name() const = 0;
    // Centimetres.
    virtual double Height() const = 0;
    virtual bool Visible() const = 0;
    virtual void SetVisible(bool visible) = 0;
    virtual report::Controls& Controls() = 0;
};

}  // namespace report
