// The grid control: a painted table of cells with fixed rows and columns, a current cell, a
// selection, per-row heights and per-column widths in twips. No editing of its own.
//
// Our meanings of its members: 0 Clip (the selection's texts, tab-separated), 1 Text (current
// cell), 2 FontName, 3 FontSize (points), 4 Redraw, 5 GridLines, 6 ScrollTrack, 7 AllowBigSelection,
// 8 Rows, 9 Cols, 10 FixedRows, 11 FixedCols, 12 Row, 13 Col, 14 ForeColorFixed, 15 HighLight,
// 16 TextMatrix seed (stored), 17/19 SelStartRow/Col, 18/20 SelEndRow/Col, 22 ScrollBars,
// 23 TopRow, 24 LeftCol, 25 WordWrap, 26 GridLineWidth (pixels), 27 BackColorFixed,
// 28 BackColorSel, 31 RowHeight(row), 32 ColWidth(col) (twips), 33 ColAlignment(col),
// 34 RowData(row), 35 RowPos(row) and 36 ColPos(col) (twips, read only in effect),
// 37 RowIsVisible, 38 ColIsVisible, 29 AddItem(text, index), 30 RemoveItem(index); -501 BackColor,
// -513 ForeColor (COLORREF), -512 Font (a font object). Events: -600 Click (after Row, Col and
// the selection were updated), -601 DblClick, -602 KeyDown(short* key, short shift),
// -603 KeyPress(short* ascii), -604 KeyUp(short* key, short shift).
#pragma once

#include <platform/disp/ControlRegistry.h>

#include <memory>

namespace platform::activex {

enum : DISPID {
    kGridText = 1,
    kGridFontName = 2,
    kGridFontSize = 3,
    kGridRows = 8,
    kGridCols = 9,
    kGridFixedRows = 10,
    kGridFixedCols = 11,
    kGridRow = 12,
    kGridCol = 13,
    kGridSelStartRow = 17,
    kGridSelEndRow = 18,
    kGridSelStartCol = 19,
    kGridSelEndCol = 20,
    kGridTopRow = 23,
    kGridLeftCol = 24,
    kGridWordWrap = 25,
    kGridLineWidth = 26,
    kGridRowHeight = 31,
    kGridColWidth = 32,
    kGridClick = -600,
    kGridDblClick = -601,
};

// Default sizes, in twips.
inline constexpr LONG kGridDefaultRowHeight = 240;
inline constexpr LONG kGridDefaultColWidth = 960;

std::unique_ptr<OleControl> MakeGrid();

} // namespace platform::activex
