/*
 * Encodes text with zint into a vector symbol and paints its rectangles with Qt, scaled into the
 * box. The deleter frees the zint symbol on every return.
 */
#include "report/engine/barcode_painter.h"

#include <QFontMetricsF>

#include <zint.h>
#include <memory>

namespace report::engine {

namespace {

struct SymbolDeleter {
    void operator()(zint_symbol* symbol) const { ZBarcode_Delete(symbol); }
};

}  // namespace

bool DrawBarcode(QPainter& painter, const QRectF& box, const QString& symbology, const QString& text, bool showText,
                 const QFont& font)
{
    // Any symbology other than QRCode, in any letter case, is drawn as Code 128.
    const bool qr = symbology.compare(QStringLiteral("QRCode"), Qt::CaseInsensitive) == 0;
    const QByteArray data = text.toUtf8();
    if (data.isEmpty() || box.width() <= 0 || box.height() <= 0) {
        return false;
    }
    std::unique_ptr<zint_symbol, SymbolDeleter> symbol(ZBarcode_Create());
    if (!symbol) {
        return false;
    }
    symbol->symbology = qr ? BARCODE_QRCODE : BARCODE_CODE128;
    symbol->input_mode = UNICODE_MODE;
    symbol->show_hrt = 0;  // the text line is drawn below with the control's font
    // Encoding warnings below ZINT_ERROR are accepted. A symbol of zero width or height is
    // rejected because the scales below divide by it.
    if (ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char*>(data.constData()), data.size()) >=
            ZINT_ERROR ||
        ZBarcode_Buffer_Vector(symbol.get(), 0) >= ZINT_ERROR || !symbol->vector || symbol->vector->width <= 0 ||
        symbol->vector->height <= 0) {
        return false;
    }
    const zint_vector& vector = *symbol->vector;

    QRectF bars = box;
    QRectF textBox;
    if (showText && !qr) {
        const double textHeight = QFontMetricsF(font, painter.device()).height();
        // The text line is only added when it takes less than half the box. For a box 2.0 high
        // with text 0.5 high, the bars get 1.5. Otherwise the bars fill the whole box and no text
        // is drawn.
        if (textHeight < box.height() / 2) {
            bars.setHeight(box.height() - textHeight);
            textBox = QRectF(box.left(), bars.bottom(), box.width(), textHeight);
        }
    }
    double scaleX = bars.width() / vector.width;
    double scaleY = bars.height() / vector.height;
    // A QR symbol is square, so one scale comes from the shorter side. A 4×2 area gives a 2×2
    // square, moved 1 to the right to sit at the centre.
    if (qr) {
        const double side = std::min(bars.width(), bars.height());
        scaleX = scaleY = side / vector.width;
        bars = QRectF(bars.center().x() - side / 2, bars.center().y() - side / 2, side, side);
    }

    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    // The rectangles form a linked list in symbol units, placed from the top-left corner of bars.
    for (const zint_vector_rect* rect = vector.rectangles; rect; rect = rect->next) {
        painter.drawRect(QRectF(bars.left() + rect->x * scaleX, bars.top() + rect->y * scaleY, rect->width * scaleX,
                                rect->height * scaleY));
    }
    if (!textBox.isEmpty()) {
        painter.setPen(Qt::black);
        painter.setFont(font);
        painter.drawText(textBox, Qt::AlignHCenter | Qt::AlignTop, text);
    }
    painter.restore();
    return true;
}

}  // namespace report::engine
