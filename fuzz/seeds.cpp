// Writes the binary seeds of the fuzz corpus with the program's own writers, so the seeds are
// well-formed files of today's formats: fuzz-seeds DIR writes DIR/<target>/<seed>.
// The text seeds (conditions, declarations, type texts) are kept as files in the corpus.
#include "FuzzSupport.h"

#include <engine/conn/StoreConnection.h>
#include <engine/core/StoreException.h>
#include <engine/demo/StoreFixtures.h>
#include <engine/media/StoreBmp.h>
#include <engine/media/StoreWav.h>
#include <engine/db/Db.h>
#include <engine/heap/Heap.h>
#include <engine/heap/StoreDatabase.h>
#include <engine/types/StoreTypeInfo.h>
#include <engine/values/StoreCollection.h>
#include <platform/activex/SheetWorkbook.h>
#include <platform/core/Archive.h>
#include <platform/core/File.h>
#include <platform/gdi/CDC.h>
#include <platform/gdi/Dib.h>
#include <platform/gdi/GdiObjects.h>
#include <platform/gdi/MetaFileDC.h>

#include <QGuiApplication>
#include <QImage>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Set by main from its argument before the first seed is written.
std::filesystem::path g_root;

// Creates the target's directory when needed and truncates an existing seed, so a second run
// replaces files instead of appending to them.
void Put(const std::string& target, const std::string& name, const void* data, std::size_t size)
{
    const std::filesystem::path dir = g_root / target;
    std::filesystem::create_directories(dir);
    std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
}

void Put(const std::string& target, const std::string& name, const std::vector<unsigned char>& bytes)
{
    Put(target, name, bytes.data(), bytes.size());
}

// Builds an opaque picture whose colours follow from the pixel index. The product is cut to 24
// bits and the alpha byte is added: pixel 0 is 0xFF000000, pixel 1 is 0xFF3F1D27, and pixel 5
// gives 0x13B91C3, which becomes 0xFF3B91C3.
StorePicture Picture(int w, int h)
{
    StorePicture p;
    p.width = w;
    p.height = h;
    for (int i = 0; i < w * h; ++i)
        p.pixels.push_back(0xFF000000u | (i * 0x3F1D27u & 0xFFFFFFu));
    return p;
}

void Bmp()
{
    Put("bmp", "rgb24.bmp", StoreBmp::Write(Picture(3, 2)));
    StoreBmpWriteOptions palette;
    palette.palette8 = true;
    Put("bmp", "palette8.bmp", StoreBmp::Write(Picture(2, 2), palette));
    StoreBmpWriteOptions topDown;
    topDown.bottomUp = false;
    topDown.pixelsPerMetre = 2835;
    Put("bmp", "topdown.bmp", StoreBmp::Write(Picture(2, 3), topDown));
}

void Wav()
{
    StoreWave mono;
    mono.rate = 8000;
    mono.samples = {0, 1000, -1000, 32767, -32768};
    Put("wav", "mono16.wav", StoreWav::Write(mono));
    StoreWave stereo;
    stereo.channels = 2;
    stereo.samples = {1, 2, 3, 4};
    Put("wav", "stereo16.wav", StoreWav::Write(stereo));
    // 8-bit samples with an odd chunk before the data: the reader's other roads
    std::vector<unsigned char> w = StoreWav::Write(mono);
    // An odd chunk is padded to an even length in RIFF: the size field says 3, while the chunk
    // takes 8 + 3 + 1 = 12 bytes.
    const unsigned char list[] = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
    // Offset 36 is where the data chunk starts after a 12-byte RIFF header and a 24-byte format
    // chunk. This relies on the writer using that layout. The format fields changed below lie
    // before 36, so the insertion does not move them.
    w.insert(w.begin() + 36, std::begin(list), std::end(list));
    w[34] = 8; // bits per sample
    w[32] = 1; // block align
    // The RIFF size leaves out its own first 8 bytes and must be taken after the insertion. With
    // five 16-bit samples the file grows from 54 to 66 bytes, so the field becomes 58.
    const std::uint32_t riff = static_cast<std::uint32_t>(w.size() - 8);
    std::memcpy(w.data() + 4, &riff, 4);
    Put("wav", "pcm8-list.wav", w);
}

void Dib()
{
    QImage rgb(3, 2, QImage::Format_RGB32);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            rgb.setPixel(x, y, qRgb(x * 80, y * 120, 200));
    Put("dib", "rgb24.dib", platform::ImageToPackedDib(rgb));
    QImage indexed(2, 2, QImage::Format_Indexed8);
    // The table comes before the pixels because a pixel value is an index into it. Three entries
    // allow 0 to 2, and the picture ends up with three red pixels and one green.
    indexed.setColorTable({qRgb(0, 0, 0), qRgb(255, 0, 0), qRgb(0, 255, 0)});
    indexed.fill(1);
    indexed.setPixel(1, 1, 2);
    Put("dib", "indexed8.dib", platform::ImageToPackedDib(indexed));
}

void MetaFile()
{
    CMetaFileDC meta;
    // The frame of an enhanced metafile is given in hundredths of a millimetre, so this is 25.4 by
    // 12.7 mm.
    const RECT frame{0, 0, 2540, 1270};
    meta.CreateEnhanced(nullptr, nullptr, &frame, nullptr);
    CBrush red(RGB(255, 0, 0));
    meta.SelectObject(&red);
    meta.Rectangle(0, 0, 20, 10);
    meta.MoveTo(0, 0);
    meta.LineTo(40, 20);
    meta.TextOut(2, 2, CString(u"Ab"));
    // Closing ends the recording and yields a handle that this function must delete, after its
    // bytes have been copied out.
    HENHMETAFILE h = meta.CloseEnhanced();
    const UINT size = GetEnhMetaFileBits(h, 0, nullptr);
    std::vector<unsigned char> bytes(size);
    GetEnhMetaFileBits(h, size, bytes.data());
    Put("metafile", "shapes.emf", bytes);
    DeleteEnhMetaFile(h);
    // Selecting the brush can leave a temporary wrapper for the one it replaced; these are dropped
    // here.
    CGdiObject::DeleteTempMap();
}

void Archive()
{
    // the reads (count, then one byte each: see archive_fuzz.cpp), then the values stored
    const std::vector<unsigned char> reads = {0, 2, 5, 9, 10, 12, 12, 12};
    // The values below must be stored in the order of the read codes: 0 BYTE, 2 WORD, 5 int, 9
    // long long, 10 double and 12 CString three times. Each code is below 15, so the reader's
    // remainder leaves it as it is. The strings cover plain text, a character outside Latin-1 and
    // a length of 300, which one byte cannot hold.
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ar << BYTE(7) << WORD(0x1234) << int(-5) << static_cast<long long>(1) << 2.5;
        ar << CString(u"plain") << CString(u"wide \u20ac") << CString(std::u16string(300, u'x').c_str());
        // Closing flushes what the archive still buffers; without it the file's bytes below could
        // be incomplete.
        ar.Close();
    }
    std::vector<unsigned char> bytes;
    bytes.push_back(static_cast<unsigned char>(reads.size()));
    bytes.insert(bytes.end(), reads.begin(), reads.end());
    const BYTE* p = file.GetBuffer();
    // GetLength bounds the copy to the bytes written, as the buffer itself may be larger.
    bytes.insert(bytes.end(), p, p + file.GetLength());
    Put("archive", "values.bin", bytes);
}

// Edit scripts (SqliteEdits.h) for a database: tables and columns are picked by name here and
// written as the numbers the script reads.
class Script {
public:
    // Collects the table names whose positions become the table numbers of the script. The order
    // and the filter have to agree with the numbering used when the script is applied, or edits
    // land in other tables. The database is not owned and must stay open while calls on the Script
    // look up columns.
    explicit Script(sqlite3* db) : m_db(db)
    {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(
            db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY name", -1,
            &s, nullptr);
        while (sqlite3_step(s) == SQLITE_ROW)
            m_tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
        sqlite3_finalize(s);
    }
    bool Has(const std::string& table) const
    {
        return std::find(m_tables.begin(), m_tables.end(), table) != m_tables.end();
    }
    // op, table, row (u16), column, then the operation's own bytes
    Script& Cell(unsigned op, const std::string& table, unsigned row, const std::string& column,
                 std::vector<unsigned char> rest = {})
    {
        m_bytes.push_back(static_cast<unsigned char>(op));
        m_bytes.push_back(TableIndex(table));
        // The row goes low byte first: row 258 is written as 2, 1.
        m_bytes.push_back(static_cast<unsigned char>(row & 0xFF));
        m_bytes.push_back(static_cast<unsigned char>(row >> 8));
        m_bytes.push_back(ColumnIndex(table, column));
        m_bytes.insert(m_bytes.end(), rest.begin(), rest.end());
        // Returning the script lets calls be chained, which appends several edits to one seed.
        return *this;
    }
    // The text is preceded by its length in one byte, so it may have at most 255 bytes. For
    // "int32[" the rest is a 6 and six characters, making 12 bytes with the five that Cell writes.
    Script& Text(const std::string& table, unsigned row, const std::string& column, const std::string& text)
    {
        std::vector<unsigned char> rest{static_cast<unsigned char>(text.size())};
        rest.insert(rest.end(), text.begin(), text.end());
        return Cell(2, table, row, column, rest);
    }
    // op 8..11 take the table and, for a trigger, the event
    Script& Schema(unsigned op, const std::string& table, unsigned char extra = 0)
    {
        m_bytes.push_back(static_cast<unsigned char>(op));
        m_bytes.push_back(TableIndex(table));
        // The extra byte is written for op 9 alone. After another op it would be taken for the
        // start of the next edit.
        if (op == 9)
            m_bytes.push_back(extra);
        return *this;
    }
    const std::vector<unsigned char>& Bytes() const { return m_bytes; }

private:
    unsigned char TableIndex(const std::string& table) const
    {
        const auto it = std::find(m_tables.begin(), m_tables.end(), table);
        // An unknown name stops the run, so a renamed table cannot silently produce a seed that
        // edits something else.
        if (it == m_tables.end()) {
            std::fprintf(stderr, "no table %s\n", table.c_str());
            std::exit(1);
        }
        return static_cast<unsigned char>(it - m_tables.begin());
    }
    unsigned char ColumnIndex(const std::string& table, const std::string& column) const
    {
        // Preparing the query is enough to learn the column names in table order, so it is never
        // stepped. If preparing fails, s stays null, the loop is skipped, finalizing null does
        // nothing, and the column is reported as not found.
        sqlite3_stmt* s = nullptr;
        const std::string sql = "SELECT * FROM \"" + table + "\" LIMIT 0";
        sqlite3_prepare_v2(m_db, sql.c_str(), -1, &s, nullptr);
        int found = -1;
        for (int c = 0; s && c < sqlite3_column_count(s); ++c)
            if (column == sqlite3_column_name(s, c))
                found = c;
        sqlite3_finalize(s);
        if (found < 0) {
            std::fprintf(stderr, "no column %s.%s\n", table.c_str(), column.c_str());
            std::exit(1);
        }
        return static_cast<unsigned char>(found);
    }

    sqlite3* m_db;
    std::vector<std::string> m_tables;
    std::vector<unsigned char> m_bytes;
};

// Edge values of SqliteEdits' table (op 0): the index of each.
constexpr unsigned char kMinus100 = 13, kTwoTo32 = 18, kInt64Max = 21;

// Writes the edit seeds for one kind of database. The target names the corpus directory and also
// picks the table names, because the dictionary tables are called differently in a store and in an
// item file. The database is only read, to turn names into numbers.
void StoreScripts(sqlite3* db, const std::string& target)
{
    // An empty script makes no edits, so this seed stands for the fixture as it is.
    Put(target, "unchanged", "", 0);
    // The Script passed in is a temporary that the chained calls return by reference. It lives
    // until the end of the whole statement, so its bytes are written in time.
    auto put = [&](const char* name, const Script& s) { Put(target, name, s.Bytes()); };
    const std::string member = target == "store" ? "member" : "dict_member";
    const std::string type = target == "store" ? "type" : "dict_type";
    put("member-type-unparsed", Script(db).Text(member, 3, "type_text", "int32["));
    put("member-type-class", Script(db).Text(member, 1, "type_text", "Nowhere*"));
    // The last byte is an index into the table of edge values, not the value itself: the script is
    // 0, the table, 2, 0, the column, 13.
    put("member-size-negative", Script(db).Cell(0, member, 2, "size", {kMinus100}));
    put("member-offset-huge", Script(db).Cell(0, member, 4, "off", {kTwoTo32}));
    put("type-kind-unknown", Script(db).Cell(1, type, 1, "kind", {99}));
    put("type-size-max", Script(db).Cell(0, type, 0, "size", {kInt64Max}));
    put("type-deleted", Script(db).Cell(5, type, 2, "id"));
    put("member-as-view", Script(db).Schema(8, member));
    if (target == "store") {
        put("page-byte-flipped", Script(db).Cell(3, "page", 1, "bytes", {8, 0, 0x40}));
        put("page-cut-short", Script(db).Cell(6, "page", 0, "bytes", {100, 0}));
        put("page-first-block", Script(db).Cell(0, "page", 2, "first_block", {kMinus100}));
        put("segment-hwm-huge", Script(db).Cell(0, "segment", 0, "hwm", {kTwoTo32}));
        put("trigger-on-page", Script(db).Schema(9, "page", 1));
        // Two edits in one script: the first takes an edge value by index, the second carries its
        // byte directly.
        put("usage-counts",
            Script(db).Cell(0, "type_usage", 0, "slots", {kInt64Max}).Cell(1, "type_usage", 1, "singles", {0xFF}));
    }
}

// The tiny store with a list past one chunk of element slots (its elements the tiny items
// again and again), in the first segment among the objects the store road walks.
void LargeListStore(const std::string& tiny)
{
    const std::string path = fuzz::ScratchDirectory() + "/large-list.store";
    std::error_code ec;
    // copy_file without an overwrite option refuses an existing target, so a copy left by an
    // earlier run is removed first.
    std::filesystem::remove(path, ec);
    std::filesystem::copy_file(tiny, path, ec);
    try {
        StoreConnection connection(engine::FromUtf8(path), 3, nullptr);
        engine::Db& db = connection.GetDb();
        const std::uint32_t type = connection.EnsureCollectionType(engine::FromUtf8("list"), engine::FromUtf8("Item"));
        std::vector<StoreKey> items;
        // Gathers the keys of the Item objects in segment 1, the segment the list is created in
        // below. At least one must be there, since their number is the divisor when the elements
        // are picked.
        StoreObjectWalker walker(engine::Heap::Of(db).SegmentHandle(1));
        StoreKey object = 0;
        const StoreTypeInfo* t = nullptr;
        unsigned n = 0;
        for (; walker.Next(object, t, n); walker.Step())
            if (t && t->Name() == "Item")
                items.push_back(object);
        std::vector<StoreKey> elements;
        // Three elements more than a chunk holds force a second chunk. The keys repeat in turn:
        // with two items the picks are 0, 1, 0, 1 and so on.
        for (std::uint32_t i = 0; i < engine::StoredCollections::kChunkElements + 3; ++i)
            elements.push_back(items[i % items.size()]);
        // Creating the list and filling it share one write scope, so both are committed together.
        engine::WriteScope scope(db);
        const StoreKey list = engine::StoredCollections::Create(db, 1, type);
        engine::StoredCollections::AppendAll(db, list, elements.data(), elements.size());
        scope.Commit();
    } catch (StoreException* e) {
        std::fprintf(stderr, "the large-list store cannot be written: %s\n", engine::ToUtf8(e->GetMessage()).c_str());
        std::exit(1);
    }
    // as small as SQLite can keep it (a seed is read whole for every input made from it)
    sqlite3* db = nullptr;
    // The store connection closed at the end of the try block, so it no longer holds the file when
    // VACUUM rewrites it. The bytes are read only after this handle is closed too.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK)
        sqlite3_exec(db, "VACUUM", nullptr, nullptr, nullptr);
    // SQLite can hand out a handle even when opening fails, so it is closed in both cases.
    sqlite3_close(db);
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    Put("store", "large-list.store", bytes.data(), bytes.size());
}

// Builds the tiny store and its item file by the same steps as item_fuzz.cpp, so the table and
// column numbers in the item scripts fit the database they are later applied to.
void Stores()
{
    fuzz::StartEngine();
    const std::string store = fuzz::ScratchDirectory() + "/seed.store";
    // Declared outside the try block because the item file's path is needed after the connection
    // is gone.
    CString item;
    try {
        StoreFixtures::BuildTinyStore(store);
        StoreConnection connection(engine::FromUtf8(store), 3, nullptr);
        connection.FetchItemFile(engine::FromUtf8("Tiny"), item);
    } catch (StoreException* e) {
        std::fprintf(stderr, "the tiny store cannot be written: %s\n", engine::ToUtf8(e->GetMessage()).c_str());
        std::exit(1);
    }
    // Runs after the connection above has closed, so the copy is taken from a store no longer in
    // use here.
    LargeListStore(store);
    sqlite3* db = nullptr;
    sqlite3_open_v2(store.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    StoreScripts(db, "store");
    sqlite3_close(db);
    sqlite3_open_v2(engine::ToUtf8(item).c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    StoreScripts(db, "item");
    sqlite3_close(db);
}

} // namespace

void Workbooks()
{
    using namespace platform::activex::sheet;
    Workbook empty;
    Put("workbook", "empty.shwb", WriteWorkbook(empty));
    Workbook book;
    // A new workbook already has a sheet to fill. Adding another below may move the sheets in
    // memory, so this reference must not be used after that.
    Sheet& first = book.sheets.front();
    first.name = CString(u"Entries");
    first.headings[1] = CString(u"Name");
    first.headings[2] = CString(u"Größe");
    first.colWidths[2] = 2400;
    first.rowHeights[3] = 600;
    Cell text;
    text.type = kText;
    text.text = CString(u"Spanner");
    first.cells[CellKey(1, 1)] = text;
    Cell number;
    number.type = kNumber;
    number.number = 0.25;
    number.format = kBold | kAlignCentre;
    first.cells[CellKey(1, 2)] = number;
    first.selection = {Range{-1, -1, 1, 1}, Range{2, 1, 3, 2}};
    DrawingObject frame;
    frame.id = 1;
    // The fractions used for positions, such as 1.5 and 4.25, are exact in a float, so they can be
    // compared after a round trip without rounding.
    frame.x1 = 1.5f;
    frame.y1 = 1;
    frame.x2 = 3;
    frame.y2 = 4.25f;
    frame.kind = 2;
    frame.tag = CString(u"FRAME");
    first.objects.push_back(frame);
    first.selectedObjects = {1};
    // Kept above the highest id in use, which is 1 here.
    book.nextObjectId = 2;
    book.sheets.push_back(Sheet{});
    // A single cell far from the origin, in contrast to the first sheet's neighbouring cells.
    book.sheets.back().cells[CellKey(16000, 50)] = text;
    book.current = 2;
    Put("workbook", "two-sheets.shwb", WriteWorkbook(book));
    // two objects of one group and a loose one
    Workbook grouped;
    for (LONG id = 1; id <= 3; ++id) {
        DrawingObject o;
        o.id = id;
        o.x1 = static_cast<float>(id);
        o.y1 = 2;
        o.x2 = static_cast<float>(id) + 0.5f;
        o.y2 = 3.75f;
        o.kind = id;
        // Objects 1 and 2 share group 4, and object 3 gets 0 for no group. The next free id set
        // below is 5, above both the object ids and the group number.
        o.group = id < 3 ? 4 : 0;
        grouped.sheets.front().objects.push_back(o);
    }
    grouped.sheets.front().selectedObjects = {1, 2};
    grouped.nextObjectId = 5;
    Put("workbook", "grouped.shwb", WriteWorkbook(grouped));
}

// The application object is built before any seed because the metafile seed draws text, and the
// platform variable is set before that so no display is needed. The root directory must also be
// set before the writers run. A wrong argument count returns 2, while a failed store build exits
// with 1.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz-seeds DIR\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    g_root = argv[1];
    Bmp();
    Wav();
    Dib();
    MetaFile();
    Archive();
    Stores();
    Workbooks();
    return 0;
}
