/*
 * Turns a workbook into one block of bytes and back, through an archive over a memory file, and
 * answers a few searches over a sheet's cells and objects. Writing and reading walk the same
 * fields in the same order, so a field added to one side must be added to the other at the same
 * place, under a higher version. Reading checks each count and range as it goes and throws at the
 * first bad one, so the caller gets a whole workbook or none.
 */
#include <platform/activex/SheetWorkbook.h>

#include <platform/core/Archive.h>
#include <platform/core/Exceptions.h>
#include <platform/core/File.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

namespace platform::activex::sheet {

namespace {

constexpr char kMagic[4] = {'S', 'H', 'W', 'B'};
constexpr WORD kVersion = 2;
constexpr WORD kFirstVersion = 1; // objects without a group

// The fewest bytes an entry of each list takes, for the count checks.
constexpr ULONGLONG kHeadingBytes = 4 + 1;
constexpr ULONGLONG kSizeBytes = 4 + 4;
constexpr ULONGLONG kCellBytes = 4 + 4 + 1 + 1 + 1; // a text cell with an empty text
// Id, four corners, four numbers and a tag of at least one byte. The group is left out because
// version 1 has none, and the minimum must hold for both versions.
constexpr ULONGLONG kObjectBytes = 4 + 4 * 4 + 4 * 4 + 1;
constexpr ULONGLONG kRangeBytes = 4 * 4;
constexpr ULONGLONG kIdBytes = 4;
// A name of at least one byte, the four positions, and the seven counts that even a sheet without
// contents carries.
constexpr ULONGLONG kSheetBytes = 1 + 4 * 4 + 4 * 7;

[[noreturn]] void Damaged()
{
    AfxThrowArchiveException(CArchiveException::badIndex);
}

// An ordinary function, not an assert: its argument is evaluated in every build, so the inserts
// passed to it below do take place.
void Need(bool ok)
{
    if (!ok)
        Damaged();
}

class Reader {
public:
    explicit Reader(CArchive& ar) : m_ar(ar) {}
    LONG Long()
    {
        int v = 0;
        m_ar >> v;
        return v;
    }
    LONG Long(LONG low, LONG high)
    {
        const LONG v = Long();
        Need(v >= low && v <= high);
        return v;
    }
    BYTE Byte()
    {
        BYTE v = 0;
        m_ar >> v;
        return v;
    }
    SHORT Short()
    {
        short v = 0;
        m_ar >> v;
        return v;
    }
    // One bound serves both axes: cell units count from 1, so the far edge of the last row lies at
    // 1048577. Negative corners pass.
    float Float()
    {
        float v = 0;
        m_ar >> v;
        Need(std::isfinite(v) && std::fabs(v) <= kMaxRows + 1.0f);
        return v;
    }
    double Double()
    {
        double v = 0;
        m_ar >> v;
        Need(std::isfinite(v));
        return v;
    }
    CString Text()
    {
        CString v;
        m_ar >> v;
        return v;
    }
    // A count whose entries take at least `each` bytes: never more than the bytes left allow.
    size_t Count(ULONGLONG each)
    {
        // With 20 bytes left and entries of 8, a count of 2 passes and 3 is refused. The sign is
        // tested first because a negative count would become a huge unsigned one; the 64-bit
        // product cannot overflow with the small sizes used here.
        const LONG n = Long();
        Need(n >= 0 && static_cast<ULONGLONG>(n) * each <= m_ar.GetRemaining());
        return static_cast<size_t>(n);
    }
    Range ReadRange()
    {
        Range r;
        r.row1 = Long(-1, kMaxRows);
        r.col1 = Long(-1, kMaxCols);
        r.row2 = Long(1, kMaxRows);
        r.col2 = Long(1, kMaxCols);
        // The limits above let 0 through between -1 and 1, so it is refused here. An axis is
        // checked for order only when its start is positive: -1 to 5 passes, 6 to 5 does not.
        Need(r.row1 != 0 && r.col1 != 0 && (r.row1 < 0 || r.row1 <= r.row2) && (r.col1 < 0 || r.col1 <= r.col2));
        return r;
    }

private:
    CArchive& m_ar;
};

Sheet ReadSheet(Reader& in, WORD version)
{
    Sheet s;
    s.name = in.Text();
    s.row = in.Long(1, kMaxRows);
    s.col = in.Long(1, kMaxCols);
    s.topRow = in.Long(1, kMaxRows);
    s.leftCol = in.Long(1, kMaxCols);
    for (size_t i = 0, n = in.Count(kHeadingBytes); i < n; ++i) {
        // Read in its own statement, because C++ does not fix the order in which the arguments of
        // emplace are evaluated. A repeated column makes emplace fail and the block is refused.
        const LONG c = in.Long(1, kMaxCols);
        Need(s.headings.emplace(c, in.Text()).second);
    }
    for (auto* sizes : {&s.colWidths, &s.rowHeights}) {
        // Both maps share one layout; only the highest index differs. A size of 0 is accepted.
        const LONG limit = sizes == &s.colWidths ? kMaxCols : kMaxRows;
        for (size_t i = 0, n = in.Count(kSizeBytes); i < n; ++i) {
            const LONG at = in.Long(1, limit);
            Need(sizes->emplace(at, in.Long(0, kMaxSize)).second);
        }
    }
    const size_t cells = in.Count(kCellBytes);
    // The count has already been held against the bytes left, at 11 or more a cell, so a false
    // count cannot force a huge allocation.
    s.cells.reserve(cells);
    for (size_t i = 0; i < cells; ++i) {
        const LONG r = in.Long(1, kMaxRows);
        const LONG c = in.Long(1, kMaxCols);
        Cell cell;
        cell.type = in.Byte();
        cell.format = in.Byte();
        // Empty cells have no entry in the block: type 0 is refused, and so is a format bit
        // outside the mask, such as 64.
        Need((cell.type == kText || cell.type == kNumber) && (cell.format & ~kFormatMask) == 0);
        if (cell.type == kNumber)
            cell.number = in.Double();
        else
            cell.text = in.Text();
        Need(s.cells.emplace(CellKey(r, c), std::move(cell)).second);
    }
    std::set<LONG> ids;
    for (size_t i = 0, n = in.Count(kObjectBytes); i < n; ++i) {
        DrawingObject o;
        o.id = in.Long(1, 0x7FFFFFFF);
        o.x1 = in.Float();
        o.y1 = in.Float();
        o.x2 = in.Float();
        o.y2 = in.Float();
        o.kind = in.Long();
        o.width = in.Long();
        o.height = in.Long();
        o.picture = in.Long();
        o.tag = in.Text();
        // Version 1 has no such field; its objects keep the default group 0.
        if (version >= 2)
            o.group = in.Long(0, 0x7FFFFFFF);
        Need(ids.insert(o.id).second);
        s.objects.push_back(std::move(o));
    }
    for (size_t i = 0, n = in.Count(kRangeBytes); i < n; ++i)
        s.selection.push_back(in.ReadRange());
    std::set<LONG> picked;
    for (size_t i = 0, n = in.Count(kIdBytes); i < n; ++i) {
        const LONG id = in.Long();
        // Each selected id must belong to an object read above and appear once, so the objects
        // have to come before this list.
        Need(ids.count(id) && picked.insert(id).second);
        s.selectedObjects.push_back(id);
    }
    return s;
}

void WriteSheet(CArchive& ar, const Sheet& s)
{
    ar << s.name << static_cast<int>(s.row) << static_cast<int>(s.col) << static_cast<int>(s.topRow)
       << static_cast<int>(s.leftCol);
    ar << static_cast<int>(s.headings.size());
    for (const auto& [c, text] : s.headings)
        ar << static_cast<int>(c) << text;
    for (const auto* sizes : {&s.colWidths, &s.rowHeights}) {
        ar << static_cast<int>(sizes->size());
        for (const auto& [at, size] : *sizes)
            ar << static_cast<int>(at) << static_cast<int>(size);
    }
    // cells in row and column order, so that the same workbook gives the same bytes
    std::vector<std::uint64_t> keys;
    keys.reserve(s.cells.size());
    for (const auto& entry : s.cells)
        keys.push_back(entry.first);
    // The key holds the row in its upper 32 bits, so plain number order is row first: row 1,
    // column 16384 comes before row 2, column 1.
    std::sort(keys.begin(), keys.end());
    ar << static_cast<int>(keys.size());
    for (std::uint64_t key : keys) {
        const Cell& cell = s.cells.at(key);
        ar << static_cast<int>(KeyRow(key)) << static_cast<int>(KeyCol(key)) << cell.type << cell.format;
        if (cell.type == kNumber)
            ar << cell.number;
        else
            ar << cell.text;
    }
    ar << static_cast<int>(s.objects.size());
    for (const DrawingObject& o : s.objects)
        ar << static_cast<int>(o.id) << o.x1 << o.y1 << o.x2 << o.y2 << static_cast<int>(o.kind)
           << static_cast<int>(o.width) << static_cast<int>(o.height) << static_cast<int>(o.picture) << o.tag
           << static_cast<int>(o.group);
    ar << static_cast<int>(s.selection.size());
    for (const Range& r : s.selection)
        ar << static_cast<int>(r.row1) << static_cast<int>(r.col1) << static_cast<int>(r.row2)
           << static_cast<int>(r.col2);
    ar << static_cast<int>(s.selectedObjects.size());
    for (LONG id : s.selectedObjects)
        ar << static_cast<int>(id);
}

} // namespace

// The pointer leads into the vector, so adding, removing or reordering objects makes it stale.
DrawingObject* Sheet::FindObject(LONG id)
{
    auto it = std::find_if(objects.begin(), objects.end(), [id](const DrawingObject& o) { return o.id == id; });
    return it == objects.end() ? nullptr : &*it;
}

// The cells are hashed and have no order, so this and the two methods below visit every cell on
// each call.
LONG Sheet::LastRow() const
{
    LONG last = 0;
    for (const auto& entry : cells)
        last = std::max(last, KeyRow(entry.first));
    return last;
}

LONG Sheet::LastCol() const
{
    LONG last = 0;
    for (const auto& entry : cells)
        last = std::max(last, KeyCol(entry.first));
    return last;
}

LONG Sheet::LastColInRow(LONG row) const
{
    LONG last = 0;
    for (const auto& entry : cells)
        if (KeyRow(entry.first) == row)
            last = std::max(last, KeyCol(entry.first));
    return last;
}

std::vector<BYTE> WriteWorkbook(const Workbook& book)
{
    CMemFile file(64 * 1024);
    {
        CArchive ar(&file, CArchive::store, 64 * 1024);
        ar.Write(kMagic, sizeof kMagic);
        ar << kVersion;
        ar << book.fontFace << static_cast<short>(book.fontSize) << static_cast<int>(book.current)
           << static_cast<int>(book.nextObjectId);
        ar << static_cast<int>(book.sheets.size());
        for (const Sheet& s : book.sheets)
            WriteSheet(ar, s);
        // The archive buffers up to 64 KB; closing it moves the rest into the file, whose length
        // is read next.
        ar.Close();
    }
    const size_t size = static_cast<size_t>(file.GetLength());
    std::vector<BYTE> bytes(size);
    if (size)
        std::memcpy(bytes.data(), file.GetBuffer(), size);
    return bytes;
}

Workbook ReadWorkbook(const BYTE* data, size_t size)
{
    if (!data || size < sizeof kMagic + 2 || std::memcmp(data, kMagic, sizeof kMagic) != 0)
        AfxThrowArchiveException(CArchiveException::badClass);
    // The memory file takes a 32-bit size, and the cast below would silently cut a larger one.
    if (size > 0xFFFFFFFFu)
        Damaged();
    // the archive reads the caller's bytes in place; nothing writes to them
    CMemFile file(const_cast<BYTE*>(data), static_cast<UINT>(size));
    Workbook book;
    try {
        CArchive ar(&file, CArchive::load, 64 * 1024);
        BYTE magic[sizeof kMagic];
        ar.Read(magic, sizeof magic);
        WORD version = 0;
        ar >> version;
        if (version < kFirstVersion || version > kVersion)
            AfxThrowArchiveException(CArchiveException::badSchema);
        Reader in(ar);
        book.fontFace = in.Text();
        book.fontSize = in.Short();
        // Twentieths of a point: the limit is 1638 points, or 32760, the last whole point that
        // fits a SHORT.
        Need(book.fontSize > 0 && book.fontSize <= 20 * 1638);
        const LONG current = in.Long(1, kMaxSheets);
        book.nextObjectId = in.Long(1, 0x7FFFFFFF);
        const size_t sheets = in.Count(kSheetBytes);
        Need(sheets >= 1 && sheets <= static_cast<size_t>(kMaxSheets) && current <= static_cast<LONG>(sheets));
        // A new Workbook starts with one sheet, which would otherwise stay in front of those read.
        book.sheets.clear();
        for (size_t i = 0; i < sheets; ++i) {
            book.sheets.push_back(ReadSheet(in, version));
            // Keeps the next id to be handed out above those in use, for objects and groups alike.
            for (const DrawingObject& o : book.sheets.back().objects)
                Need(o.id < book.nextObjectId && o.group < book.nextObjectId);
        }
        book.current = current;
        Need(ar.GetRemaining() == 0);
        ar.Abort();
    } catch (...) {
        // Unwinding has already destroyed the archive, so the file can let go of the caller's
        // bytes before its own destructor runs.
        file.Detach();
        throw;
    }
    file.Detach();
    return book;
}

} // namespace platform::activex::sheet
