#pragma once
// The detail grid: a record set shown as rows, one column per list column, each
// column with a title cell and a content cell.

#include "report/control.h"
#include "report/recordset.h"
#include "report/section.h"

#include <cstdint>
#include <string>

namespace report {

class Column;

class Cell {
public:
    virtual ~Cell() = default;
    virtual bool IsNull() const = 0;
    virtual std::string Name() const = 0;
    // Title text of a title cell.
    virtual std::string Text() const = 0;
    // Record-set field shown by a content cell ("" for none).
    virtual std::string DataField() const = 0;
    virtual int TextAlign() const = 0;
    virtual report::Font Font() const = 0;
    virtual report::Column& Column() = 0;
    // Controls drawn inside the cell (positions relative to the cell).
    virtual report::Controls& Controls() = 0;
};

class Column {
public:
    virtual ~Column() = default;
    virtual bool IsNull() const = 0;
    virtual std::string Name() const = 0;
    // Centimetres; 0 hides the column.
    virtual double Width() const = 0;
    virtual void SetWidth(double width) = 0;
    virtual Cell& TitleCell() = 0;
    virtual Cell& ContentCell() = 0;
};

class Columns {
public:
    virtual ~Columns() = default;
    virtual int Count() const = 0;
    // 1-based; names compare byte for byte.
    virtual Column& Item(int index) = 0;
    virtual Column& Item(const std::string& name) = 0;
};

// The title row.
class ColumnTitle : public Section {
public:
    virtual uint32_t BackColor() const = 0;
};

// The content row: formatted once per record. SetCellsBackColor colours the cells of
// the row being formatted; each row starts from BackColor().
class ColumnContent : public Section {
public:
    virtual uint32_t BackColor() const = 0;
    virtual uint32_t CellsBackColor() const = 0;
    virtual void SetCellsBackColor(uint32_t colour) = 0;
};

class DetailGrid {
public:
    virtual ~DetailGrid() = default;
    virtual bool IsNull() const = 0;
    virtual report::Recordset& Recordset() = 0;
    virtual report::Columns& Columns() = 0;
    virtual report::ColumnTitle& ColumnTitle() = 0;
    virtual report::ColumnContent& ColumnContent() = 0;
};

}  // namespace report
