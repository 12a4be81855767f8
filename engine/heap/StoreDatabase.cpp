/*
 * Answers questions about segments, addresses and type statistics from the heap, and walks a
 * segment's typed blocks by reading its page rows directly. A segment handle carries only its
 * store and number, so details are looked up in the heap at each call. In the walker, the
 * constructor, Seek and Step each set a position and then let FindTyped parse block headers from
 * there, with LoadPage bringing in the page that holds each header. Next and NextBlock only report
 * the block found, so a caller alternates them with Step until they return FALSE.
 */
#include <engine/heap/StoreDatabase.h>

#include <engine/db/Db.h>
#include <engine/vocabulary.h>
#include <engine/db/Schema.h>
#include <engine/heap/Heap.h>
#include <engine/heap/PageCodec.h>
#include <engine/values/StoreValueRef.h>

#include <cstring>

// ---- StoreSegment, StorePageRecord, StoreAddress ----

CString StoreSegment::GetName() const
{
    engine::SegmentInfo info;
    if (!engine::Heap::Of(*m_db).GetSegment(m_number, info))
        return CString();
    return engine::FromUtf8(info.name);
}

StorePageRecord::~StorePageRecord()
{
    StoreFree(m_pszName);
}

// A null segment gives segment number 0 and no store, in which case IsValid looks in the workspace
// store instead.
StoreAddress::StoreAddress(StoreSegment* s, unsigned offset)
    : m_key(engine::MakeKey(s ? s->GetNumber() : 0, offset)), m_db(s ? &s->GetDb() : nullptr)
{}

StoreKey StoreAddress::GetAddress(StoreSegment* s, unsigned offset)
{
    return engine::MakeKey(s ? s->GetNumber() : 0, offset);
}

StoreKey StoreAddress::GetAddress(int segment, unsigned offset)
{
    return engine::MakeKey(static_cast<std::uint32_t>(segment), offset);
}

BOOL StoreAddress::IsValid() const
{
    engine::Db* db = m_db ? m_db : engine::Db::Workspace();
    if (!db || m_key == 0)
        return FALSE;
    engine::BlockInfo b;
    return engine::Heap::Of(*db).FindBlock(m_key, b) && !b.IsFree() ? TRUE : FALSE;
}

// ---- StoreDatabase ----

StoreDatabase::StoreDatabase(engine::Db& db) : m_db(&db) {}
StoreDatabase::~StoreDatabase() = default;

BOOL StoreDatabase::Contains(const StoreValueRef* a, const StoreValueRef* b) const
{
    // Two null references count as the same value; a null and a non-null one do not.
    if (!a || !b)
        return a == b ? TRUE : FALSE;
    // References hold normalised keys (block starts of arrays and texts become body starts).
    return a->GetKey() == b->GetKey() ? TRUE : FALSE;
}

StoreKey StoreDatabase::GetHandle(const StoreValueRef* ref) const
{
    return ref ? ref->GetKey() : 0;
}

// Two passes over the usage rows: the first counts the typed ones to size the array, the second
// fills it. Rows for types 12 and 15 plus an unnamed row give three records, the unnamed one last
// at index 2. A null segment returns null with count 0, while a segment without typed blocks still
// yields the one unnamed record.
StorePageRecord* StoreDatabase::GetPageRange(StoreSegment* s, int& count)
{
    count = 0;
    if (!s)
        return nullptr;
    engine::Heap& heap = engine::Heap::Of(*m_db);
    const std::vector<engine::UsageRow> rows = heap.Usage(s->GetNumber());
    std::size_t typed = 0;
    for (const auto& r : rows)
        if (r.typeId != engine::kUnnamedTypeId)
            ++typed;
    auto* out = new StorePageRecord[typed + 1];
    std::size_t i = 0;
    try {
        for (const auto& r : rows) {
            if (r.typeId == engine::kUnnamedTypeId)
                continue;
            StorePageRecord& rec = out[i++];
            rec.m_nSingles = static_cast<unsigned>(r.singles);
            rec.m_nArrays = static_cast<unsigned>(r.arrays);
            rec.m_nSlots = r.slotCount;
            unsigned size = 0;
            heap.TypeSize(r.typeId, size);
            rec.m_nSlotSize = size;
            rec.m_nArrayExtra = 0;
            // A type id without a row in the type table is still reported, under the name "?".
            engine::Statement n = m_db->Query("SELECT name FROM type WHERE id = ?", r.typeId);
            const std::string name = n.Step() ? n.Text(0) : std::string("?");
            rec.m_pszName = engine::DupForCaller(std::to_string(r.typeId) + " " + name);
        }
        // After the loop i equals typed, so this is the extra last element. Without an unnamed
        // usage row its counts stay zero.
        StorePageRecord& unnamed = out[i];
        for (const auto& r : rows) {
            if (r.typeId != engine::kUnnamedTypeId)
                continue;
            unnamed.m_nArrays = static_cast<unsigned>(r.arrays);
            unnamed.m_nSlots = r.slotCount;
        }
        unnamed.m_nSlotSize = 1;
        unnamed.m_nArrayExtra = engine::kBlockHeaderBytes;
        unnamed.m_pszName = engine::DupForCaller(kUnnamedRecordName);
    } catch (...) {
        // The name lookups can throw after some records are filled; delete[] runs the destructors,
        // which free the names already assigned.
        delete[] out;
        throw;
    }
    count = static_cast<int>(typed + 1);
    return out;
}

// Ownership passes to the caller only through records. When that is null the array is freed here,
// so asking for the count alone does not leak.
void StoreDatabase::GetPageRange(StoreSegment* s, int* count, StorePageRecord** records)
{
    int n = 0;
    StorePageRecord* r = GetPageRange(s, n);
    if (count)
        *count = n;
    if (records)
        *records = r;
    else
        delete[] r;
}

int StoreDatabase::GetSegmentCount()
{
    return engine::Heap::Of(*m_db).SegmentCount();
}

void StoreDatabase::GetSegmentInfo(int n, int* numbers, int& count)
{
    count = 0;
    if (!numbers || n <= 0)
        return;
    for (std::uint32_t seg : engine::Heap::Of(*m_db).SegmentNumbers()) {
        if (count >= n)
            break;
        numbers[count++] = static_cast<int>(seg);
    }
}

StoreSegment* StoreDatabase::GetSegment(int number)
{
    if (number <= 0)
        return nullptr;
    return engine::Heap::Of(*m_db).SegmentHandle(static_cast<std::uint32_t>(number));
}

// ---- StoreObjectWalker ----

struct StoreObjectWalker::Impl {
    engine::Db* db = nullptr;
    engine::Heap* heap = nullptr;
    std::uint32_t seg = 0;
    // Offset where the used part of the segment ends. A block reaching past it is treated as
    // damage, and 0 makes the walk empty.
    std::uint64_t hwm = 0;
    unsigned pageSize = 0;
    // Open query whose last row read is page pageNo, as long as rowsOpen is set.
    engine::Statement rows;
    bool rowsOpen = false;
    std::int64_t pageNo = -1; // page held in buf
    std::vector<unsigned char> buf;
    // Segment offset of the header to examine next; while have is set it is the start of cur.
    std::uint64_t pos = 0;
    bool have = false;
    engine::BlockInfo cur;

    // Makes buf hold page p. The following page is taken from the open query with one more step,
    // while any other jump starts a new query: after page 3, page 4 just steps, but page 9 or page
    // 1 queries again from there.
    void LoadPage(std::uint64_t p)
    {
        if (static_cast<std::int64_t>(p) == pageNo)
            return;
        // The rowsOpen test is needed because pageNo is -1 when nothing is loaded, which would
        // make page 0 look like the next row of a query that does not exist.
        if (!(rowsOpen && static_cast<std::int64_t>(p) == pageNo + 1)) {
            rows =
                db->HasPageChecksums()
                    ? db->Query(
                          "SELECT pageno, bytes, checksum FROM page WHERE seg = ? AND pageno >= ? ORDER BY pageno", seg,
                          p)
                    : db->Query("SELECT pageno, bytes FROM page WHERE seg = ? AND pageno >= ? ORDER BY pageno", seg, p);
            rowsOpen = true;
        }
        // a coded row is decoded straight into buf
        const unsigned char* bytes = rows.Step() && rows.UInt64(0) == p
                                         ? engine::PageRowBytes(rows.Blob(1), static_cast<std::size_t>(rows.Bytes(1)),
                                                                db->CodedPages(), buf.data(), pageSize)
                                         : nullptr;
        // Null covers three cases: no row left, a row for a later page because p is missing, and a
        // row that is neither a full page nor decodable.
        if (!bytes) {
            rowsOpen = false;
            pageNo = -1; // buf may hold part of a decoded row
            engine::Throw(kErrNotAStore,
                          "The store file is damaged (page " + std::to_string(seg) + ":" + std::to_string(p) + ").");
        }
        if (db->HasPageChecksums()) {
            try {
                // The checksum is taken over the decoded page, and pageNo is set only after it
                // passes, so a page that failed is not served from buf on a later call.
                engine::CheckPageChecksum(seg, static_cast<std::uint32_t>(p), bytes, pageSize, rows, 2);
            } catch (...) {
                rowsOpen = false;
                pageNo = -1;
                throw;
            }
        }
        // A raw row still points into the statement's own memory, which the next step invalidates,
        // so it is copied. A decoded row is already in buf.
        if (bytes != buf.data())
            std::memcpy(buf.data(), bytes, pageSize);
        pageNo = static_cast<std::int64_t>(p);
    }

    // Moves to the first typed block starting at or after pos.
    void FindTyped()
    {
        // Cleared first, so that reaching the end or throwing on damage leaves no stale current
        // block.
        have = false;
        while (pos + engine::kBlockHeaderBytes <= hwm) {
            LoadPage(pos / pageSize);
            // The header can be read from a single page: block sizes are multiples of 8 and so are
            // page sizes, so an 8-byte header starting on such a boundary does not straddle two
            // pages.
            const unsigned char* h = buf.data() + pos % pageSize;
            const std::uint32_t type =
                std::uint32_t(h[0]) | std::uint32_t(h[1]) << 8 | std::uint32_t(h[2]) << 16 | std::uint32_t(h[3]) << 24;
            const std::uint32_t n =
                std::uint32_t(h[4]) | std::uint32_t(h[5]) << 8 | std::uint32_t(h[6]) << 16 | std::uint32_t(h[7]) << 24;
            engine::BlockInfo b;
            b.typeId = type;
            b.n = n;
            // The second header word has two meanings: a byte count for unnamed and free blocks,
            // an element count for typed ones.
            if (type == engine::kUnnamedTypeId || type == engine::kFreeTypeId) {
                b.bodyBytes = n;
            } else {
                unsigned ts = 0;
                if (!heap->TypeSize(type, ts))
                    engine::Throw(kErrNotAStore, "The store file is damaged (page " + std::to_string(seg) + ":" +
                                                     std::to_string(pos / pageSize) + ").");
                // A count of 0 marks a single object, which still occupies one element. With a
                // type size of 12, n = 3 gives a 36-byte body, rounded to 40, and a block of 48
                // bytes; n = 0 gives 12, 16 and 24.
                b.bodyBytes = std::uint64_t(ts) * std::max<std::uint32_t>(n, 1);
            }
            b.size = engine::kBlockHeaderBytes + engine::RoundUp8(b.bodyBytes);
            b.start = engine::MakeKey(seg, static_cast<std::uint32_t>(pos));
            if (pos + b.size > hwm || (!b.IsFree() && b.bodyBytes > engine::kMaxValueBytes)) // damage, never a block
                engine::Throw(kErrNotAStore, "The store file is damaged (page " + std::to_string(seg) + ":" +
                                                 std::to_string(pos / pageSize) + ").");
            if (b.IsTyped()) {
                cur = b;
                have = true;
                return;
            }
            // Each pass moves on by at least the header size, so the loop ends. A large block is
            // skipped without loading the pages its body covers.
            pos += b.size;
        }
    }
};

// The buffer and the end offset must be set before FindTyped, which reads through both. With a
// null segment heap stays null and have false, so Seek and Step do nothing and Next returns FALSE.
StoreObjectWalker::StoreObjectWalker(StoreSegment* s) : m_impl(std::make_unique<Impl>())
{
    if (!s)
        return;
    m_impl->db = &s->GetDb();
    m_impl->heap = &engine::Heap::Of(*m_impl->db);
    m_impl->seg = s->GetNumber();
    m_impl->pageSize = m_impl->heap->PageSize();
    m_impl->buf.resize(m_impl->pageSize);
    engine::SegmentInfo info;
    if (m_impl->heap->GetSegment(m_impl->seg, info))
        m_impl->hwm = info.hwm;
    m_impl->pos = 0;
    m_impl->FindTyped();
}

StoreObjectWalker::~StoreObjectWalker() = default;

// Keys outside the segment are clamped: a lower segment restarts at offset 0, a higher one or an
// offset past the used part goes to the end. Inside a block the walk resumes after it: with a
// block at offsets 64 to 96, key 64 stays at 64 and key 80 moves to 96.
void StoreObjectWalker::Seek(StoreKey p)
{
    Impl& w = *m_impl;
    if (!w.heap)
        return;
    const std::uint32_t seg = engine::KeySegment(p);
    if (seg < w.seg) {
        w.pos = 0;
    } else if (seg > w.seg || engine::KeyOffset(p) >= w.hwm) {
        w.pos = w.hwm;
    } else {
        engine::BlockInfo b;
        if (!w.heap->FindBlock(p, b))
            w.pos = w.hwm;
        else
            w.pos = b.start == p ? engine::KeyOffset(p) : engine::KeyOffset(b.End() - 1) + 1;
    }
    w.FindTyped();
}

// Does not advance: repeated calls report the same block until Step or Seek. The outputs are left
// untouched when it returns FALSE.
BOOL StoreObjectWalker::NextBlock(StoreKey& object, std::uint32_t& typeId, unsigned& count)
{
    if (!m_impl->have)
        return FALSE;
    object = m_impl->cur.start;
    typeId = m_impl->cur.typeId;
    count = m_impl->cur.n;
    return TRUE;
}

BOOL StoreObjectWalker::Next(StoreKey& object, const StoreTypeInfo*& type, unsigned& count)
{
    std::uint32_t typeId = 0;
    if (!NextBlock(object, typeId, count))
        return FALSE;
    type = engine::ResolveTypeInfo(*m_impl->db, typeId);
    return TRUE;
}

void StoreObjectWalker::Step()
{
    Impl& w = *m_impl;
    if (!w.have)
        return;
    w.pos = engine::KeyOffset(w.cur.start) + w.cur.size;
    w.FindTyped();
}

unsigned StoreObjectWalker::CurrentSize() const
{
    return m_impl->have ? static_cast<unsigned>(m_impl->cur.size) : 0u;
}
