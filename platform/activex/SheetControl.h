// The sheet control: a workbook of sheets (SheetWorkbook.h) shown in a scrolled, painted view
// with row and column headings; cells are edited in place, selected with the mouse and the
// keyboard, and drawing objects lie over them.
//
// Our meanings of its members. Properties: 1 in-cell editing, 4 Col, 5 Row (current cell),
// 6 selection unit (0 the current cell only, 1 cell ranges, 2 whole rows, 3 whole columns; the
// user's selection is widened to the callers' -1 form), 17 LeftCol, 20 TopRow, 21/22 row/column
// headings shown, 25 scroll bars, 26 formula bar (the current cell's address and text above the
// cells; Enter writes the typed text into the cell), 27 tab strip (one tab per sheet below the
// cells, its name or number; a click makes it current), 36 headings in a drawing into a device
// context, 60 grid lines in it, 67/72 column/row resizing by the user (a heading's right or
// bottom edge dragged), 73 grid lines, 74 automatic redraw (off: the view keeps its picture of
// that moment until it is on again), 81 the application's name (the font dialog's caption),
// 87 LastCol, 88 LastRow, 90 the drawing tool (0 none, 1 line, 2 rectangle, 3 ellipse, 4 arrow,
// 5 text box, 8 pointer), 93 SelectionCount, 101 Modified, 105 SheetCount, 106 CurrentSheet,
// 107 zoom percent (10 to 400; Ctrl and the wheel change it by 10 a notch), 110 zero values shown; 272 ColHeading(col),
// 277 LastColInRow(row), 279 CellNumber(row, col), 281 CellText(row, col), 282 CellType(row,
// col) (0 empty, 1 text, 2 number), 286 SheetName(sheet), 291 ObjectName(object). The others are
// stored. Methods: 129 recalculate, 132 ClearRange(range, 1 contents, 2 formats, 3 all),
// 139 DeleteRange and 178 InsertRange (range, 4 shifts columns, otherwise rows),
// 140 DrawRangeToDC, 141 ClearSelection, 142 EditCopy, 143 fill down, 145 DeleteSelection,
// 148 EditPaste, 150 sort the selection by its first column, 151 recalculate, 153 bold,
// 154 italic, 160 underline, 165 align left, 166 align centre, 157 ShowFontDialog,
// 170 GetFont(face, twentieths of a point), 216 SetFont(face, points), 174 GetSelection,
// 228 SetSelection, 179 bring an object to the front, 183 send it to the back, 194 group the
// selected objects (a selection that is one whole group is ungrouped; a group is selected, moved
// and stacked as one), 182 AddObjectToSelection, 186 GetObjectPos, 187 GetSelectedObject,
// 191 AddObject(corners, out id, kind, width, height, picture), 198 SelectObject (182 and 198
// take the object's group with it), 251 GetFirstObject, 252 GetNextObject, 255 HasObjectSelection,
// 201 GetRangeRect (left and top from the window's client origin, width and height, in twips as
// shown at the zoom, and the zoom percent), 203 ReadFromHandle, 241 WriteToHandle,
// 215 fit row heights (the range's rows back to the default), 226 column widths(col, count,
// twips, 0), 227 wrap text, 247 InsertSheets, 248 DeleteSheets. The others do nothing.
//
// Selected drawing objects show eight handles: dragging a handle resizes the object, dragging
// the object moves it with the others selected.
//
// Events: 2 (row, col) double-click on a cell; 5 (row, col) a cell's content changed by the
// user; 9 the top row changed; 12 (row, col) right-click on a cell; 17 (col, twips) a column
// resized by the user; -602 KeyDown(short* key, short shift), -603 KeyPress(short* ascii),
// -604 KeyUp(short* key, short shift), -605 MouseDown, -606 MouseMove and -607 MouseUp (short
// button, short shift, long x, long y).
#pragma once

#include <platform/disp/ControlRegistry.h>

#include <QFont>

#include <functional>
#include <memory>

class QWidget;

namespace platform::activex {

enum : DISPID {
    kSheetEditing = 1,
    kSheetCol = 4,
    kSheetRow = 5,
    kSheetSelectionUnit = 6,
    kSheetLeftCol = 17,
    kSheetTopRow = 20,
    kSheetRowHeadings = 21,
    kSheetColHeadings = 22,
    kSheetFormulaBar = 26,
    kSheetTabStrip = 27,
    kSheetDrawHeadings = 36,
    kSheetDrawGridLines = 60,
    kSheetColResize = 67,
    kSheetRowResize = 72,
    kSheetGridLines = 73,
    kSheetRedraw = 74,
    kSheetLastCol = 87,
    kSheetLastRow = 88,
    kSheetMode = 90,
    kSheetSelectionCount = 93,
    kSheetModified = 101,
    kSheetSheetCount = 105,
    kSheetCurrentSheet = 106,
    kSheetZoom = 107,
    kSheetShowZero = 110,
    kSheetColHeading = 272,
    kSheetLastColInRow = 277,
    kSheetCellNumber = 279,
    kSheetCellText = 281,
    kSheetCellType = 282,
    kSheetSheetName = 286,
    kSheetObjectName = 291,
    // events
    kSheetDblClick = 2,
    kSheetChanged = 5,
    kSheetTopRowChanged = 9,
    kSheetRightClick = 12,
    kSheetColResized = 17,
};

inline constexpr SHORT kMinZoom = 10;
inline constexpr SHORT kMaxZoom = 400;

std::unique_ptr<OleControl> MakeSheet();

// The font dialog of ShowFontDialog (tests replace it): answers false when the user cancels.
using SheetFontChooser = std::function<bool(QFont& font, QWidget* parent)>;
void SetSheetFontChooser(SheetFontChooser chooser); // an empty function: the standard dialog

} // namespace platform::activex
