#pragma once
// Controls placed in sections and grid cells: texts, parameter boxes, barcodes,
// pictures, lines and rectangles.
//
// Lengths are in centimetres (see report/FORMAT.md), colours 0x00BBGGRR, texts GBK.
// A lookup of a missing control gives an inert control: IsNull() is true, reads give
// 0, false or "", writes do nothing; AsPictureBox and AsBarcode of a control of
// another type give inert views as well.

#include <cstdint>
#include <string>
#include <vector>

namespace report {

enum ControlType : int {
    kStaticBox = 1,   // fixed text
    kShapeBox = 2,    // line or rectangle
    kPictureBox = 4,  // one picture of an image list
    kFieldBox = 5,    // the current record's value of a record-set field
    kMemoBox = 8,     // the value of the report parameter of the same name
    kBarcode = 12,
};

enum TextAlign : int { kAlignLeft = 0, kAlignCenter = 1, kAlignRight = 2 };

enum ShapeType : int { kShapeRectangle = 0, kShapeHorizontalLine = 1, kShapeVerticalLine = 2 };

struct Font {
    std::string name;  // GBK family name
    double size = 9;   // points
    bool bold = false;
    bool italic = false;
    bool operator==(const Font&) const = default;
};

class PictureBox {
public:
    virtual ~PictureBox() = default;
    virtual bool IsNull() const = 0;
    // 1-based index into the image list; 0 shows nothing.
    virtual int16_t ImageIndex() const = 0;
    virtual void SetImageIndex(int16_t index) = 0;
    virtual int ImageCount() const = 0;
    // Encoded picture (PNG, JPEG or BMP bytes) of image index (1-based), or "".
    virtual std::string Image(int index) const = 0;
};

class Barcode {
public:
    virtual ~Barcode() = default;
    virtual bool IsNull() const = 0;
    virtual std::string Text() const = 0;
    virtual void SetText(const std::string& text) = 0;
    // Symbology: "Code128" or "QRCode".
    virtual std::string BarcodeType() const = 0;
    virtual bool ShowText() const = 0;
};

class Control {
public:
    virtual ~Control() = default;
    virtual bool IsNull() const = 0;
    virtual int ControlType() const = 0;
    virtual std::string Name() const = 0;

    virtual double Left() const = 0;
    virtual double Top() const = 0;
    virtual double Width() const = 0;
    virtual double Height() const = 0;
    virtual bool Visible() const = 0;
    virtual void SetVisible(bool visible) = 0;
    // Border bits: 1 left, 2 top, 4 right, 8 bottom.
    virtual int BorderStyles() const = 0;

    // Text of a static box, a parameter box's design text; field name of a field box.
    virtual std::string Text() const = 0;
    virtual void SetText(const std::string& text) = 0;
    virtual std::string DataField() const = 0;
    virtual report::Font Font() const = 0;
    virtual int TextAlign() const = 0;
    virtual bool WordWrap() const = 0;
    virtual uint32_t ForeColor() const = 0;
    virtual uint32_t BackColor() const = 0;
    virtual bool Transparent() const = 0;
    // Degrees counter-clockwise: 0, 90, 180 or 270.
    virtual int Rotation() const = 0;
    virtual int ShapeType() const = 0;
    virtual double LineWidth() const = 0;

    virtual PictureBox& AsPictureBox() = 0;
    virtual Barcode& AsBarcode() = 0;
};

// The controls of a section or a grid cell, in file order.
class Controls {
public:
    virtual ~Controls() = default;
    virtual int Count() const = 0;
    // 1-based; names compare byte for byte.
    virtual Control& Item(int index) = 0;
    virtual Control& Item(const std::string& name) = 0;
    // Removes the first control of that name; nothing happens when there is none.
    virtual void Remove(const std::string& name) = 0;
};

}  // namespace report
