// The address space of one store: segments of pages, blocks tiling each segment, allocation and
// free with coalescing, byte reads and writes through the page rows, and the per-type page
// aggregates. Internal to the engine; the public classes are in StoreDatabase.h.
#pragma once

#include <engine/core/StoreTypes.h>
#include <engine/db/Db.h>

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

class StoreSegment;
class StoreTypeInfo;

namespace engine {

inline constexpr unsigned kBlockHeaderBytes = 8;

constexpr std::uint64_t RoundUp8(std::uint64_t n)
{
    return (n + 7) & ~std::uint64_t{7};
}

struct SegmentInfo {
    std::uint32_t number = 0;
    std::string name;
    std::uint64_t hwm = 0;   // first free offset
    std::uint32_t pages = 0; // pages holding offsets 0 .. hwm-1
};

// A block as its header describes it.
struct BlockInfo {
    StoreKey start = 0;          // block start (its header)
    std::uint32_t typeId = 0;    // 0 unnamed, 0xFFFFFFFF free, else a type id
    std::uint32_t n = 0;         // elements (typed), body bytes (unnamed, free)
    std::uint64_t bodyBytes = 0; // exact body bytes (typed: type size * max(n, 1))
    std::uint64_t size = 0;      // block bytes: 8 + body rounded up to 8

    bool IsFree() const { return typeId == 0xFFFFFFFFu; }
    bool IsUnnamed() const { return typeId == 0; }
    bool IsTyped() const { return !IsFree() && !IsUnnamed(); }
    bool IsArray() const { return IsTyped() && n >= 1; }
    StoreKey Body() const { return start + kBlockHeaderBytes; }
    StoreKey End() const { return start + size; }
    bool Contains(StoreKey a) const { return a >= start && a < End(); }
};

// One row of the page aggregates: per segment and type (type 0: unnamed and free blocks).
struct UsageRow {
    std::uint32_t typeId = 0;
    std::uint64_t singles = 0;      // single objects
    std::uint64_t arrays = 0;       // arrays (type 0: blocks)
    std::uint64_t slotCount = 0;    // singles + array elements (type 0: block bytes - 8 each)
    std::uint64_t unnamedBytes = 0; // type 0: exact body bytes of the blocks
};

// Resolves a block's type id to the descriptor the types module keeps. Installed by that module;
// without it walkers report null descriptors.
using TypeInfoResolver = const StoreTypeInfo* (*)(Db& db, std::uint32_t typeId);
void SetTypeInfoResolver(TypeInfoResolver resolver);
const StoreTypeInfo* ResolveTypeInfo(Db& db, std::uint32_t typeId);

// Gives the size of the outermost member or element value starting exactly at address inside
// the block (an address that is neither the block start nor an array's or text's key). The
// engine's own resolver reads the class layouts; another may be installed in its place. When
// none answers, GetObjectExtent gives the bytes to the block's end.
using ExtentResolver = bool (*)(Db& db, const BlockInfo& block, StoreKey address, unsigned& size);
void SetExtentResolver(ExtentResolver resolver);
ExtentResolver GetExtentResolver();

// Page checksums are checked whenever a page row is read into a cache (on by default; the
// benchmarks switch it off to measure what it costs).
void VerifyPageChecksums(bool on);
// Throws kErrReadFault naming the page when the checksum in column `column` of the row does not
// match the bytes (a NULL checksum was never written and passes).
void CheckPageChecksum(std::uint32_t seg, std::uint32_t pageno, const unsigned char* bytes, std::size_t n,
                       const Statement& row, int column);

class Heap : public DbExtension {
public:
    explicit Heap(Db& db);
    ~Heap() override;
    // The heap of a connection (made on first use).
    static Heap& Of(Db& db);

    Db& GetDb() { return m_db; }
    unsigned PageSize() const { return m_pageSize; }

    // Segments. New segments get the next number (numbers stay dense from 1).
    std::uint32_t CreateSegment(std::string_view name);
    int SegmentCount();
    std::vector<std::uint32_t> SegmentNumbers();
    bool GetSegment(std::uint32_t number, SegmentInfo& out);
    // The engine-owned handle of a stored segment; null when unknown.
    StoreSegment* SegmentHandle(std::uint32_t number);

    // Bytes of one object or element of a type (built in or from the type table); 0 and false for
    // an unknown id.
    bool TypeSize(std::uint32_t typeId, unsigned& size);

    // Allocates a block: typeId 0 with n body bytes (unnamed), or a type id with n = 0 (a single
    // object) or n elements. bodyBytes, when given, must match. A free block of sufficient size
    // is reused (smallest first, the rest stays free), else the block is appended at the
    // high-water mark. The body is zero. Returns the block start.
    StoreKey Allocate(std::uint32_t segment, std::uint32_t typeId, std::uint32_t n,
                      std::uint64_t bodyBytes = UINT64_MAX);
    // Appends count single objects of one type back to back at the high-water mark; bodies (count
    // bodies of the type's size each, or null for zero bodies) are written page by page. Returns
    // the first block's start. For bulk loads.
    StoreKey AllocateRun(std::uint32_t segment, std::uint32_t typeId, std::uint32_t count, const unsigned char* bodies);
    // Frees a live block: it becomes a free block merged with free neighbours, body zeroed.
    void Free(StoreKey blockStart);

    // The block containing an address (live or free); false outside every block.
    bool FindBlock(StoreKey address, BlockInfo& out);
    // The block starting exactly at blockStart; false when no block starts there.
    bool BlockAt(StoreKey blockStart, BlockInfo& out);
    // A block's header read without checking that a block starts there (walkers).
    bool ReadHeader(StoreKey blockStart, BlockInfo& out);

    // Reads bytes below the high-water mark of one segment (no block check); kErrReadFault when
    // the range leaves it.
    void Read(StoreKey address, void* out, std::size_t n);
    // Brings the pages holding [address, address + n) into the page cache with one statement
    // (a walk about to read them one after the other); pages already cached are kept, and a range
    // larger than a quarter of the cache, or outside the segment, is left alone. Damage is
    // reported as a page read reports it.
    void Prefetch(StoreKey address, std::size_t n);
    // Reads bytes below the high-water mark of one segment as Read does, for a walk that reads
    // them once: pages in the cache are copied from it, the others straight from their rows with
    // one range statement (length and checksum checked as a page read checks them) without
    // entering the cache, so a walk larger than the cache pushes out nothing. At most
    // kMaxStreamBytes.
    static constexpr std::size_t kMaxStreamBytes = std::size_t{1} << 20;
    void ReadStreaming(StoreKey address, void* out, std::size_t n);
    // Reads a range inside one live block (header included); kErrReadFault otherwise.
    void ReadLive(StoreKey address, void* out, std::size_t n);
    // Writes inside the body of one live block; kErrReadFault when the range is not inside one.
    void Write(StoreKey address, const void* data, std::size_t n);

    // The page aggregates of a segment, by type id.
    std::vector<UsageRow> Usage(std::uint32_t segment);
    // Free blocks of a segment: count and block bytes.
    std::pair<std::uint64_t, std::uint64_t> FreeSummary(std::uint32_t segment);
    // Typed single objects in the whole store.
    std::uint64_t SingleObjectCount();

    // Page cache budget in bytes (at least two pages; the default from StoreSettings::g_pageCacheKB).
    void SetPageCacheBytes(std::size_t bytes);
    std::size_t PageCacheBytes() const { return m_cacheBudget; }
    std::size_t CachedPageCount() const { return m_pages.size(); }
    // Drops every cached page, segment and type size.
    void DropCaches();
    // The check an open makes, whatever the store's size: every segment's pages end where its
    // high-water mark says, and its last page (the one the last write to it touched) is there, a
    // page long and matching its checksum. Damage is kErrNotAStore naming the page.
    void CheckEnds();

    void OnRollback() override { DropCaches(); }

private:
    struct DirEntry {
        std::uint32_t start; // segment offset
        std::uint32_t typeId;
        std::uint32_t n;
        std::uint32_t bodyBytes;
        bool operator<(std::uint32_t off) const { return start < off; }
    };
    struct Page {
        std::vector<unsigned char> bytes;
        std::uint64_t firstBlock = 0;
        std::list<std::pair<std::uint32_t, std::uint32_t>>::iterator lru;
        // The block directory: the blocks covering the page (firstBlock, then every block
        // starting in it) as their headers describe them, built on the first lookup and valid
        // while dirGeneration matches the heap's layout generation. dirEnd: the end of the last
        // block walked; dirDamage: the offset of a header that does not describe a block.
        std::vector<DirEntry> dir;
        std::uint64_t dirGeneration = 0;
        std::uint64_t dirEnd = 0;
        std::uint64_t dirDamage = 0;
        // (entries << 32) / the bytes they cover: an offset's entry guessed without a division.
        std::uint64_t dirScale = 0;
    };
    using PageId = std::pair<std::uint32_t, std::uint32_t>;
    struct PageIdHash {
        std::size_t operator()(const PageId& p) const { return (std::size_t(p.first) << 32) ^ p.second; }
    };

    using PageMap = std::unordered_map<PageId, Page, PageIdHash>;

    void EnsureSegments();
    // null when unknown; no freshness check
    const SegmentInfo* Lookup(std::uint32_t number)
    {
        if (m_lastSegment && m_lastSegment->number == number) // m_lastSegment: loaded, stored
            return m_lastSegment;
        return LookupSlow(number);
    }
    const SegmentInfo* LookupSlow(std::uint32_t number);
    bool HeaderAt(const SegmentInfo& info, std::uint64_t off, BlockInfo& out);
    const Page& Directory(const SegmentInfo& info, std::uint32_t pageno);
    void LayoutChanged() { ++m_layoutGeneration; }
    SegmentInfo& Segment(std::uint32_t number); // kErrInvalidKey when unknown
    const Page& LoadPage(std::uint32_t seg, std::uint32_t pageno)
    {
        if (m_hot && m_hotId.first == seg && m_hotId.second == pageno)
            return *m_hot;
        return LoadPageSlow(seg, pageno);
    }
    const Page& LoadPageSlow(std::uint32_t seg, std::uint32_t pageno);
    // Copies [off, off + n) of a segment from its pages (the range is known to lie below the mark).
    void CopyOut(std::uint32_t seg, std::uint64_t off, unsigned char* dst, std::size_t n);
    // Loads pages from .. last of a segment into the cache with one statement, skipping cached
    // ones. strict: a damaged row throws as a single read does; else it is left out (read ahead).
    void LoadPages(std::uint32_t seg, std::uint32_t from, std::uint32_t last, bool strict);
    void StorePage(std::uint32_t seg, std::uint32_t pageno, const std::vector<unsigned char>& bytes,
                   std::uint64_t firstBlock, bool insert);
    void CachePage(std::uint32_t seg, std::uint32_t pageno, const unsigned char* bytes, std::uint64_t firstBlock);
    // The page bytes of a row read from the page table (column `column`): the row itself when it
    // is a whole page, else (a store of coded pages) the row decoded into m_decoded, valid until
    // the next row is decoded; null when the row is damaged.
    const unsigned char* RowPage(const Statement& row, int column);
    // The row to store for a page's bytes: its coded form (in m_coding, valid until the next
    // page is coded) where the store codes pages and that form is shorter, else the bytes.
    std::pair<const unsigned char*, std::size_t> RowFor(const unsigned char* page);
    void EvictLast();
    void WriteRaw(std::uint32_t seg, std::uint64_t off, const unsigned char* data, std::size_t n);
    void ZeroRaw(std::uint32_t seg, std::uint64_t off, std::uint64_t n);
    void WriteHeader(std::uint32_t seg, std::uint64_t off, std::uint32_t typeId, std::uint32_t n);
    void SetFirstBlock(std::uint32_t seg, std::uint64_t from, std::uint64_t to, std::uint64_t blockStart);
    void GrowTo(std::uint32_t seg, std::uint64_t newHwm);
    // Checks the row's checksum (column `column`) against the page's bytes as CheckPageChecksum
    // does, once: a page found whole is not summed again until the caches are dropped. strict:
    // a mismatch throws; else the answer is false.
    bool CheckRowSum(std::uint32_t seg, std::uint32_t pageno, const unsigned char* bytes, const Statement& row,
                     int column, bool strict);
    void AddUsage(std::uint32_t seg, const BlockInfo& b, int sign);
    bool Describe(std::uint32_t typeId, std::uint32_t n, BlockInfo& b);
    void Touch();

    Db& m_db;
    unsigned m_pageSize;
    unsigned m_pageShift; // page size = 1 << m_pageShift
    bool m_coded;         // rows shorter than a page are coded pages (PageCodec.h)
    std::vector<unsigned char> m_decoded, m_coding;
    std::size_t m_cacheBudget = 0;
    PageMap m_pages;
    std::list<PageId> m_lru;
    // The node of the page evicted last, its buffers reused by the next page cached.
    PageMap::node_type m_spare;
    // The page the last cache miss loaded: a miss on the page after it reads ahead.
    PageId m_lastMiss{0, 0};
    // The type sizes met last (a page's blocks are mostly of one type).
    std::uint32_t m_lastSizeType = 0;
    unsigned m_lastSize = 0;
    Page* m_hot = nullptr; // the page LoadPage gave last (null after any eviction)
    PageId m_hotId{0, 0};
    // The pages LoadPage gave before it, looked at before the page table (a lookup of one
    // element visits the same few pages every time: the collection's, its directory's); all
    // null after any eviction, like m_hot.
    static constexpr int kRecentPages = 4;
    Page* m_recent[kRecentPages] = {};
    PageId m_recentId[kRecentPages] = {};
    int m_recentNext = 0;
    void ForgetRecent()
    {
        m_hot = nullptr;
        for (Page*& p : m_recent)
            p = nullptr;
    }
    void Remember(const PageId& id, Page* page)
    {
        if (m_hot && m_hotId != id) {
            m_recent[m_recentNext] = m_hot;
            m_recentId[m_recentNext] = m_hotId;
            m_recentNext = (m_recentNext + 1) % kRecentPages;
        }
        m_hot = page;
        m_hotId = id;
    }
    std::map<std::uint32_t, SegmentInfo> m_segments;
    bool m_segmentsLoaded = false;
    const SegmentInfo* m_lastSegment = nullptr; // the one Lookup gave last (null when reloaded)
    std::unordered_map<std::uint32_t, unsigned> m_typeSizes;
    // Bumped by every change of the block layout (headers, first blocks, the high-water mark) and
    // by every cache drop: block directories and the last block found are valid only within one.
    std::uint64_t m_layoutGeneration = 1;
    BlockInfo m_lastBlock;
    std::uint64_t m_lastBlockGeneration = 0;
    std::map<std::uint32_t, std::unique_ptr<StoreSegment>> m_handles;
    // The pages whose bytes were found to match their checksum since the caches were last
    // dropped, one bit per page by segment: a page read again (by another walk, or after it left
    // the cache) is not summed again. This connection's own writes store the sum of what they
    // write; another connection's commit and a rollback drop the caches and with them these bits.
    std::unordered_map<std::uint32_t, std::vector<std::uint64_t>> m_summed;
};

} // namespace engine
