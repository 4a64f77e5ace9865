#pragma once
// A text laid out in a box as QPainter::drawText(box, flags, text) lays it out: tabs
// and carriage returns as blanks, line feeds as line breaks, lines broken at the box's
// width when wrapping, each line placed on a whole pixel below the one before, the
// lines aligned in the box, and the text clipped to the box where it overflows. Laid
// out once, it is drawn again and again without being shaped anew, so a text that
// every page of a job repeats costs its layout only once.

#include <QFont>
#include <QRectF>
#include <QString>
#include <QTextLayout>

#include <vector>

class QPainter;

namespace report::engine {

class TextBox {
public:
    // flags: one of Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight, with one of
    // Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom, and optionally Qt::TextWordWrap.
    // font is the font for the painter's device.
    TextBox(const QString& text, const QFont& font, const QRectF& box, int flags);

    // Whether the box holds this layout.
    bool Holds(const QRectF& box, int flags) const { return box == box_ && flags == flags_; }
    void Draw(QPainter& painter) const;

private:
    QTextLayout layout_;
    QRectF box_;
    int flags_;
    double top_ = 0;                 // of the first line, from the box's top
    std::vector<double> lineLefts_;  // of each line, from the box's left
    bool clipped_ = false;
};

}  // namespace report::engine
