/*
 * Stores typed blocks in numbered segments whose bytes lie in fixed-size pages, kept as rows of a
 * SQLite database. Reads check the address against the segment's high-water mark (hwm) and take
 * pages from a least-recently-used cache, which decodes and checksums rows as it fills. A block is
 * found by walking headers from the page's first block; the resulting directory holds for one
 * layout generation, so code that moves headers or block borders calls LayoutChanged. Allocation
 * and freeing run in a WriteScope and keep pages, hwm, free_block and type_usage in step.
 */
#include <engine/heap/Heap.h>

#include <engine/core/StoreRuntime.h>
#include <engine/core/StoreSettings.h>
#include <engine/db/Schema.h>
#include <engine/heap/PageCodec.h>
#include <engine/heap/StoreDatabase.h>

#include <algorithm>
#include <cstring>

namespace engine {

namespace {

// Shared by all heaps of the process. While it is null, ResolveTypeInfo answers null for every
// type.
TypeInfoResolver g_typeInfoResolver = nullptr;

// Reads the low byte first whatever the machine's own order: the bytes 01 02 00 00 give 513. Block
// headers are stored this way.
std::uint32_t Le32(const unsigned char* p)
{
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}
void PutLe32(unsigned char* p, std::uint32_t v)
{
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
    p[2] = static_cast<unsigned char>(v >> 16);
    p[3] = static_cast<unsigned char>(v >> 24);
}

[[noreturn]] void ReadFault(StoreKey address)
{
    Throw(kErrReadFault, "Address " + AddressText(address) + " lies outside every stored block.");
}

// Raises kErrNotAStore, while a checksum mismatch raises kErrReadFault; CheckEnds turns the second
// into the first.
[[noreturn]] void DamagedPage(std::uint32_t seg, std::uint64_t pageno)
{
    Throw(kErrNotAStore,
          "The store file is damaged (page " + std::to_string(seg) + ":" + std::to_string(pageno) + ").");
}

// Process-wide switch. While it is off, CheckRowSum passes pages without marking them as summed,
// so they are still checked if their rows are read after it is turned on again.
bool g_verifyChecksums = true;

} // namespace

void VerifyPageChecksums(bool on)
{
    g_verifyChecksums = on;
}

// Segment and page number go into the sum along with the bytes. The bytes must be the decoded
// page, since StorePage sums a page before encoding it.
void CheckPageChecksum(std::uint32_t seg, std::uint32_t pageno, const unsigned char* bytes, std::size_t n,
                       const Statement& row, int column)
{
    if (!g_verifyChecksums || row.IsNull(column))
        return; // NULL: written before checksums existed
    if (row.Int64(column) != PageChecksum(seg, pageno, bytes, n))
        Throw(kErrReadFault, "Page " + std::to_string(seg) + ":" + std::to_string(pageno) +
                                 " of the store is damaged (its checksum does not match its bytes).");
}

namespace {} // namespace

void SetTypeInfoResolver(TypeInfoResolver resolver)
{
    g_typeInfoResolver = resolver;
}

const StoreTypeInfo* ResolveTypeInfo(Db& db, std::uint32_t typeId)
{
    return g_typeInfoResolver ? g_typeInfoResolver(db, typeId) : nullptr;
}

Heap::Heap(Db& db) : m_db(db), m_pageSize(db.PageSize()), m_pageShift(0), m_coded(db.CodedPages())
{
    // Scratch space for RowPage, large enough for one decoded page.
    m_decoded.resize(m_pageSize);
    // For a page size of 8192 the loop stops at 13; offsets are then split by shift and mask
    // instead of division.
    while ((1u << m_pageShift) < m_pageSize) // page sizes are powers of two
        ++m_pageShift;
    SetPageCacheBytes(StoreSettings::GetPageCacheBytes());
}
Heap::~Heap() = default;

Heap& Heap::Of(Db& db)
{
    return db.Ext<Heap>(ExtensionSlot::Heap);
}

// Called before cached segments or pages are used. Inside a transaction nothing is refreshed, so
// the caches stay as the transaction's own writes left them.
void Heap::Touch()
{
    if (!m_db.InTransaction())
        m_db.RefreshIfChanged();
}

// Recent page pointers point into m_pages and m_lastSegment into m_segments, so they are reset
// along with the maps. Clearing m_summed makes the checksums count again for pages read
// afterwards. The segment handles are kept, so pointers from SegmentHandle stay valid.
void Heap::DropCaches()
{
    LayoutChanged();
    ForgetRecent();
    m_pages.clear();
    m_lru.clear();
    m_lastMiss = {0, 0};
    m_lastSegment = nullptr;
    m_segments.clear();
    m_segmentsLoaded = false;
    m_typeSizes.clear();
    m_lastSizeType = 0;
    m_summed.clear();
}

// Sums a page once and remembers the success in one bit per page until DropCaches. Page 130, for
// example, is bit 2 of word 2. A failed page gets no bit and fails again at the next read.
bool Heap::CheckRowSum(std::uint32_t seg, std::uint32_t pageno, const unsigned char* bytes, const Statement& row,
                       int column, bool strict)
{
    if (!g_verifyChecksums || row.IsNull(column))
        return true; // NULL: written before checksums existed
    std::vector<std::uint64_t>& bits = m_summed[seg];
    const std::size_t word = pageno / 64;
    const std::uint64_t bit = std::uint64_t{1} << (pageno % 64);
    if (word < bits.size() && (bits[word] & bit))
        return true;
    if (row.Int64(column) != PageChecksum(seg, pageno, bytes, m_pageSize)) {
        // The sum is taken a second time here just to raise the shared error message.
        if (strict)
            CheckPageChecksum(seg, pageno, bytes, m_pageSize, row, column); // throws the read fault
        return false;
    }
    if (word >= bits.size())
        bits.resize(word + 1, 0);
    bits[word] |= bit;
    return true;
}

// Checks that each segment's page rows end where its hwm says, looking at the last page only. With
// pages of 4096 bytes an hwm of 8200 needs 3 pages, so the highest pageno must be 2. A segment
// with hwm 0 must have no pages at all.
void Heap::CheckEnds()
{
    Touch();
    EnsureSegments();
    for (const auto& [number, info] : m_segments) {
        const std::uint64_t pages = (info.hwm + m_pageSize - 1) / m_pageSize;
        const auto last =
            m_db.QueryInt("SELECT max(pageno) FROM page WHERE seg = ?", static_cast<std::int64_t>(number));
        if (pages == 0) {
            if (last)
                DamagedPage(number, static_cast<std::uint64_t>(*last));
            continue;
        }
        // Names the surplus page when there are too many, and the expected last page when rows are
        // missing.
        if (!last || static_cast<std::uint64_t>(*last) != pages - 1)
            DamagedPage(number, last && *last > static_cast<std::int64_t>(pages - 1) ? static_cast<std::uint64_t>(*last)
                                                                                     : pages - 1);
        // Loading the page also checks its bytes. The message is copied before Delete because it
        // belongs to the exception; other errors pass through unchanged.
        try {
            LoadPage(number, static_cast<std::uint32_t>(pages - 1));
        } catch (StoreException* e) {
            if (e->GetCode() != kErrReadFault)
                throw;
            const std::string message = ToUtf8(e->GetMessage());
            e->Delete();
            Throw(kErrNotAStore, message);
        }
    }
}

// The budget never falls below two pages: a setting of 1000 bytes with pages of 4096 gives 8192.
// Shrinking it evicts pages at once.
void Heap::SetPageCacheBytes(std::size_t bytes)
{
    m_cacheBudget = std::max<std::size_t>(bytes, 2 * m_pageSize);
    while (m_pages.size() * m_pageSize > m_cacheBudget && !m_lru.empty())
        EvictLast();
}

// Needs a non-empty m_lru. The recent pointers go first because one may point to the page leaving
// the cache. As loading a page can end up here, a Page reference must not be relied on across
// another LoadPage.
void Heap::EvictLast()
{
    ForgetRecent();
    m_spare = m_pages.extract(m_lru.back());
    m_lru.pop_back();
}

// ---- segments ----

void Heap::EnsureSegments()
{
    // Reads the table once, until DropCaches or CreateSegment clears the flag. m_lastSegment
    // points into the map and has to go before the entries do.
    if (!m_segmentsLoaded) {
        m_lastSegment = nullptr;
        m_segments.clear();
        Statement s = m_db.Prepare("SELECT seg, name, hwm FROM segment ORDER BY seg");
        while (s.Step()) {
            SegmentInfo info;
            info.number = static_cast<std::uint32_t>(s.Int64(0));
            info.name = s.Text(1);
            info.hwm = s.UInt64(2);
            // Rounds up, so a partly filled last page counts.
            info.pages = static_cast<std::uint32_t>((info.hwm + m_pageSize - 1) / m_pageSize);
            m_segments[info.number] = info;
        }
        m_segmentsLoaded = true;
    }
}

// The reference leads into the cached map, so GrowTo and AllocateRun update hwm in place through
// it. Unlike Lookup, an unknown number throws.
SegmentInfo& Heap::Segment(std::uint32_t number)
{
    EnsureSegments();
    auto it = m_segments.find(number);
    if (it == m_segments.end())
        Throw(kErrInvalidKey, "Segment " + std::to_string(number) + " does not exist.");
    return it->second;
}

std::uint32_t Heap::CreateSegment(std::string_view name)
{
    if (name.size() > kMaxNameBytes)
        Throw(kErrTooLarge, "A segment name exceeds 255 bytes.");
    // The unsigned type matters: bytes from 0x80 up, as in UTF-8 text, pass instead of comparing
    // as negative.
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F)
            Throw(kErrConstraint, std::string_view("A segment name holds a control character."));
    WriteScope ws(m_db);
    // The first segment gets 1 and later ones the highest number plus one; gaps are not filled.
    // Numbers from kSessionSegmentBase up are kept for session segments.
    const std::int64_t next = m_db.QueryInt("SELECT coalesce(max(seg), 0) + 1 FROM segment").value_or(1);
    if (next >= static_cast<std::int64_t>(kSessionSegmentBase))
        Throw(kErrTooLarge, std::string_view("The store has no free segment number."));
    m_db.Run("INSERT INTO segment(seg, name, hwm) VALUES (?, ?, 0)", next, name);
    ws.Commit();
    // The cached map lacks the new row, so the next EnsureSegments reads the table again.
    m_segmentsLoaded = false;
    return static_cast<std::uint32_t>(next);
}

int Heap::SegmentCount()
{
    Touch();
    EnsureSegments();
    return static_cast<int>(m_segments.size());
}

std::vector<std::uint32_t> Heap::SegmentNumbers()
{
    Touch();
    std::vector<std::uint32_t> out;
    EnsureSegments();
    for (auto& [n, info] : m_segments)
        out.push_back(n);
    return out;
}

// Number 0 and session segments have no row here and give null without a search. A hit is
// remembered in m_lastSegment, which stays valid as long as the map is not cleared.
const SegmentInfo* Heap::LookupSlow(std::uint32_t number)
{
    if (number == 0 || IsSessionSegment(number))
        return nullptr;
    EnsureSegments();
    auto it = m_segments.find(number);
    if (it == m_segments.end())
        return nullptr;
    m_lastSegment = &it->second;
    return m_lastSegment;
}

// Gives a copy, which does not change when the segment grows or the map is reloaded.
bool Heap::GetSegment(std::uint32_t number, SegmentInfo& out)
{
    Touch();
    const SegmentInfo* info = Lookup(number);
    if (!info)
        return false;
    out = *info;
    return true;
}

StoreSegment* Heap::SegmentHandle(std::uint32_t number)
{
    SegmentInfo info;
    if (!GetSegment(number, info))
        return nullptr;
    // Each number gets one handle, made on first request and owned by the heap; later calls return
    // the same pointer.
    auto& h = m_handles[number];
    if (!h)
        h = std::make_unique<StoreSegment>(m_db, number);
    return h.get();
}

// ---- types ----

bool Heap::TypeSize(std::uint32_t typeId, unsigned& size)
{
    // Asks the last type first, then the map, then the database. Id 0 is excluded because a
    // m_lastSizeType of 0 means that nothing is remembered.
    if (typeId == m_lastSizeType && typeId != 0) {
        size = m_lastSize;
        return true;
    }
    auto it = m_typeSizes.find(typeId);
    if (it != m_typeSizes.end()) {
        size = it->second;
        m_lastSizeType = typeId;
        m_lastSize = size;
        return true;
    }
    const auto v = m_db.QueryInt("SELECT size FROM type WHERE id = ?", typeId);
    // A missing, negative or oversized entry is refused and not cached, so a type defined later is
    // still found.
    if (!v || *v < 0 || *v > static_cast<std::int64_t>(kMaxValueBytes))
        return false;
    size = static_cast<unsigned>(*v);
    m_typeSizes[typeId] = size;
    return true;
}

// Works out a block's sizes from its two header fields. For a type of 12 bytes and n = 3 the body
// is 36 bytes and the block 8 + 40 = 48; n = 0 means one single object with a body of 12. start is
// left for the caller to fill in.
bool Heap::Describe(std::uint32_t typeId, std::uint32_t n, BlockInfo& b)
{
    b.typeId = typeId;
    b.n = n;
    if (typeId == kUnnamedTypeId || typeId == kFreeTypeId) {
        // For unnamed and free blocks n is the body size in bytes itself.
        b.bodyBytes = n;
    } else {
        unsigned ts = 0;
        if (!TypeSize(typeId, ts))
            return false;
        b.bodyBytes = std::uint64_t(ts) * std::max<std::uint32_t>(n, 1);
    }
    b.size = kBlockHeaderBytes + RoundUp8(b.bodyBytes);
    return true;
}

// ---- pages ----

const Heap::Page& Heap::LoadPageSlow(std::uint32_t seg, std::uint32_t pageno)
{
    const PageId id{seg, pageno};
    for (int i = 0; i < kRecentPages; ++i)
        if (m_recent[i] && m_recentId[i] == id) {
            Page* page = m_recent[i];
            // splice relinks the list node without invalidating the iterator kept in the page.
            m_lru.splice(m_lru.begin(), m_lru, page->lru);
            m_recent[i] = m_hot; // the two change places
            m_recentId[i] = m_hotId;
            m_hot = page;
            m_hotId = id;
            return *page;
        }
    auto it = m_pages.find(id);
    if (it != m_pages.end()) {
        m_lru.splice(m_lru.begin(), m_lru, it->second.lru);
        Remember(id, &it->second);
        return it->second;
    }
    // A miss on the page after the one the last miss loaded is a reader going through the
    // segment in order: the pages ahead come with it in one statement (at most 32, at most an
    // eighth of the cache; a damaged one among them is left to fail when it is read itself).
    const bool ahead = m_lastMiss == PageId{seg, pageno - 1} && pageno > 0;
    m_lastMiss = id;
    if (ahead) {
        const SegmentInfo* info = Lookup(seg);
        // A cache of 64 pages allows 8 pages per read, one of 256 pages or more the full 32. Below
        // 16 pages the result is under 2 and the page is read alone.
        const std::uint64_t most = std::min<std::uint64_t>(32, m_cacheBudget / m_pageSize / 8);
        if (info && info->pages > pageno && most > 1) {
            const auto last = static_cast<std::uint32_t>(std::min<std::uint64_t>(info->pages - 1, pageno + most - 1));
            LoadPages(seg, pageno, last, false);
            // Set to the end of the run, so that a miss on the page right after it continues the
            // read-ahead.
            m_lastMiss = {seg, last};
            it = m_pages.find(id);
            // The page can still be absent when its row is missing or damaged. The single read
            // below then raises the error for it.
            if (it != m_pages.end()) {
                Remember(id, &it->second);
                return it->second;
            }
        }
    }
    const bool sums = m_db.HasPageChecksums();
    Statement s = m_db.Query(sums ? "SELECT first_block, bytes, checksum FROM page WHERE seg = ? AND pageno = ?"
                                  : "SELECT first_block, bytes FROM page WHERE seg = ? AND pageno = ?",
                             seg, pageno);
    if (!s.Step())
        DamagedPage(seg, pageno);
    const unsigned char* bytes = RowPage(s, 1);
    if (!bytes)
        DamagedPage(seg, pageno);
    if (sums)
        CheckRowSum(seg, pageno, bytes, s, 2, true);
    CachePage(seg, pageno, bytes, s.UInt64(0));
    Page& page = m_pages.find(id)->second;
    Remember(id, &page);
    return page;
}

// Loads a range into the cache ahead of use. A range past the hwm, or one that would take more
// than a quarter of the cache, is left alone: with a 4 MB cache at most 1 MB is fetched. A damaged
// page in the range does throw.
void Heap::Prefetch(StoreKey address, std::size_t n)
{
    if (n == 0)
        return;
    const std::uint32_t seg = KeySegment(address);
    const std::uint64_t off = KeyOffset(address);
    Touch();
    const SegmentInfo* info = Lookup(seg);
    if (!info || off + n > info->hwm)
        return;
    const auto first = static_cast<std::uint32_t>(off / m_pageSize);
    const auto last = static_cast<std::uint32_t>((off + n - 1) / m_pageSize);
    if (std::uint64_t(last - first + 1) * m_pageSize * 4 > m_cacheBudget)
        return;
    LoadPages(seg, first, last, true);
}

void Heap::LoadPages(std::uint32_t seg, std::uint32_t from, std::uint32_t last, bool strict)
{
    // Cached pages at the front need no row, and if all are cached no statement runs.
    while (from <= last && m_pages.count({seg, from}))
        ++from;
    if (from > last)
        return;
    const bool sums = m_db.HasPageChecksums();
    // open-ended, stepped only as far as needed (as ReadStreaming does)
    Statement s = m_db.Query(
        sums ? "SELECT pageno, first_block, bytes, checksum FROM page WHERE seg = ? AND pageno >= ? ORDER BY pageno"
             : "SELECT pageno, first_block, bytes FROM page WHERE seg = ? AND pageno >= ? ORDER BY pageno",
        seg, from);
    // Caching pages below may evict ones that the recent pointers refer to.
    ForgetRecent();
    while (s.Step()) {
        const auto pageno = static_cast<std::uint32_t>(s.Int64(0));
        if (pageno > last)
            break;
        // A cached page keeps its copy, which saves decoding and summing the row again.
        if (m_pages.count({seg, pageno}))
            continue;
        const unsigned char* bytes = RowPage(s, 2);
        if (strict) {
            if (!bytes)
                DamagedPage(seg, pageno);
            if (sums)
                CheckRowSum(seg, pageno, bytes, s, 3, true);
        } else if (!bytes || (sums && !CheckRowSum(seg, pageno, bytes, s, 3, false))) {
            // Without strict a bad page is just not cached; reading it on its own reports the
            // damage.
            continue;
        }
        CachePage(seg, pageno, bytes, s.UInt64(1));
    }
}

// Copies page rows straight to the caller without caching them, so a large read pushes no other
// pages out. Pages already cached are taken from the cache.
void Heap::ReadStreaming(StoreKey address, void* out, std::size_t n)
{
    if (n > kMaxStreamBytes)
        Throw(kErrTooLarge, std::string_view("A streaming read is limited to 1 MB."));
    const std::uint32_t seg = KeySegment(address);
    const std::uint64_t off = KeyOffset(address);
    Touch();
    const SegmentInfo* info = Lookup(seg);
    if (!info || off + n > info->hwm)
        ReadFault(address);
    // Comes after the range check, so an address past the hwm faults even for zero bytes. It also
    // keeps off + n - 1 from wrapping around at offset 0.
    if (n == 0)
        return;
    auto* dst = static_cast<unsigned char*>(out);
    const auto first = static_cast<std::uint32_t>(off / m_pageSize);
    const auto last = static_cast<std::uint32_t>((off + n - 1) / m_pageSize);
    // The part of page p that the read covers, copied from src (the page's bytes).
    auto copy = [&](std::uint32_t p, const unsigned char* src) {
        // With pages of 4096, a read of 200 bytes at 4000 takes 96 bytes from page 0 and puts the
        // other 104, from page 1, at dst + 96.
        const std::uint64_t pageStart = std::uint64_t(p) * m_pageSize;
        const std::uint64_t lo = std::max(pageStart, off), hi = std::min(pageStart + m_pageSize, off + n);
        std::memcpy(dst + (lo - off), src + (lo - pageStart), static_cast<std::size_t>(hi - lo));
    };
    std::uint32_t p = first;
    while (p <= last) {
        auto it = m_pages.find({seg, p});
        if (it != m_pages.end()) {
            copy(p, it->second.bytes.data());
            ++p;
            continue;
        }
        std::uint32_t to = p;
        // Extends the run up to the next cached page, so one statement serves all the uncached
        // pages between.
        while (to < last && !m_pages.count({seg, to + 1}))
            ++to;
        const bool sums = m_db.HasPageChecksums();
        // open-ended, stepped only as far as needed: an upper bound would cost a comparison of
        // every row's whole key record, which SQLite reads with the page's bytes
        Statement s =
            m_db.Query(sums ? "SELECT pageno, bytes, checksum FROM page WHERE seg = ? AND pageno >= ? ORDER BY pageno"
                            : "SELECT pageno, bytes FROM page WHERE seg = ? AND pageno >= ? ORDER BY pageno",
                       seg, p);
        for (; p <= to; ++p) {
            // A missing row shows up as the end of the rows or as a higher pageno than expected.
            if (!s.Step() || static_cast<std::uint32_t>(s.Int64(0)) != p)
                DamagedPage(seg, p);
            const unsigned char* bytes = RowPage(s, 1);
            if (!bytes)
                DamagedPage(seg, p);
            if (sums)
                CheckRowSum(seg, p, bytes, s, 2, true);
            copy(p, bytes);
        }
    }
}

// The result may lie in the row or in m_decoded, so it must be used before the next step or the
// next call. Callers treat null as a damaged page.
const unsigned char* Heap::RowPage(const Statement& row, int column)
{
    return PageRowBytes(row.Blob(column), static_cast<std::size_t>(row.Bytes(column)), m_coded, m_decoded.data(),
                        m_pageSize);
}

// Gives the bytes to store: the coded form when EncodePage succeeds, otherwise the page as it is.
// The pointer leads into m_coding or into the page, so it holds only until the next call or a
// change to the page.
std::pair<const unsigned char*, std::size_t> Heap::RowFor(const unsigned char* page)
{
    if (m_coded && EncodePage(page, m_pageSize, m_coding))
        return {m_coding.data(), m_coding.size()};
    return {page, m_pageSize};
}

void Heap::CachePage(std::uint32_t seg, std::uint32_t pageno, const unsigned char* bytes, std::uint64_t firstBlock)
{
    const PageId id{seg, pageno};
    auto it = m_pages.find(id);
    if (it != m_pages.end()) {
        // Copying a buffer onto itself with memcpy is undefined, hence the test. The block
        // directory stays, since a change of body bytes does not move blocks; layout changes are
        // caught by the generation.
        if (it->second.bytes.data() != bytes)
            std::memcpy(it->second.bytes.data(), bytes, m_pageSize);
        it->second.firstBlock = firstBlock;
        m_lru.splice(m_lru.begin(), m_lru, it->second.lru);
        return;
    }
    // Makes room for the new page before it is added. If several pages go, just the last node is
    // kept as the spare.
    while (!m_lru.empty() && (m_pages.size() + 1) * m_pageSize > m_cacheBudget)
        EvictLast();
    m_lru.push_front(id);
    // The evicted page's node and buffers are used again: no allocation once the cache is full.
    PageMap::node_type node = m_spare ? std::move(m_spare) : PageMap::node_type{};
    if (node) {
        node.key() = id;
    } else {
        // A map node can only be obtained by extracting it from a map, so a temporary one supplies
        // the first ones.
        PageMap tmp;
        tmp.emplace(id, Page{});
        node = tmp.extract(tmp.begin());
    }
    Page& p = node.mapped();
    p.bytes.assign(bytes, bytes + m_pageSize);
    p.firstBlock = firstBlock;
    p.lru = m_lru.begin();
    // A reused node still carries the directory of its former page.
    p.dir.clear();
    p.dirGeneration = 0;
    p.dirEnd = 0;
    p.dirDamage = 0;
    m_pages.insert(std::move(node));
}

// An update leaves first_block in the row alone, so firstBlock must then be the page's present
// value; SetFirstBlock is what changes it. The cache is updated after the row, so a failing
// statement does not leave the new bytes in the cache.
void Heap::StorePage(std::uint32_t seg, std::uint32_t pageno, const std::vector<unsigned char>& bytes,
                     std::uint64_t firstBlock, bool insert)
{
    const std::int64_t sum = PageChecksum(seg, pageno, bytes.data(), bytes.size());
    const auto [row, rowBytes] = RowFor(bytes.data());
    if (insert) {
        m_db.Prepare("INSERT INTO page(seg, pageno, first_block, bytes, checksum) VALUES (?, ?, ?, ?, ?)")
            .Bind(1, seg)
            .Bind(2, pageno)
            .Bind(3, firstBlock)
            .BindBlob(4, row, rowBytes)
            .Bind(5, sum)
            .Run();
    } else {
        m_db.Prepare("UPDATE page SET bytes = ?, checksum = ? WHERE seg = ? AND pageno = ?")
            .BindBlob(1, row, rowBytes)
            .Bind(2, sum)
            .Bind(3, seg)
            .Bind(4, pageno)
            .Run();
    }
    CachePage(seg, pageno, bytes.data(), firstBlock);
}

// Writes over existing pages; a null data pointer writes zeros. With pages of 4096, 5000 bytes at
// offset 4000 go out as 96, 4096 and 808. Block borders are not looked at: callers that change
// headers must call LayoutChanged.
void Heap::WriteRaw(std::uint32_t seg, std::uint64_t off, const unsigned char* data, std::size_t n)
{
    while (n > 0) {
        const auto pageno = static_cast<std::uint32_t>(off / m_pageSize);
        const auto inPage = static_cast<std::size_t>(off % m_pageSize);
        const std::size_t chunk = std::min<std::size_t>(n, m_pageSize - inPage);
        if (chunk == m_pageSize && !m_pages.count(PageId{seg, pageno})) {
            // A whole page that is not cached: written without reading it first.
            std::vector<unsigned char> bytes(m_pageSize, 0);
            if (data)
                std::memcpy(bytes.data(), data, chunk);
            Statement u = m_db.Prepare("UPDATE page SET bytes = ?, checksum = ? WHERE seg = ? AND pageno = ?");
            const auto [row, rowBytes] = RowFor(bytes.data());
            u.BindBlob(1, row, rowBytes)
                .Bind(2, PageChecksum(seg, pageno, bytes.data(), bytes.size()))
                .Bind(3, seg)
                .Bind(4, pageno)
                .Run();
            // An update of a missing row changes nothing and raises no error by itself, so the
            // count is checked. The other path finds a missing row through LoadPage.
            if (u.Changes() != 1)
                DamagedPage(seg, pageno);
            off += chunk;
            n -= chunk;
            if (data)
                data += chunk;
            continue;
        }
        const Page& p = LoadPage(seg, pageno);
        // Works on a copy, so the cached page keeps its old bytes until the row has been written.
        std::vector<unsigned char> bytes = p.bytes;
        const std::uint64_t first = p.firstBlock;
        if (data)
            std::memcpy(bytes.data() + inPage, data, chunk);
        else
            std::memset(bytes.data() + inPage, 0, chunk);
        StorePage(seg, pageno, bytes, first, false);
        off += chunk;
        n -= chunk;
        if (data)
            data += chunk;
    }
}

void Heap::ZeroRaw(std::uint32_t seg, std::uint64_t off, std::uint64_t n)
{
    // The zeroed range may contain block headers.
    LayoutChanged();
    WriteRaw(seg, off, nullptr, static_cast<std::size_t>(n));
}

// Stores the type and then n, four bytes each. Blocks start at multiples of 8, so a header never
// crosses a page border, which HeaderAt relies on.
void Heap::WriteHeader(std::uint32_t seg, std::uint64_t off, std::uint32_t typeId, std::uint32_t n)
{
    LayoutChanged();
    unsigned char h[8];
    PutLe32(h, typeId);
    PutLe32(h + 4, n);
    WriteRaw(seg, off, h, sizeof h);
}

// first_block names the block that covers a page's first byte, so this touches just the pages that
// begin inside the range. With pages of 4096, from 5000 to 13000 that is pages 2 and 3; page 1
// begins earlier and keeps its value.
void Heap::SetFirstBlock(std::uint32_t seg, std::uint64_t from, std::uint64_t to, std::uint64_t blockStart)
{
    LayoutChanged();
    const std::uint64_t firstPage = (from + m_pageSize - 1) / m_pageSize;
    if (to == 0 || firstPage * m_pageSize >= to)
        return;
    const std::uint64_t lastPage = (to - 1) / m_pageSize;
    m_db.Run("UPDATE page SET first_block = ? WHERE seg = ? AND pageno BETWEEN ? AND ?", blockStart, seg, firstPage,
             lastPage);
    // Cached copies are changed too, or Directory would start its walk at a block that is no
    // longer there.
    for (auto& [id, page] : m_pages)
        if (id.first == seg && id.second >= firstPage && id.second <= lastPage)
            page.firstBlock = blockStart;
}

// Extends the segment for one block that starts at the old hwm; that is why each new page gets the
// old hwm as its first block. AllocateRun adds many blocks and therefore writes its pages itself.
void Heap::GrowTo(std::uint32_t seg, std::uint64_t newHwm)
{
    LayoutChanged();
    SegmentInfo& info = Segment(seg);
    const std::uint64_t oldHwm = info.hwm;
    const auto pages = static_cast<std::uint32_t>((newHwm + m_pageSize - 1) / m_pageSize);
    const std::vector<unsigned char> zero(m_pageSize, 0);
    for (std::uint32_t p = info.pages; p < pages; ++p)
        StorePage(seg, p, zero, oldHwm, true);
    m_db.Run("UPDATE segment SET hwm = ? WHERE seg = ?", newHwm, seg);
    info.hwm = newHwm;
    info.pages = pages;
}

// Adds a block to the counters or takes it out, depending on sign. A single object counts as one
// slot, an array of 5 as five. Removal must pass the same type and n as the adding did, or the
// counters drift.
void Heap::AddUsage(std::uint32_t seg, const BlockInfo& b, int sign)
{
    std::int64_t singles = 0, arrays = 0, slotCount = 0, unnamed = 0;
    std::uint32_t type = b.typeId;
    if (b.IsTyped()) {
        singles = b.n == 0 ? 1 : 0;
        arrays = b.n == 0 ? 0 : 1;
        slotCount = b.n == 0 ? 1 : b.n;
    } else {
        // Blocks that are not typed are booked together. For a body of 13 bytes slots grows by the
        // rounded 16 and unnamed_bytes by 13.
        type = kUnnamedTypeId;
        arrays = 1;
        slotCount = static_cast<std::int64_t>(b.size - kBlockHeaderBytes);
        unnamed = static_cast<std::int64_t>(b.bodyBytes);
    }
    m_db.Run("INSERT INTO type_usage(seg, type_id, singles, arrays, slots, unnamed_bytes) VALUES (?, ?, ?, ?, ?, ?) "
             "ON CONFLICT(seg, type_id) DO UPDATE SET singles = singles + excluded.singles, "
             "arrays = arrays + excluded.arrays, slots = slots + excluded.slots, "
             "unnamed_bytes = unnamed_bytes + excluded.unnamed_bytes",
             seg, type, sign * singles, sign * arrays, sign * slotCount, sign * unnamed);
    // Drops a row whose counters have all returned to zero, so Usage does not list types without
    // blocks.
    if (sign < 0)
        m_db.Run("DELETE FROM type_usage WHERE seg = ? AND type_id = ? AND singles = 0 AND arrays = 0 "
                 "AND slots = 0 AND unnamed_bytes = 0",
                 seg, type);
}

// ---- allocation ----

StoreKey Heap::Allocate(std::uint32_t segment, std::uint32_t typeId, std::uint32_t n, std::uint64_t bodyBytes)
{
    if (typeId == kFreeTypeId)
        Throw(kErrConstraint, std::string_view("A free block cannot be allocated."));
    Touch();
    BlockInfo b;
    if (!Describe(typeId, n, b))
        Throw(kErrNotFound, "Type " + std::to_string(typeId) + " is not defined.");
    // UINT64_MAX means that the caller states no size; any other value must agree with the type.
    if (bodyBytes != UINT64_MAX && bodyBytes != b.bodyBytes)
        Throw(kErrConstraint, "A block of type " + std::to_string(typeId) + " has " + std::to_string(b.bodyBytes) +
                                  " body bytes, not " + std::to_string(bodyBytes) + ".");
    if (b.bodyBytes > kMaxValueBytes)
        Throw(kErrTooLarge, "Value of " + std::to_string(b.bodyBytes) + " bytes exceeds the limit.");
    WriteScope ws(m_db);
    SegmentInfo& info = Segment(segment);
    std::uint64_t start = 0;
    // Best fit: the smallest free block that is large enough, and among equals the one at the
    // lowest offset.
    Statement fit = m_db.Query(
        "SELECT off, size FROM free_block WHERE seg = ? AND size >= ? ORDER BY size, off LIMIT 1", segment, b.size);
    if (fit.Step()) {
        start = fit.UInt64(0);
        const std::uint64_t freeSize = fit.UInt64(1);
        // Ends the read before the same table is changed; the values needed are already copied.
        fit.Reset();
        BlockInfo freed;
        Describe(kFreeTypeId, static_cast<std::uint32_t>(freeSize - kBlockHeaderBytes), freed);
        m_db.Run("DELETE FROM free_block WHERE seg = ? AND off = ?", segment, start);
        AddUsage(segment, freed, -1);
        // Sizes are multiples of 8, so a remainder always has room for a header. Taking 40 bytes
        // from a free block of 64 leaves 24 at start + 40, with n = 16.
        const std::uint64_t rest = freeSize - b.size;
        if (rest > 0) {
            const std::uint64_t restStart = start + b.size;
            WriteHeader(segment, restStart, kFreeTypeId, static_cast<std::uint32_t>(rest - kBlockHeaderBytes));
            m_db.Run("INSERT INTO free_block(seg, off, size) VALUES (?, ?, ?)", segment, restStart, rest);
            BlockInfo remainder;
            Describe(kFreeTypeId, static_cast<std::uint32_t>(rest - kBlockHeaderBytes), remainder);
            AddUsage(segment, remainder, +1);
            // Pages that begin in the remainder named the old free block as their first one. Those
            // beginning in the allocated part stay correct, because that block starts at the same
            // place.
            SetFirstBlock(segment, restStart, start + freeSize, restStart);
        }
    } else {
        fit.Reset();
        start = info.hwm;
        // Keys carry a 32-bit offset, so a segment must end within that range.
        if (start + b.size > 0xFFFFFFFFull)
            Throw(kErrTooLarge, "Segment " + std::to_string(segment) + " is full.");
        GrowTo(segment, start + b.size);
    }
    // Only the header is written. The body is already zero, as Free clears what it returns and new
    // pages start zeroed.
    WriteHeader(segment, start, typeId, n);
    b.start = MakeKey(segment, static_cast<std::uint32_t>(start));
    AddUsage(segment, b, +1);
    ws.Commit();
    return b.start;
}

// Appends count single objects at the end of the segment, writing each page once instead of once
// per object. Free blocks are not used, so object i lies at the returned key plus i times the
// block size. bodies holds the objects packed at the type's size without padding; null gives
// zeroed objects.
StoreKey Heap::AllocateRun(std::uint32_t segment, std::uint32_t typeId, std::uint32_t count,
                           const unsigned char* bodies)
{
    if (typeId == kUnnamedTypeId || typeId == kFreeTypeId)
        Throw(kErrConstraint, std::string_view("A run holds typed objects."));
    Touch();
    BlockInfo b;
    if (!Describe(typeId, 0, b))
        Throw(kErrNotFound, "Type " + std::to_string(typeId) + " is not defined.");
    if (count == 0)
        Throw(kErrConstraint, std::string_view("A run holds at least one object."));
    WriteScope ws(m_db);
    LayoutChanged();
    SegmentInfo& info = Segment(segment);
    const std::uint64_t h = info.hwm;
    const std::uint64_t total = b.size * count;
    if (h + total > 0xFFFFFFFFull)
        Throw(kErrTooLarge, "Segment " + std::to_string(segment) + " is full.");
    const auto ts = static_cast<std::size_t>(b.bodyBytes);
    const std::uint64_t end = h + total;
    const auto firstPage = static_cast<std::uint32_t>(h / m_pageSize);
    const auto lastPage = static_cast<std::uint32_t>((end - 1) / m_pageSize);
    std::vector<unsigned char> bytes(m_pageSize);
    for (std::uint32_t p = firstPage; p <= lastPage; ++p) {
        const std::uint64_t pageStart = std::uint64_t(p) * m_pageSize;
        const bool existing = p < info.pages;
        std::uint64_t first;
        if (existing) {
            // The page that holds the old end keeps its earlier blocks and its first block.
            const Page& old = LoadPage(segment, p);
            bytes = old.bytes;
            first = old.firstBlock;
        } else {
            std::fill(bytes.begin(), bytes.end(), 0);
            // Rounds down to the block that covers the page's start. With h = 4000, blocks of 40
            // bytes and a page at 4096, (96 / 40) * 40 = 80 gives 4080.
            first = h + ((pageStart - h) / b.size) * b.size;
        }
        const std::uint64_t from = std::max(pageStart, h);
        const std::uint64_t to = std::min(pageStart + m_pageSize, end);
        // Starts with the block that covers from, which may have begun on the page before.
        for (std::uint64_t blk = h + ((from - h) / b.size) * b.size; blk < to; blk += b.size) {
            const std::uint64_t idx = (blk - h) / b.size;
            unsigned char header[8];
            PutLe32(header, typeId);
            PutLe32(header + 4, 0);
            // Clips each piece to this page. A block of 40 bytes at 4080 puts its header and 8
            // body bytes on one page of 4096 and the other 24 on the next.
            auto copy = [&](std::uint64_t at, const unsigned char* src, std::size_t n) {
                const std::uint64_t lo = std::max(at, from), hi = std::min(at + n, to);
                if (lo >= hi)
                    return;
                if (src)
                    std::memcpy(bytes.data() + (lo - pageStart), src + (lo - at), hi - lo);
                else
                    std::memset(bytes.data() + (lo - pageStart), 0, hi - lo);
            };
            copy(blk, header, 8);
            copy(blk + 8, bodies ? bodies + idx * ts : nullptr, ts);
        }
        StorePage(segment, p, bytes, first, !existing);
    }
    m_db.Run("UPDATE segment SET hwm = ? WHERE seg = ?", end, segment);
    info.hwm = end;
    info.pages = lastPage + 1;
    // Books the run in one statement: each object is one single and one slot.
    m_db.Run(
        "INSERT INTO type_usage(seg, type_id, singles, arrays, slots, unnamed_bytes) VALUES (?, ?, ?, 0, ?, 0) "
        "ON CONFLICT(seg, type_id) DO UPDATE SET singles = singles + excluded.singles, slots = slots + excluded.slots",
        segment, typeId, count, count);
    ws.Commit();
    return MakeKey(segment, static_cast<std::uint32_t>(h));
}

void Heap::Free(StoreKey blockStart)
{
    Touch();
    BlockInfo b;
    // The key must be the exact start of a live block. An address inside the body is refused, and
    // so is a block that is already free.
    if (!BlockAt(blockStart, b) || b.IsFree())
        Throw(kErrInvalidKey, "No stored value at " + KeyText(blockStart) + ".");
    WriteScope ws(m_db);
    const std::uint32_t seg = KeySegment(blockStart);
    SegmentInfo& info = Segment(seg);
    AddUsage(seg, b, -1);
    std::uint64_t s = KeyOffset(b.start), e = s + b.size;
    BlockInfo next;
    // The block after this one starts at e, so its header tells whether it is free. Free
    // neighbours are merged at each call, so one on either side is all there can be.
    if (e < info.hwm && ReadHeader(MakeKey(seg, static_cast<std::uint32_t>(e)), next) && next.IsFree()) {
        m_db.Run("DELETE FROM free_block WHERE seg = ? AND off = ?", seg, e);
        AddUsage(seg, next, -1);
        e += next.size;
    }
    // Headers hold no link backwards, so the free block before is looked up in the table and
    // counts only if it ends exactly at s. Free ranges 0-64 and 104-200 around a freed 64-104
    // become one block of 200 bytes.
    Statement prev =
        m_db.Query("SELECT off, size FROM free_block WHERE seg = ? AND off < ? ORDER BY off DESC LIMIT 1", seg, s);
    if (prev.Step() && prev.UInt64(0) + prev.UInt64(1) == s) {
        const std::uint64_t off = prev.UInt64(0), size = prev.UInt64(1);
        prev.Reset();
        BlockInfo pb;
        Describe(kFreeTypeId, static_cast<std::uint32_t>(size - kBlockHeaderBytes), pb);
        m_db.Run("DELETE FROM free_block WHERE seg = ? AND off = ?", seg, off);
        AddUsage(seg, pb, -1);
        s = off;
    }
    prev.Reset();
    // Clears the bodies and the old inner headers; Allocate hands the space out again without
    // clearing it.
    ZeroRaw(seg, s, e - s);
    WriteHeader(seg, s, kFreeTypeId, static_cast<std::uint32_t>(e - s - kBlockHeaderBytes));
    m_db.Run("INSERT INTO free_block(seg, off, size) VALUES (?, ?, ?)", seg, s, e - s);
    BlockInfo merged;
    Describe(kFreeTypeId, static_cast<std::uint32_t>(e - s - kBlockHeaderBytes), merged);
    AddUsage(seg, merged, +1);
    // Pages that begin anywhere in the merged range now belong to a single block.
    SetFirstBlock(seg, s, e, s);
    ws.Commit();
}

// ---- blocks and bytes ----

bool Heap::ReadHeader(StoreKey blockStart, BlockInfo& out)
{
    // Trusts blockStart to be a block's start: aligned bytes inside a body could also read as a
    // header. BlockAt is the call that verifies it.
    Touch();
    const SegmentInfo* info = Lookup(KeySegment(blockStart));
    return info && HeaderAt(*info, KeyOffset(blockStart), out);
}

// The header of the block at off, read from the cached page that holds it.
bool Heap::HeaderAt(const SegmentInfo& info, std::uint64_t off, BlockInfo& out)
{
    // Block starts are multiples of 8, and the alignment also keeps the header within one page.
    if ((off & 7) != 0 || off + kBlockHeaderBytes > info.hwm)
        return false;
    const Page& page = LoadPage(info.number, static_cast<std::uint32_t>(off / m_pageSize));
    const unsigned char* h = page.bytes.data() + off % m_pageSize;
    BlockInfo b;
    // An unknown type gives no size, so the walk cannot go on past such a header. out is left
    // untouched on failure.
    if (!Describe(Le32(h), Le32(h + 4), b))
        return false;
    b.start = MakeKey(info.number, static_cast<std::uint32_t>(off));
    if (off + b.size > info.hwm)
        return false;
    // No live block is larger than a value may be (only merged free blocks are): a header that
    // says otherwise is damage, never a size to read or allocate by.
    if (!b.IsFree() && b.bodyBytes > kMaxValueBytes)
        return false;
    out = b;
    return true;
}

// The page with its block directory, walked from the page's first block when the layout has
// changed since it was built (or the page has just entered the cache).
const Heap::Page& Heap::Directory(const SegmentInfo& info, std::uint32_t pageno)
{
    const std::uint32_t seg = info.number;
    {
        // The inner scope ends the use of this reference before the walk, which may load other
        // pages.
        const Page& page = LoadPage(seg, pageno);
        if (page.dirGeneration == m_layoutGeneration)
            return page;
    }
    std::uint64_t pos = LoadPage(seg, pageno).firstBlock;
    // The last page of a segment is walked only up to the hwm.
    const std::uint64_t pageEnd = std::min<std::uint64_t>(std::uint64_t(pageno + 1) * m_pageSize, info.hwm);
    std::vector<DirEntry> dir;
    dir.reserve(m_pageSize / 32 + 1);
    std::uint64_t damage = 0;
    while (pos < pageEnd) {
        BlockInfo b;
        // The entries before the bad header are kept, so blocks in front of the damage can still
        // be found.
        if (!HeaderAt(info, pos, b)) {
            damage = pos;
            break;
        }
        dir.push_back({static_cast<std::uint32_t>(pos), b.typeId, b.n, static_cast<std::uint32_t>(b.bodyBytes)});
        pos += b.size;
    }
    // HeaderAt may have loaded another page (the first block's); the page is looked up again.
    Page& page = const_cast<Page&>(LoadPage(seg, pageno));
    page.dir = std::move(dir);
    // May lie beyond the page, as the last block can run on into the next one.
    page.dirEnd = pos;
    page.dirDamage = damage;
    // Entries per byte as a fixed-point number with 32 fraction bits. For 100 blocks over 4000
    // bytes it is about 2^32 / 40, so an address 85 bytes in leads to entry 2.
    page.dirScale = page.dir.empty() || pos <= page.dir[0].start
                        ? 0
                        : (std::uint64_t(page.dir.size()) << 32) / (pos - page.dir[0].start);
    page.dirGeneration = m_layoutGeneration;
    return page;
}

// Finds the block that covers an address, be it in header, body or padding. Free blocks are
// returned as well, so callers test IsFree.
bool Heap::FindBlock(StoreKey address, BlockInfo& out)
{
    Touch();
    const std::uint32_t seg = KeySegment(address);
    const std::uint64_t off = KeyOffset(address);
    // Repeated access to one block skips the directory, as long as no layout change has come
    // between.
    if (m_lastBlockGeneration == m_layoutGeneration && KeySegment(m_lastBlock.start) == seg &&
        m_lastBlock.Contains(address)) {
        out = m_lastBlock;
        return true;
    }
    const SegmentInfo* found = Lookup(seg);
    if (!found || off >= found->hwm)
        return false;
    // (segments are kept in a map: the entry stays where it is while the page is walked)
    const auto pageno = static_cast<std::uint32_t>(off >> m_pageShift);
    const Page& page = Directory(*found, pageno);
    if (page.firstBlock > off)
        DamagedPage(seg, pageno);
    // The walk stopped short of the address, so the page reported is the one with the bad header,
    // which may precede this one.
    if (off >= page.dirEnd)
        DamagedPage(seg, page.dirDamage / m_pageSize);
    // The last entry starting at or before off (dir is not empty: off lies below dirEnd). Pages
    // of blocks of one size are the common case: the entry is guessed from the average block
    // size first, and bisection finds it when the guess is wrong.
    const DirEntry* d = page.dir.data();
    const std::size_t count = page.dir.size();
    const auto o = static_cast<std::uint32_t>(off);
    std::size_t g = static_cast<std::size_t>((std::uint64_t(o - d[0].start) * page.dirScale) >> 32);
    if (g >= count)
        g = count - 1;
    const DirEntry* it = d + g;
    // The guess stands when entry g starts at or before o and the next one after it. Otherwise the
    // search looks for the first start above o and steps back: with starts 0, 48 and 96, o = 50
    // finds 96 and yields 48.
    if (it->start > o || (g + 1 < count && d[g + 1].start <= o))
        it = std::lower_bound(d, d + count, o + 1) - 1;
    BlockInfo b;
    b.start = MakeKey(seg, it->start);
    b.typeId = it->typeId;
    b.n = it->n;
    b.bodyBytes = it->bodyBytes;
    b.size = kBlockHeaderBytes + RoundUp8(b.bodyBytes);
    m_lastBlock = b;
    m_lastBlockGeneration = m_layoutGeneration;
    out = b;
    return true;
}

bool Heap::BlockAt(StoreKey blockStart, BlockInfo& out)
{
    BlockInfo b;
    if (!FindBlock(blockStart, b) || b.start != blockStart)
        return false;
    out = b;
    return true;
}

// Checks only that the range lies below the hwm, so it may cross headers, block borders and free
// space. ReadLive is the variant that keeps to one live block.
void Heap::Read(StoreKey address, void* out, std::size_t n)
{
    const std::uint32_t seg = KeySegment(address);
    const std::uint64_t off = KeyOffset(address);
    Touch();
    const SegmentInfo* info = Lookup(seg);
    if (!info || off + n > info->hwm)
        ReadFault(address);
    CopyOut(seg, off, static_cast<unsigned char*>(out), n);
}

// The caller has checked the range. Each page is copied out before the next is loaded, since that
// load may evict it.
void Heap::CopyOut(std::uint32_t seg, std::uint64_t off, unsigned char* dst, std::size_t n)
{
    while (n > 0) {
        const auto pageno = static_cast<std::uint32_t>(off >> m_pageShift);
        const auto inPage = static_cast<std::size_t>(off & (m_pageSize - 1));
        const std::size_t chunk = std::min<std::size_t>(n, m_pageSize - inPage);
        const Page& p = LoadPage(seg, pageno);
        std::memcpy(dst, p.bytes.data() + inPage, chunk);
        dst += chunk;
        off += chunk;
        n -= chunk;
    }
}

// The start may lie in the block's header, but the range must not pass the block's end. Free
// blocks fault.
void Heap::ReadLive(StoreKey address, void* out, std::size_t n)
{
    BlockInfo b;
    if (!FindBlock(address, b) || b.IsFree() || address + n > b.End())
        ReadFault(address);
    // inside a block, so below its segment's mark
    CopyOut(KeySegment(address), KeyOffset(address), static_cast<unsigned char*>(out), n);
}

// Changes body bytes of one live block; the header is refused, so block borders stay put and no
// LayoutChanged is needed. Zero bytes return before the address is looked at.
void Heap::Write(StoreKey address, const void* data, std::size_t n)
{
    if (n == 0)
        return;
    BlockInfo b;
    if (!FindBlock(address, b) || b.IsFree() || address < b.Body() || address + n > b.End())
        Throw(kErrInvalidKey, "No stored value at " + KeyText(address) + ".");
    WriteScope ws(m_db);
    WriteRaw(KeySegment(address), KeyOffset(address), static_cast<const unsigned char*>(data), n);
    ws.Commit();
}

// ---- aggregates ----

std::vector<UsageRow> Heap::Usage(std::uint32_t segment)
{
    // Reads the counters that AddUsage and AllocateRun maintain instead of walking blocks. A
    // segment without rows gives an empty list.
    Touch();
    std::vector<UsageRow> rows;
    Statement s = m_db.Query(
        "SELECT type_id, singles, arrays, slots, unnamed_bytes FROM type_usage WHERE seg = ? ORDER BY type_id",
        segment);
    while (s.Step()) {
        UsageRow r;
        r.typeId = static_cast<std::uint32_t>(s.Int64(0));
        r.singles = s.UInt64(1);
        r.arrays = s.UInt64(2);
        r.slotCount = s.UInt64(3);
        r.unnamedBytes = s.UInt64(4);
        rows.push_back(r);
    }
    return rows;
}

// Returns the number of free blocks and their total size, headers included. With none, coalesce
// turns the null sum into 0.
std::pair<std::uint64_t, std::uint64_t> Heap::FreeSummary(std::uint32_t segment)
{
    Statement s = m_db.Query("SELECT count(*), coalesce(sum(size), 0) FROM free_block WHERE seg = ?", segment);
    s.Step();
    return {s.UInt64(0), s.UInt64(1)};
}

// Adds up the counters of all stored segments; arrays are not included, whatever their length.
std::uint64_t Heap::SingleObjectCount()
{
    Touch();
    return static_cast<std::uint64_t>(
        m_db.QueryInt("SELECT coalesce(sum(singles), 0) FROM type_usage WHERE type_id <> 0").value_or(0));
}

} // namespace engine
