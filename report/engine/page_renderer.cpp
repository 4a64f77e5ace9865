/*
 * Turns a report's sections into drawing on any QPainter. Render checks its cache of looks against
 * the painter's device, turns the page for landscape, draws the background if asked, then walks
 * the visible sections top to bottom. Each section starts where the previous visible one ended. A
 * PagePainter made for each render converts centimetres to device dots and draws each visible
 * control. Fonts and laid-out texts are kept in the renderer's looks map, keyed by control address
 * and reused while the control's font and text stay the same. The map is kept across renders on
 * one device.
 */
#include "report/engine/page_renderer.h"

#include "platform/dialog_font.h"
#include "platform/gbk.h"
#include "platform/picture_codec.h"
#include "report/engine/barcode_painter.h"
#include "report/engine/qt_looks.h"

#include <QImage>
#include <QPageSize>
#include <QPaintDevice>

namespace report::engine {

namespace {

// At 1200 dots per inch a centimetre is 1200 / 2.54 ≈ 472.4 dots.
constexpr double kCentimetresPerInch = 2.54;

using Looks = std::unordered_map<const ControlImpl*, PageRenderer::Look>;

// Lives for one Render call and holds references to the report, the painter and the renderer's
// look cache, none of which it owns.
class PagePainter {
public:
    PagePainter(ReportImpl& report, QPainter& painter, Looks& looks)
        : report_(report),
          painter_(painter),
          looks_(looks),
          dotsPerCmX_(painter.device()->logicalDpiX() / kCentimetresPerInch),
          dotsPerCmY_(painter.device()->logicalDpiY() / kCentimetresPerInch)
    {
    }

    QRectF Rect(double left, double top, double width, double height) const
    {
        // Example at 300 dpi (118.11 dots per cm): left 1, top 2 gives a corner at about (118.1,
        // 236.2) dots.
        return QRectF(left * dotsPerCmX_, top * dotsPerCmY_, width * dotsPerCmX_, height * dotsPerCmY_);
    }

    // Uses the horizontal scale for any direction; it serves line widths, where one scale is
    // enough.
    double Length(double cm) const { return cm * dotsPerCmX_; }

    void Background(const ReportContent& content)
    {
        const QImage picture = platform::DecodePicture(content.backImage);
        // A missing or undecodable picture leaves the page without background; otherwise it is
        // stretched over the design's width and length from the margins.
        if (picture.isNull()) {
            return;
        }
        const PrinterImpl& printer = content.printer;
        painter_.drawImage(Rect(printer.leftMargin, printer.topMargin, content.design.width, content.design.length),
                           picture);
    }

    void Control(const ControlImpl& control, double sectionTop)
    {
        const PrinterImpl& printer = report_.Content().printer;
        // The page position adds the margin, the section's running top and the control's own
        // offset; size is never scaled.
        const QRectF box = Rect(printer.leftMargin + control.left, printer.topMargin + sectionTop + control.top,
                                control.width, control.height);
        // save and restore bracket everything, so this control's rotation, pen and brush do not
        // reach the next one.
        painter_.save();
        // Rotated content is laid out in a box turned about the control's centre.
        QRectF inner = box;
        // Example: rotation 90 on a box 4 cm wide and 1 cm high lays out a 1 × 4 box centred at
        // the origin, which after the quarter turn fills the original box. A rotation of 360 or 0
        // draws unturned, and -90 stays non-zero under %.
        if (control.rotation % 360 != 0) {
            painter_.translate(box.center());
            painter_.rotate(-control.rotation);
            const bool sideways = control.rotation % 180 != 0;
            const QSizeF size = sideways ? QSizeF(box.height(), box.width()) : box.size();
            inner = QRectF(-size.width() / 2, -size.height() / 2, size.width(), size.height());
        }
        if (!control.transparent) {
            // The fill uses the inner box, so under rotation it still covers the control's own
            // area.
            painter_.fillRect(inner, ColourOf(control.backColor));
        }
        switch (control.type) {
            case kStaticBox:
                Text(control, inner, control.text);
                break;
            case kMemoBox: {
                Parameter& parameter = report_.ParameterByName(control.name);
                // A memo box shows the report parameter with the control's name; with no such
                // parameter the inert one reports IsNull and the designed text is shown.
                Text(control, inner, parameter.IsNull() ? control.text : parameter.AsString());
                break;
            }
            case kFieldBox:
                Text(control, inner, report_.FieldByName(control.dataField).AsString());
                break;
            case kShapeBox:
                Shape(control, inner);
                break;
            case kPictureBox:
                Picture(control, inner);
                break;
            case kBarcode: {
                // A barcode takes only the converted text and font from its look; the laid-out
                // text box is not used.
                const PageRenderer::Look& look = LookOf(control, control.text);
                DrawBarcode(painter_, inner, QString::fromStdString(control.barcodeType), look.text, control.showText,
                            look.font);
                break;
            }
            default:
                // Unknown types get only their fill and borders.
                break;
        }
        // Borders come after the contents, so they lie on top.
        Borders(control, inner);
        painter_.restore();
    }

private:
    // The control's look with its text set to gbk: the fonts are made when the control
    // is first drawn or its font changed, the text converted and laid out anew only when
    // it or the font changed.
    PageRenderer::Look& LookOf(const ControlImpl& control, const std::string& gbk)
    {
        // try_emplace builds an empty look only when the control has none yet; added marks that
        // first use, which forces both blocks below.
        auto [entry, added] = looks_.try_emplace(&control);
        PageRenderer::Look& look = entry->second;
        if (added || !(look.spec == control.font)) {
            // The dialog font at 9 points is the base, so a font without size or with a family
            // that is not installed still gets a size and a family.
            QFont base = platform::DialogFont();
            base.setPointSizeF(9);
            look.spec = control.font;
            // The QFont is made for the painter's device, which is why Render drops all looks when
            // the device changes.
            look.font = QFont(QtFont(control.font, base), painter_.device());
            // A kept layout depends on the font, so a new font discards it.
            look.box.reset();
        }
        // Comparing the raw GBK text avoids converting it again on every page when a value
        // repeats.
        if (added || look.gbk != gbk) {
            look.gbk = gbk;
            look.text = platform::GbkToQString(gbk);
            look.box.reset();
        }
        return look;
    }

    void Text(const ControlImpl& control, const QRectF& box, const std::string& gbk)
    {
        // Any alignment other than centre or right draws left-aligned.
        int flags = control.textAlign == kAlignCenter  ? Qt::AlignHCenter
                    : control.textAlign == kAlignRight ? Qt::AlignRight
                                                       : Qt::AlignLeft;
        // Wrapped text starts at the top of the box; unwrapped text is centred vertically.
        flags |= control.wordWrap ? (Qt::AlignTop | Qt::TextWordWrap) : Qt::AlignVCenter;
        PageRenderer::Look& look = LookOf(control, gbk);
        // The kept layout is reused when its Holds accepts this box and these flags; otherwise the
        // text is laid out anew.
        if (!look.box || !look.box->Holds(box, flags)) {
            look.box = std::make_unique<TextBox>(look.text, look.font, box, flags);
        }
        painter_.setPen(ColourOf(control.foreColor));
        look.box->Draw(painter_);
    }

    QPen LinePen(const ControlImpl& control) const
    {
        QPen pen(ColourOf(control.foreColor));
        // Never thinner than one device dot: width 0 gives 1 dot, 0.05 cm at 1200 dpi about 23.6.
        pen.setWidthF(std::max(1.0, Length(control.lineWidth)));
        return pen;
    }

    void Shape(const ControlImpl& control, const QRectF& box)
    {
        painter_.setPen(LinePen(control));
        // Without a brush the rectangle is an outline and does not cover the fill drawn before it.
        painter_.setBrush(Qt::NoBrush);
        // Horizontal and vertical lines run through the box's centre; any other shape value draws
        // the box's outline.
        switch (control.shapeType) {
            case kShapeHorizontalLine:
                painter_.drawLine(QPointF(box.left(), box.center().y()), QPointF(box.right(), box.center().y()));
                break;
            case kShapeVerticalLine:
                painter_.drawLine(QPointF(box.center().x(), box.top()), QPointF(box.center().x(), box.bottom()));
                break;
            default:
                painter_.drawRect(box);
                break;
        }
    }

    void Picture(const ControlImpl& control, const QRectF& box)
    {
        // The image at the control's current index is stretched over the box; one that cannot be
        // decoded draws nothing.
        const QImage picture = platform::DecodePicture(control.Image(control.imageIndex));
        if (!picture.isNull()) {
            painter_.drawImage(box, picture);
        }
    }

    void Borders(const ControlImpl& control, const QRectF& box)
    {
        // Bit 1 draws left, 2 top, 4 right, 8 bottom, and higher bits are ignored; 5 draws the
        // left and right sides only.
        if ((control.borderStyles & 0xF) == 0) {
            return;
        }
        painter_.setPen(LinePen(control));
        if (control.borderStyles & 1) {
            painter_.drawLine(box.topLeft(), box.bottomLeft());
        }
        if (control.borderStyles & 2) {
            painter_.drawLine(box.topLeft(), box.topRight());
        }
        if (control.borderStyles & 4) {
            painter_.drawLine(box.topRight(), box.bottomRight());
        }
        if (control.borderStyles & 8) {
            painter_.drawLine(box.bottomLeft(), box.bottomRight());
        }
    }

    ReportImpl& report_;
    QPainter& painter_;
    Looks& looks_;
    double dotsPerCmX_;
    double dotsPerCmY_;
};

}  // namespace

QPageLayout PageLayoutOf(const PrinterSettings& printer)
{
    // Centimetres × 10 gives millimetres; ExactMatch keeps a custom size from being replaced by a
    // near standard one.
    const QPageSize size(QSizeF(printer.PaperWidth() * 10, printer.PaperLength() * 10), QPageSize::Millimeter,
                         QString(), QPageSize::ExactMatch);
    QPageLayout layout(size, printer.PaperOrientation() == kLandscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    layout.setMode(QPageLayout::FullPageMode);
    return layout;
}

void RenderPage(ReportImpl& report, QPainter& painter, const PageOptions& options)
{
    // A fresh renderer keeps no looks between calls, so each page pays for its fonts and layouts
    // again.
    PageRenderer().Render(report, painter, options);
}

void PageRenderer::Render(ReportImpl& report, QPainter& painter, const PageOptions& options)
{
    // A kept look is checked against its control's font and text at each use; its font
    // for the device holds only on that device.
    if (device_ != painter.device()) {
        looks_.clear();
        device_ = painter.device();
    }
    PagePainter page(report, painter, looks_);
    ReportContent& content = report.Content();
    painter.save();
    // Shapes and lines are drawn without antialiasing, text with it.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    // The turned page of kLandscape takes the whole design turned a quarter to the
    // left: the design's top edge runs up the page's left edge, so every control keeps
    // its place on the form fed in turned.
    if (content.printer.orientation == kLandscape) {
        // The design's width, measured down the turned page.
        painter.translate(0, page.Rect(0, 0, 0, content.printer.paperWidth).height());
        painter.rotate(-90);
    }
    if (options.background) {
        page.Background(content);
    }
    // Sections follow each other down the page in file order.
    double sectionTop = 0;
    for (const auto& section : content.sections) {
        // An invisible section is skipped before its height is added, so the sections after it
        // move up.
        if (!section->visible) {
            continue;
        }
        for (const auto& control : section->controls.items) {
            if (control->visible) {
                page.Control(*control, sectionTop);
            }
        }
        sectionTop += section->height;
    }
    // Undoes the turn and render hints, so the painter is left as it was given.
    painter.restore();
}

}  // namespace report::engine
