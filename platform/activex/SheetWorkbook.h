// The sheet control's workbook: sheets of sparse cells (text or number), column headings,
// column widths and row heights, drawing objects placed over the cells, the cell selection and
// the object selection, and the workbook's font; and its file format.
//
// The format: "SHWB", a u16 version (2; 1 is still read, its objects are in no group), then in
// the archive encoding: the font face and size
// (twentieths of a point), the current sheet and the next object id, the sheet count, each
// sheet (name; current cell and first visible row and column; headings, column widths, row
// heights, cells (row, column, type, format, then the number or the text), drawing objects
// (from version 2 each with its group) and selected ranges, each a count and its entries; the selected object ids). Nothing may
// follow. Every count is checked against the bytes left
// before anything is allocated, and every value against its range; a damaged or foreign block
// is refused with CArchiveException.
#pragma once

#include <platform/core/CString.h>

#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

namespace platform::activex::sheet {

inline constexpr LONG kMaxRows = 1048576;
inline constexpr LONG kMaxCols = 16384;
inline constexpr LONG kMaxSheets = 256;
inline constexpr LONG kDefaultColWidth = 1200; // twips
inline constexpr LONG kDefaultRowHeight = 300; // twips
inline constexpr LONG kMaxSize = 32767 * 15;   // twips, of a column or a row

enum CellType : BYTE {
    kEmpty = 0,
    kText = 1,
    kNumber = 2,
};

enum CellFormat : BYTE {
    kBold = 1,
    kItalic = 2,
    kUnderline = 4,
    kAlignLeft = 8,
    kAlignCentre = 16,
    kWrap = 32,
    kFormatMask = 63,
};

struct Cell {
    BYTE type = kEmpty;
    BYTE format = 0;
    double number = 0;
    CString text; // of a text (a number's text is made when it is shown)
};

struct Range {
    LONG row1 = 1, col1 = 1, row2 = 1, col2 = 1;
    bool operator==(const Range&) const = default;
};

struct DrawingObject {
    LONG id = 0;
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0; // corners in cell units (column, row from 1)
    LONG kind = 0;
    LONG width = 0;
    LONG height = 0;
    LONG picture = 0; // a picture handle, 0 for none
    CString tag;
    LONG group = 0; // objects of one group are selected and moved together; 0 for none
    bool operator==(const DrawingObject&) const = default;
};

inline std::uint64_t CellKey(LONG row, LONG col)
{
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(row)) << 32) | static_cast<std::uint32_t>(col);
}
inline LONG KeyRow(std::uint64_t key)
{
    return static_cast<LONG>(key >> 32);
}
inline LONG KeyCol(std::uint64_t key)
{
    return static_cast<LONG>(key & 0xFFFFFFFFu);
}

struct Sheet {
    CString name;
    LONG row = 1, col = 1, topRow = 1, leftCol = 1;
    std::map<LONG, CString> headings;
    std::map<LONG, LONG> colWidths;
    std::map<LONG, LONG> rowHeights;
    std::unordered_map<std::uint64_t, Cell> cells;
    std::vector<DrawingObject> objects; // in drawing order
    std::vector<Range> selection;
    std::vector<LONG> selectedObjects;

    const Cell* Find(LONG r, LONG c) const
    {
        auto it = cells.find(CellKey(r, c));
        return it == cells.end() ? nullptr : &it->second;
    }
    LONG ColWidth(LONG c) const
    {
        auto it = colWidths.find(c);
        return it == colWidths.end() ? kDefaultColWidth : it->second;
    }
    LONG RowHeight(LONG r) const
    {
        auto it = rowHeights.find(r);
        return it == rowHeights.end() ? kDefaultRowHeight : it->second;
    }
    DrawingObject* FindObject(LONG id);
    // The used area: the last row and column holding a cell (0 when none).
    LONG LastRow() const;
    LONG LastCol() const;
    LONG LastColInRow(LONG row) const;
};

struct Workbook {
    std::vector<Sheet> sheets{Sheet{}};
    LONG current = 1; // from 1
    CString fontFace{u"DejaVu Sans"};
    SHORT fontSize = 200; // twentieths of a point
    LONG nextObjectId = 1;

    Sheet& Current() { return sheets[static_cast<size_t>(current - 1)]; }
    const Sheet& Current() const { return sheets[static_cast<size_t>(current - 1)]; }
};

// The workbook's bytes, and a workbook read from bytes (throws CArchiveException* for a block
// that is not a whole, well-formed workbook of this format).
std::vector<BYTE> WriteWorkbook(const Workbook& book);
Workbook ReadWorkbook(const BYTE* data, size_t size);

} // namespace platform::activex::sheet
