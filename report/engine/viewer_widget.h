#pragma once
// The viewer: draws the detail grid of its report, formatting each visible row when
// it is drawn (the report's section-formatted event with that row as the current
// record), and raises the
// viewer events on clicks. Only the rows on screen are formatted, so a list of any
// length stays responsive.

#include "report/engine/model.h"
#include "report/viewer.h"

#include <QAbstractScrollArea>
#include <QPixmap>

#include <functional>
#include <map>
#include <vector>

namespace report::engine {

class ViewerWidget final : public QAbstractScrollArea, public Viewer {
    Q_OBJECT

public:
    explicit ViewerWidget(QWidget* parent = nullptr);

    QWidget* Widget() override { return this; }
    report::Report* Report() const override { return report_; }
    void SetReport(report::Report* report) override;
    int BorderStyle() const override { return borderStyle_; }
    void SetBorderStyle(int style) override;
    bool AlwaysShowSelection() const override { return alwaysShowSelection_; }
    void SetAlwaysShowSelection(bool value) override;
    bool RowSelection() const override { return rowSelection_; }
    void SetRowSelection(bool value) override;
    void Refresh() override;
    int SelRowNo() const override { return selectedRow_; }
    void SetSelRowNo(int row) override;
    void UpdateColumnView() override;
    void UpdateSelCell() override;
    void BindControlClicked(std::function<void(Control&)> handler) override { controlClicked_ = std::move(handler); }
    void BindCellClicked(std::function<void(Cell&)> handler) override { cellClicked_ = std::move(handler); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    // What a content control shows in one formatted row.
    struct ControlLook {
        int16_t imageIndex = 0;
        bool visible = true;
        std::string text;
    };
    struct RowLook {
        uint32_t backColour = kWhite;
        std::vector<std::string> texts;                  // per column: the bound field's value
        std::vector<std::vector<ControlLook>> controls;  // per column, per control
    };

    GridImpl* Grid() const;
    // Whether the report still holds the layout that the viewer took its columns,
    // design looks and pictures from; Clear and LoadFromFile replace it.
    bool SameLayout() const;
    void FollowLayout();
    int Pixels(double centimetres) const;
    int HeaderHeight() const;
    int RowHeight() const;
    int RowCount() const;
    void LayOut();
    void KeepDesignLooks();
    RowLook FormatRow(int row);
    int ColumnAt(int x) const;
    ControlImpl* ControlAt(CellImpl& cell, const QRect& cellRect, const QPoint& point) const;
    QRect ControlRect(const ControlImpl& control, const QRect& cellRect) const;
    void DrawCell(QPainter& painter, const QRect& rect, const CellImpl& cell, const std::string& text,
                  const std::vector<ControlLook>* looks);
    const QPixmap* Picture(const ControlImpl& control, int index);
    void RaiseControlClicked(Control& control);
    void RaiseCellClicked(Cell& cell);

    ReportImpl* report_ = nullptr;
    unsigned shownGeneration_ = 0;
    int borderStyle_ = 3;
    bool alwaysShowSelection_ = false;
    bool rowSelection_ = false;
    int selectedRow_ = -1;
    int selectedColumn_ = -1;
    std::vector<int> columnLeft_;   // pixels; per column of the grid
    std::vector<int> columnWidth_;  // 0 for a hidden column
    int totalWidth_ = 0;
    std::vector<std::vector<ControlLook>> designLooks_;  // content controls as designed
    std::map<std::pair<const ControlImpl*, int>, QPixmap> pictures_;
    std::function<void(Control&)> controlClicked_;
    std::function<void(Cell&)> cellClicked_;
};

}  // namespace report::engine
