/*
 * A scroll area that draws the report's list as a header row over content rows read from its
 * record set; the vertical scroll bar counts rows and the horizontal one counts pixels. The column
 * geometry and a snapshot of each control's design-time look are rebuilt whenever the report's
 * layout generation differs from the one shown. Each visible row is formatted on every paint: the
 * controls are reset to their design looks, the record set is moved to the row, the
 * section-formatted event is raised, and the resulting looks are captured and drawn. Any event
 * handler may replace the layout, so every raise is followed by a SameLayout check that abandons
 * the current pass. Left clicks select a row and column and raise the control-click and cell-click
 * callbacks.
 */
#include "report/engine/viewer_widget.h"

#include "platform/gbk.h"
#include "platform/picture_codec.h"
#include "report/engine/qt_looks.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace report::engine {
namespace {

Qt::Alignment QtAlign(int align)
{
    switch (align) {
        case kAlignCenter:
            return Qt::AlignHCenter | Qt::AlignVCenter;
        case kAlignRight:
            return Qt::AlignRight | Qt::AlignVCenter;
        default:
            return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

// The part of a one-line text that a cell of this width can show. No glyph is
// narrower than a pixel, so a left- or right-aligned text shows at most as many
// characters as the cell is wide, from the side its alignment keeps; a centred one
// is cut only when it is far longer than any cell, keeping its middle. Laying out a
// megabyte-long goods line on every paint would take most of a second.
QString VisiblePart(const QString& text, int width, Qt::Alignment align)
{
    constexpr qsizetype kCentredKeep = 4096;
    // A left-aligned text in a cell 100 pixels wide keeps its first 102 characters, a
    // right-aligned one its last 102, and a centred one the middle 4096, however narrow the cell.
    const qsizetype keep = align & Qt::AlignHCenter ? kCentredKeep : std::max(width, 0) + 2;
    if (text.size() <= keep) {
        return text;
    }
    qsizetype from = 0;
    if (align & Qt::AlignRight) {
        from = text.size() - keep;
    } else if (align & Qt::AlignHCenter) {
        from = (text.size() - keep) / 2;
    }
    // Never start or end inside a surrogate pair.
    if (from > 0 && text.at(from).isLowSurrogate()) {
        ++from;
    }
    qsizetype count = std::min(keep, text.size() - from);
    if (from + count < text.size() && text.at(from + count - 1).isHighSurrogate()) {
        --count;
    }
    return text.mid(from, count);
}

// Restores the report's display mode when a formatting pass ends.
class DisplayModeScope {
public:
    // Switches the report to viewer display mode for the object's lifetime, so handlers raised
    // during a pass see that mode and the earlier mode returns even on an early return.
    explicit DisplayModeScope(ReportImpl& report) : report_(report), previous_(report.DisplayMode())
    {
        report_.SetDisplayMode(kShownInViewer);
    }
    ~DisplayModeScope() { report_.SetDisplayMode(previous_); }
    DisplayModeScope(const DisplayModeScope&) = delete;
    DisplayModeScope& operator=(const DisplayModeScope&) = delete;

private:
    ReportImpl& report_;
    int previous_;
};

}  // namespace

ViewerWidget::ViewerWidget(QWidget* parent) : QAbstractScrollArea(parent)
{
    // Applies the default style held in borderStyle_ to the frame.
    SetBorderStyle(borderStyle_);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setAutoFillBackground(true);
    // Vertical scroll values are row numbers, so one step is one row.
    verticalScrollBar()->setSingleStep(1);
}

GridImpl* ViewerWidget::Grid() const
{
    return report_ == nullptr ? nullptr : report_->Grid();
}

bool ViewerWidget::SameLayout() const
{
    return report_ != nullptr && report_->LayoutGeneration() == shownGeneration_;
}

void ViewerWidget::FollowLayout()
{
    // Records which layout is shown, so SameLayout stays true until the report's generation moves
    // on.
    shownGeneration_ = report_ != nullptr ? report_->LayoutGeneration() : 0;
    // The selection and the picture cache (keyed by control address) may no longer fit the new
    // layout, so they are cleared.
    selectedRow_ = -1;
    selectedColumn_ = -1;
    pictures_.clear();
    KeepDesignLooks();
    LayOut();
}

void ViewerWidget::SetReport(report::Report* report)
{
    // The viewer shows reports of its own engine.
    report_ = static_cast<ReportImpl*>(report);
    FollowLayout();
}

void ViewerWidget::SetBorderStyle(int style)
{
    borderStyle_ = style;
    // Styles 0, 1 and 2 map to no frame, a plain box and a raised panel; every other value is a
    // sunken panel.
    switch (style) {
        case 0:
            setFrameStyle(QFrame::NoFrame);
            break;
        case 1:
            setFrameStyle(QFrame::Box | QFrame::Plain);
            break;
        case 2:
            setFrameStyle(QFrame::Panel | QFrame::Raised);
            break;
        default:
            setFrameStyle(QFrame::Panel | QFrame::Sunken);
            break;
    }
}

void ViewerWidget::SetAlwaysShowSelection(bool value)
{
    alwaysShowSelection_ = value;
    viewport()->update();
}

void ViewerWidget::SetRowSelection(bool value)
{
    rowSelection_ = value;
    viewport()->update();
}

int ViewerWidget::Pixels(double centimetres) const
{
    // Widths come from files and settings that people edit: any number draws.
    const double pixels = centimetres * logicalDpiX() / 2.54 + 0.5;
    return pixels > 0 ? static_cast<int>(std::min(pixels, 1e6)) : 0;
}

int ViewerWidget::HeaderHeight() const
{
    GridImpl* grid = Grid();
    return grid != nullptr && grid->title.visible ? Pixels(grid->title.height) : 0;
}

int ViewerWidget::RowHeight() const
{
    GridImpl* grid = Grid();
    // Never below 1, because LayOut and mousePressEvent divide by this height.
    return grid == nullptr ? 1 : std::max(1, Pixels(grid->content.height));
}

int ViewerWidget::RowCount() const
{
    GridImpl* grid = Grid();
    // When the content section is hidden, no rows are shown, scrolled or clickable.
    return grid == nullptr || !grid->content.visible ? 0 : grid->recordset.RecordCount();
}

void ViewerWidget::KeepDesignLooks()
{
    // One entry per column, in column order, taken right after a layout change, before any per-row
    // handler has altered the controls. FormatRow restores each row from it.
    designLooks_.clear();
    if (GridImpl* grid = Grid()) {
        for (const auto& column : grid->columns.items) {
            std::vector<ControlLook> looks;
            for (const auto& control : column->content.controls.items) {
                looks.push_back({control->imageIndex, control->visible, control->text});
            }
            designLooks_.push_back(std::move(looks));
        }
    }
}

void ViewerWidget::LayOut()
{
    columnLeft_.clear();
    columnWidth_.clear();
    totalWidth_ = 0;
    if (GridImpl* grid = Grid()) {
        for (const auto& column : grid->columns.items) {
            columnLeft_.push_back(totalWidth_);
            // Columns of zero or negative width are hidden with width 0 but keep their slot, so
            // indices match grid->columns.items. Shown columns get at least 1 pixel.
            const int width = column->width > 0 ? std::max(1, Pixels(column->width)) : 0;
            columnWidth_.push_back(width);
            totalWidth_ += width;
        }
    }
    // With a viewport 300 high, a header 20 high and rows 28 high, 10 rows fit. The range then
    // ends at RowCount() - 10, so the last page shows the final rows.
    const int visibleRows = std::max(1, (viewport()->height() - HeaderHeight()) / RowHeight());
    verticalScrollBar()->setPageStep(visibleRows);
    verticalScrollBar()->setRange(0, std::max(0, RowCount() - visibleRows));
    horizontalScrollBar()->setPageStep(viewport()->width());
    horizontalScrollBar()->setRange(0, std::max(0, totalWidth_ - viewport()->width()));
    viewport()->update();
}

void ViewerWidget::Refresh()
{
    if (!SameLayout()) {
        FollowLayout();
    }
    GridImpl* grid = Grid();
    if (grid == nullptr) {
        LayOut();
        return;
    }
    {
        // The record set is opened and the before-layout event raised in viewer mode; the braces
        // end the scope and restore the mode before the check below.
        DisplayModeScope mode(*report_);
        grid->recordset.Open();
        report_->RaiseBeforeLayout();
    }
    if (!SameLayout()) {
        FollowLayout();  // the handler replaced the layout
        return;
    }
    // A requery may change the rows, so the selection is cleared and the view returns to the first
    // record at the top.
    selectedRow_ = -1;
    selectedColumn_ = -1;
    grid->recordset.First();
    verticalScrollBar()->setValue(0);
    LayOut();
}

void ViewerWidget::SetSelRowNo(int row)
{
    GridImpl* grid = Grid();
    // Any row outside the list clears the selection instead.
    if (grid == nullptr || row < 0 || row >= RowCount()) {
        selectedRow_ = -1;
    } else {
        selectedRow_ = row;
        grid->recordset.MoveTo(row);
        // Scrolls only when the row is off screen: with the first row at 10 and 10 rows visible,
        // row 25 sets the value to 16 so that it is the last row shown.
        const int first = verticalScrollBar()->value();
        const int visible = verticalScrollBar()->pageStep();
        if (row < first) {
            verticalScrollBar()->setValue(row);
        } else if (row >= first + visible) {
            verticalScrollBar()->setValue(row - visible + 1);
        }
    }
    viewport()->update();
}

void ViewerWidget::UpdateColumnView()
{
    LayOut();
}

void ViewerWidget::UpdateSelCell()
{
    if (selectedRow_ < 0) {
        return;
    }
    // Repaints only the selected row's strip; a row scrolled out of view gives a rectangle outside
    // the viewport.
    const int y = HeaderHeight() + (selectedRow_ - verticalScrollBar()->value()) * RowHeight();
    viewport()->update(QRect(0, y, viewport()->width(), RowHeight()));
}

ViewerWidget::RowLook ViewerWidget::FormatRow(int row)
{
    // Callers must have checked that a grid exists.
    GridImpl& grid = *Grid();
    RecordsetImpl& records = grid.recordset;
    const int current = records.RecordNo();
    records.MoveTo(row);
    // The background and every control are reset to their design looks before the handler runs, so
    // a change made for one row never carries over to the next.
    grid.content.cellsBackColor = grid.content.backColor;
    for (size_t c = 0; c < grid.columns.items.size() && c < designLooks_.size(); ++c) {
        auto& controls = grid.columns.items[c]->content.controls.items;
        for (size_t i = 0; i < controls.size() && i < designLooks_[c].size(); ++i) {
            controls[i]->imageIndex = designLooks_[c][i].imageIndex;
            controls[i]->visible = designLooks_[c][i].visible;
            controls[i]->text = designLooks_[c][i].text;
        }
    }
    // The handler sees the record set on this row and may change the cell colour and the controls'
    // looks, which are captured below.
    report_->RaiseSectionFormatted(grid.content);

    RowLook look;
    if (!SameLayout()) {
        return look;  // the handler replaced the layout
    }
    look.backColour = grid.content.cellsBackColor;
    for (const auto& column : grid.columns.items) {
        look.texts.push_back(column->content.dataField.empty()
                                 ? std::string()
                                 : records.FieldNamed(column->content.dataField).AsString());
        std::vector<ControlLook> controls;
        for (const auto& control : column->content.controls.items) {
            controls.push_back({control->imageIndex, control->visible, control->text});
        }
        look.controls.push_back(std::move(controls));
    }
    // Puts the record set back where it was, so painting does not move the current record.
    records.MoveTo(current);
    return look;
}

QRect ViewerWidget::ControlRect(const ControlImpl& control, const QRect& cellRect) const
{
    const int width = control.width > 0 ? Pixels(control.width) : cellRect.width();
    const int height = control.height > 0 ? Pixels(control.height) : cellRect.height();
    // A control without a place is centred in its cell.
    const int left = control.left > 0 || control.width > 0 ? Pixels(control.left) : (cellRect.width() - width) / 2;
    const int top = control.top > 0 || control.height > 0 ? Pixels(control.top) : (cellRect.height() - height) / 2;
    // A control is never drawn or hit outside its own cell.
    return QRect(cellRect.left() + left, cellRect.top() + top, width, height).intersected(cellRect);
}

const QPixmap* ViewerWidget::Picture(const ControlImpl& control, int index)
{
    // Picture indices are 1-based; 0 or anything past the control's images means no picture.
    if (index < 1 || index > control.ImageCount()) {
        return nullptr;
    }
    const auto key = std::make_pair(&control, index);
    auto found = pictures_.find(key);
    if (found == pictures_.end()) {
        const QImage picture = platform::DecodePicture(control.images[static_cast<size_t>(index - 1)]);
        // Each picture is decoded once per control and index, until FollowLayout clears the cache.
        // A picture that fails to decode is cached as a null pixmap, so it is not decoded again
        // and yields nullptr.
        found = pictures_.emplace(key, QPixmap::fromImage(picture)).first;
    }
    return found->second.isNull() ? nullptr : &found->second;
}

void ViewerWidget::DrawCell(QPainter& painter, const QRect& rect, const CellImpl& cell, const std::string& text,
                            const std::vector<ControlLook>* looks)
{
    painter.save();
    painter.setClipRect(rect);
    if (!text.empty()) {
        painter.setFont(QtFont(cell.font, font()));
        painter.setPen(palette().color(QPalette::Text));
        // Text keeps 3 pixels clear of the cell's left and right edges.
        const QRect inner = rect.adjusted(3, 0, -3, 0);
        const Qt::Alignment align = QtAlign(cell.textAlign);
        painter.drawText(inner, align, VisiblePart(platform::GbkToQString(text), inner.width(), align));
    }
    for (size_t i = 0; i < cell.controls.items.size(); ++i) {
        const ControlImpl& control = *cell.controls.items[i];
        const ControlLook look = looks != nullptr && i < looks->size()
                                     ? (*looks)[i]
                                     : ControlLook{control.imageIndex, control.visible, control.text};
        if (!look.visible) {
            continue;
        }
        const QRect place = ControlRect(control, rect);
        if (control.type == kPictureBox) {
            if (const QPixmap* picture = Picture(control, look.imageIndex)) {
                // Scaled to fit the control's place with its aspect ratio kept, then centred in
                // that place.
                const QSize size = picture->size().scaled(place.size(), Qt::KeepAspectRatio);
                const QRect target(place.center().x() - size.width() / 2 + 1,
                                   place.center().y() - size.height() / 2 + 1, size.width(), size.height());
                painter.drawPixmap(target, *picture);
            }
        } else if (!look.text.empty()) {
            painter.setFont(QtFont(control.font, font()));
            painter.setPen(ColourOf(control.foreColor));
            const Qt::Alignment align = QtAlign(control.textAlign);
            painter.drawText(place, align, VisiblePart(platform::GbkToQString(look.text), place.width(), align));
        }
    }
    painter.restore();
}

void ViewerWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    // The background is filled before any early return, so an empty viewer still paints.
    painter.fillRect(viewport()->rect(), palette().color(QPalette::Base));
    if (report_ != nullptr && !SameLayout()) {
        FollowLayout();
    }
    GridImpl* grid = Grid();
    if (grid == nullptr) {
        return;
    }
    // The whole paint, including every row's and the header's handler call, runs in viewer display
    // mode.
    DisplayModeScope mode(*report_);
    const int xOffset = horizontalScrollBar()->value();
    const int headerHeight = HeaderHeight();
    const int rowHeight = RowHeight();
    const QColor lines = palette().color(QPalette::Mid);

    const int first = verticalScrollBar()->value();
    // Stops at the last record or at the viewport's bottom, so a partly visible last row is still
    // formatted and drawn.
    for (int row = first, y = headerHeight; row < RowCount() && y < viewport()->height(); ++row, y += rowHeight) {
        const RowLook look = FormatRow(row);
        // A replaced layout ends this paint at once and schedules a fresh one against the new
        // layout.
        if (!SameLayout()) {
            viewport()->update();  // the handler replaced the layout: draw that
            return;
        }
        // The selection is highlighted only while the widget has focus, unless it is set to show
        // always.
        const bool selected = row == selectedRow_ && (alwaysShowSelection_ || hasFocus());
        for (size_t c = 0; c < grid->columns.items.size() && c < columnWidth_.size(); ++c) {
            if (columnWidth_[c] == 0) {
                continue;
            }
            const QRect cell(columnLeft_[c] - xOffset, y, columnWidth_[c], rowHeight);
            painter.fillRect(cell, ColourOf(look.backColour));
            // In row selection every cell of the row is tinted; otherwise only the selected column
            // is.
            if (selected && (rowSelection_ || static_cast<int>(c) == selectedColumn_)) {
                QColor highlight = palette().color(QPalette::Highlight);
                highlight.setAlpha(70);
                painter.fillRect(cell, highlight);
            }
            DrawCell(painter, cell, grid->columns.items[c]->content, look.texts[c], &look.controls[c]);
            painter.setPen(lines);
            painter.drawLine(cell.topRight(), cell.bottomRight());
            painter.drawLine(cell.bottomLeft(), cell.bottomRight());
        }
    }

    // The header gets its own section-formatted event, raised after the rows, and the same layout
    // check.
    if (headerHeight > 0) {
        report_->RaiseSectionFormatted(grid->title);
        if (!SameLayout()) {
            viewport()->update();
            return;
        }
        for (size_t c = 0; c < grid->columns.items.size() && c < columnWidth_.size(); ++c) {
            if (columnWidth_[c] == 0) {
                continue;
            }
            const QRect cell(columnLeft_[c] - xOffset, 0, columnWidth_[c], headerHeight);
            painter.fillRect(cell, ColourOf(grid->title.backColor));
            const CellImpl& title = grid->columns.items[c]->title;
            DrawCell(painter, cell, title, title.text, nullptr);
            painter.setPen(lines);
            painter.drawLine(cell.topRight(), cell.bottomRight());
            painter.drawLine(cell.bottomLeft(), cell.bottomRight());
        }
    }
}

int ViewerWidget::ColumnAt(int x) const
{
    for (size_t c = 0; c < columnWidth_.size(); ++c) {
        // x is in content coordinates, with the horizontal scroll already added; hidden columns
        // are never hit.
        if (columnWidth_[c] > 0 && x >= columnLeft_[c] && x < columnLeft_[c] + columnWidth_[c]) {
            return static_cast<int>(c);
        }
    }
    return -1;
}

ControlImpl* ViewerWidget::ControlAt(CellImpl& cell, const QRect& cellRect, const QPoint& point) const
{
    for (const auto& control : cell.controls.items) {
        // The first visible control whose place contains the point wins, in the cell's control
        // order.
        if (control->visible && ControlRect(*control, cellRect).contains(point)) {
            return control.get();
        }
    }
    return nullptr;
}

void ViewerWidget::mousePressEvent(QMouseEvent* event)
{
    if (report_ != nullptr && !SameLayout()) {
        FollowLayout();
    }
    GridImpl* grid = Grid();
    if (grid == nullptr || event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    const QPoint point = event->position().toPoint();
    const int xOffset = horizontalScrollBar()->value();
    // Clicks outside every shown column are ignored.
    const int column = ColumnAt(point.x() + xOffset);
    if (column < 0) {
        return;
    }
    const size_t c = static_cast<size_t>(column);
    const int headerHeight = HeaderHeight();
    const bool content = point.y() >= headerHeight;
    int row = -1;
    // A header click keeps this rectangle and row -1, so it raises only the control-click
    // callback.
    QRect cellRect(columnLeft_[c] - xOffset, 0, columnWidth_[c], headerHeight);
    if (content) {
        // The row is found from y: with a header 20 high, rows 28 high and scrolling at 5, a click
        // at y 90 gives 5 + 70/28 = 7.
        row = verticalScrollBar()->value() + (point.y() - headerHeight) / RowHeight();
        if (row >= RowCount()) {
            return;
        }
        // The clicked row becomes the selected row and the current record first.
        SetSelRowNo(row);
        selectedColumn_ = column;
        cellRect = QRect(columnLeft_[c] - xOffset, headerHeight + (row - verticalScrollBar()->value()) * RowHeight(),
                         columnWidth_[c], RowHeight());
    }
    CellImpl& cell = content ? grid->columns.items[c]->content : grid->columns.items[c]->title;
    if (ControlImpl* control = ControlAt(cell, cellRect, point)) {
        RaiseControlClicked(*control);
    }
    // Event 1's handler may have moved the record set or requeried the list: the
    // clicked row is made current again, unless the list changed under the click.
    if (content && SameLayout() && selectedRow_ == row) {
        grid->recordset.MoveTo(row);
        RaiseCellClicked(cell);
    }
}

void ViewerWidget::RaiseControlClicked(Control& control)
{
    if (controlClicked_) {
        // The handler is copied before the call, so a handler that replaces or clears the stored
        // callback does not destroy the function that is running.
        auto handler = controlClicked_;
        handler(control);
    }
}

void ViewerWidget::RaiseCellClicked(Cell& cell)
{
    if (cellClicked_) {
        auto handler = cellClicked_;
        handler(cell);
    }
}

void ViewerWidget::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // A new size changes how many rows and pixels fit, so the page steps and scroll ranges are
    // recomputed.
    LayOut();
}

void ViewerWidget::scrollContentsBy(int, int)
{
    // Painting reads the scroll values itself, so scrolling needs only a repaint, not a pixel
    // shift.
    viewport()->update();
}

}  // namespace report::engine
