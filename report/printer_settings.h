/*
 * Declares the printer and paper settings that a report exposes through Report::Printer(), each as
 * a getter and setter pair. According to Report, printing uses this paper and turns it for
 * kLandscape.
 */
#pragma once
// A report's printer and paper settings. Lengths in centimetres.

#include <cstdint>
#include <string>

namespace report {

inline constexpr int16_t kCustomPaperSize = 256;
// Values that PaperOrientation() returns and SetPaperOrientation() takes, as plain ints.
enum PaperOrientation : int { kPortrait = 1, kLandscape = 2 };

class PrinterSettings {
public:
    virtual ~PrinterSettings() = default;
    virtual std::string PrinterName() const = 0;
    virtual void SetPrinterName(const std::string& name) = 0;
    virtual int16_t PaperSize() const = 0;
    virtual void SetPaperSize(int16_t size) = 0;
    virtual double PaperWidth() const = 0;
    virtual void SetPaperWidth(double width) = 0;
    virtual double PaperLength() const = 0;
    virtual void SetPaperLength(double length) = 0;
    // An int rather than the enum, so the type itself does not limit values to kPortrait or
    // kLandscape.
    virtual int PaperOrientation() const = 0;
    virtual void SetPaperOrientation(int orientation) = 0;
    virtual double LeftMargin() const = 0;
    virtual void SetLeftMargin(double margin) = 0;
    virtual double TopMargin() const = 0;
    virtual void SetTopMargin(double margin) = 0;
    virtual double RightMargin() const = 0;
    virtual void SetRightMargin(double margin) = 0;
    virtual double BottomMargin() const = 0;
    virtual void SetBottomMargin(double margin) = 0;
};

}  // namespace report
