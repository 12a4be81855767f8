// The chart control: a pie over a data grid of rows and columns, one slice per data point of
// the first row, labelled with the column labels.
//
// Our meanings of its members: 2 ShowLegend, 6 TitleText, 11 Repaint (FALSE holds the drawing
// back, TRUE draws what changed), 24 the number of drawings so far (read only), 39 DataGrid (the
// data grid object below); the others are stored. Data grid: 1 RowCount, 2 ColumnCount,
// 3 RowLabelCount, 4 ColumnLabelCount, 14 SetSize(rowLabelCount, columnLabelCount, rowCount,
// columnCount), 20 SetData(row, column, value, isNull), 21 ColumnLabel(column, level),
// 24 RowLabel(row, level), 22 ColumnLabelText(column) and 23 RowLabelText(row) (the first
// level), 13 ClearData, 15 ClearLabels; rows, columns and levels count from 1. Everything out of
// range is refused with the dispatch exception.
#pragma once

#include <platform/disp/ControlRegistry.h>

#include <memory>

namespace platform::activex {

enum : DISPID {
    kChartShowLegend = 2,
    kChartTitle = 6,
    kChartRepaint = 11,
    kChartDataGrid = 39,
    kDataRowCount = 1,
    kDataColumnCount = 2,
    kDataRowLabelCount = 3,
    kDataColumnLabelCount = 4,
    kDataClearData = 13,
    kDataSetSize = 14,
    kDataClearLabels = 15,
    kDataSetData = 20,
    kDataColumnLabel = 21,
    kDataColumnLabelText = 22,
    kDataRowLabelText = 23,
    kDataRowLabel = 24,
};

std::unique_ptr<OleControl> MakeChart();

} // namespace platform::activex
