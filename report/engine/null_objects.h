#pragma once
// The inert objects that lookups of missing things return: reads give 0, false or
// "", writes do nothing, and every object they lead to is inert too.

#include "report/detail_grid.h"
#include "report/field.h"
#include "report/parameter.h"
#include "report/recordset.h"
#include "report/section.h"

namespace report::engine {

Field& NullField();
report::Fields& NullFields();
Control& NullControl();
PictureBox& NullPictureBox();
Barcode& NullBarcode();
report::Controls& NullControls();
Section& NullSection();
Cell& NullCell();
Column& NullColumn();
Parameter& NullParameter();
report::DetailGrid& NullDetailGrid();

}  // namespace report::engine
