/*
 * Lays out a text once, in the constructor, the way QPainter::drawText would for the given box and
 * flags. Prepared turns the text into layout form. The constructor breaks the lines, stacks them
 * on whole-pixel rows, stops at the first line that reaches the box's bottom, works out the
 * block's top offset and each line's left offset, and decides whether the block overflows the box.
 * Draw only replays the stored lines at those offsets, clipping to the box when the block
 * overflows it.
 */
#include "report/engine/text_box.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLine>

#include <algorithm>
#include <cmath>

namespace report::engine {

namespace {

// A line that never breaks: wider than any page.
constexpr double kUnbroken = 0x01000000;

// The text as drawText takes it: carriage returns and tabs become blanks, line feeds
// line breaks, and only the first of several length variants (after U+009C) counts.
QString Prepared(const QString& text)
{
    // indexOf gives -1 when U+009C is absent, and left(-1) returns the whole string.
    QString prepared = text.left(text.indexOf(QChar(0x9C)));
    for (QChar& c : prepared) {
        if (c == u'\r' || c == u'\t') {
            c = u' ';
        } else if (c == u'\n') {
            c = QChar::LineSeparator;
        }
    }
    return prepared;
}

}  // namespace

TextBox::TextBox(const QString& text, const QFont& font, const QRectF& box, int flags)
    : layout_(Prepared(text), font), box_(box), flags_(flags)
{
    if (layout_.text().isEmpty()) {
        return;  // draws nothing
    }
    layout_.setCacheEnabled(true);
    const double lineWidth = (flags & Qt::TextWordWrap) != 0 ? std::max(0.0, box.width()) : kUnbroken;
    const double leading = QFontMetricsF(font).leading();
    // Starts at -leading so that the first line lands at ceil(0) = 0. Each later line starts at
    // the next whole pixel after the previous bottom plus leading: with 13.4 of ascent plus
    // descent and a leading of 1, the second line starts at ceil(14.4) = 15.
    double height = -leading;
    double width = 0;
    layout_.beginLayout();
    for (QTextLine line = layout_.createLine(); line.isValid(); line = layout_.createLine()) {
        line.setLineWidth(lineWidth);
        height = std::ceil(height + leading);
        line.setPosition(QPointF(0, height));
        height += line.ascent() + line.descent();
        width = std::max(width, line.naturalTextWidth());
        // Lines below the box would be clipped away whole.
        if (height >= box.height()) {
            // The line that reaches the bottom is still kept, because it may be partly visible;
            // only the lines after it are dropped.
            break;
        }
    }
    layout_.endLayout();

    if ((flags & Qt::AlignBottom) != 0) {
        // Top alignment leaves top_ at 0. Bottom and centre alignment may make it negative when
        // the text is taller than the box, which the clip then trims.
        top_ = box.height() - height;
    } else if ((flags & Qt::AlignVCenter) != 0) {
        top_ = (box.height() - height) / 2;
    }
    double blockLeft = 0;
    if ((flags & Qt::AlignRight) != 0) {
        blockLeft = box.width() - width;
    } else if ((flags & Qt::AlignHCenter) != 0) {
        blockLeft = (box.width() - width) / 2;
    }
    // The clip is used only when the text block's bounding rectangle leaves the box, so text that
    // fits draws without saving the painter state.
    clipped_ = !box.contains(QRectF(box.x() + blockLeft, box.y() + top_, width, height));
    for (int i = 0; i < layout_.lineCount(); ++i) {
        // Each line is aligned by its own advance, not by the block width, so the lines of centred
        // or right-aligned text are placed individually.
        const double advance = layout_.lineAt(i).horizontalAdvance();
        double left = 0;
        if ((flags & Qt::AlignRight) != 0) {
            left = box.width() - advance;
        } else if ((flags & Qt::AlignHCenter) != 0) {
            left = (box.width() - advance) / 2;
        }
        lineLefts_.push_back(left);
    }
}

void TextBox::Draw(QPainter& painter) const
{
    // An empty text made no lines and so no offsets.
    if (lineLefts_.empty()) {
        return;
    }
    if (clipped_) {
        painter.save();
        painter.setClipRect(box_, Qt::IntersectClip);
    }
    for (int i = 0; i < layout_.lineCount(); ++i) {
        layout_.lineAt(i).draw(&painter, QPointF(box_.x() + lineLefts_[static_cast<size_t>(i)], box_.y() + top_));
    }
    if (clipped_) {
        painter.restore();
    }
}

}  // namespace report::engine
