#pragma once
// Drawing barcodes with zint: crisp bars or modules scaled into a box.

#include <QPainter>
#include <QRectF>
#include <QString>

namespace report::engine {

// Draws text (UTF-8 capable) as a "Code128" or "QRCode" symbol filling box, a QR
// symbol kept square and centred. With showText a Code 128 symbol gets its text
// under the bars in font. False, drawing nothing, when the text cannot be encoded
// (empty, or characters the symbology lacks).
bool DrawBarcode(QPainter& painter, const QRectF& box, const QString& symbology, const QString& text, bool showText,
                 const QFont& font);

}  // namespace report::engine
