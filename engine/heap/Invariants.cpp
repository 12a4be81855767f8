/*
 * Checks that a store's page rows, block headers, free list and usage totals agree with each
 * other, and collects a text line for each disagreement it reports. CheckInvariants opens one read
 * level, lists the segments and hands each to CheckSegment, which first validates the page rows
 * and then walks the blocks over them, comparing what it finds with the free_block and type_usage
 * tables. Checks registered by other modules sit in one process-wide list and run last, and only
 * when the heap's own checks found nothing. Structural damage ends a segment's check early, while
 * a mere disagreement is noted and the walk goes on.
 */
#include <engine/heap/Invariants.h>

#include <engine/core/StoreTypes.h>
#include <engine/db/Db.h>
#include <engine/db/Schema.h>
#include <engine/heap/Heap.h>
#include <engine/heap/PageCodec.h>
#include <engine/types/StoreTypeInfo.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <tuple>

namespace engine {

namespace {

std::vector<std::pair<std::string, InvariantCheck>>& Checks()
{
    static std::vector<std::pair<std::string, InvariantCheck>> checks;
    return checks;
}

std::uint32_t Le32(const unsigned char* p)
{
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}

struct Count {
    std::uint64_t singles = 0, arrays = 0, slotCount = 0, unnamed = 0;
    bool operator==(const Count& o) const
    {
        return std::tie(singles, arrays, slotCount, unnamed) == std::tie(o.singles, o.arrays, o.slotCount, o.unnamed);
    }
};

std::string Where(std::uint32_t seg, std::uint64_t off)
{
    return AddressText(MakeKey(seg, static_cast<std::uint32_t>(off)));
}

// Walks one segment's page rows in order and checks the tiling, headers, first-block offsets,
// free blocks and aggregates.
void CheckSegment(Db& db, Heap& heap, std::uint32_t seg, std::uint64_t hwm, std::vector<std::string>& out)
{
    const unsigned ps = heap.PageSize();
    // Rounded up, so a partly used last page counts: with ps 4096 and hwm 10000 this is 14095 /
    // 4096 = 3 pages, the last one used for 1808 bytes.
    const std::uint64_t pages = (hwm + ps - 1) / ps;
    const std::string segText = "segment " + std::to_string(seg);

    // Page rows: exactly pages 0..P-1, each of page size (or, in a store of coded pages, coding
    // exactly one page). Their bytes are walked as they stream.
    const bool coded = db.CodedPages();
    std::vector<unsigned char> decoded(ps);
    // One entry per page: the start of the block that covers the page's first byte. With 4096-byte
    // pages a block at 4000 of size 5000 ends at 9000, so it covers bytes 4096 and 8192, and pages
    // 1 and 2 must both name 4000.
    std::vector<std::uint64_t> firstBlock;
    std::vector<unsigned char> bytes; // the segment's bytes up to hwm are read page by page
    const bool sums = db.HasPageChecksums();
    Statement rows =
        sums ? db.Query("SELECT pageno, first_block, bytes, checksum FROM page WHERE seg = ? ORDER BY pageno", seg)
             : db.Query("SELECT pageno, first_block, bytes FROM page WHERE seg = ? ORDER BY pageno", seg);
    std::uint64_t expect = 0;
    std::vector<unsigned char> window; // bytes of the current page
    // Starts as the listed free blocks. The walk erases each one it meets with the right size, so
    // whatever is left at the end has no matching free block.
    std::map<std::uint64_t, std::uint64_t> freeRows;
    {
        Statement f = db.Query("SELECT off, size FROM free_block WHERE seg = ? ORDER BY off", seg);
        while (f.Step())
            freeRows[f.UInt64(0)] = f.UInt64(1);
    }
    std::map<std::uint32_t, Count> recount;
    // Kept across pages: a block longer than the rest of its page leaves pos beyond the page's
    // end, and the loop in header then does nothing for pages that the block covers whole.
    std::uint64_t pos = 0;      // next block start
    std::uint64_t headerAt = 0; // block being read (its header may be in a later page)
    bool prevFree = false;
    std::uint64_t blockEnd = 0;
    bool broken = false;

    auto header = [&](std::uint64_t pageno, const unsigned char* page) {
        // Every block starting in this page.
        const std::uint64_t pageStart = pageno * ps, pageEnd = std::min<std::uint64_t>(pageStart + ps, hwm);
        while (!broken && pos < pageEnd) {
            if (pos < pageStart)
                break;
            const unsigned char* h = page + (pos - pageStart);
            if (pos + 8 > hwm) {
                out.push_back(segText + ": block at " + Where(seg, pos) + " has no room for its header");
                // A block's end is known only from its header, so once a header can't be used
                // there is no next block to go on to and the segment's walk stops.
                broken = true;
                break;
            }
            BlockInfo b;
            b.typeId = Le32(h);
            b.n = Le32(h + 4);
            b.start = MakeKey(seg, static_cast<std::uint32_t>(pos));
            if (b.typeId == kUnnamedTypeId || b.typeId == kFreeTypeId) {
                b.bodyBytes = b.n;
            } else {
                unsigned ts = 0;
                if (!heap.TypeSize(b.typeId, ts)) {
                    out.push_back(segText + ": header at " + Where(seg, pos) + " names unknown type " +
                                  std::to_string(b.typeId));
                    broken = true;
                    break;
                }
                // n == 0 marks a single object, which still takes one element's room: a type size
                // of 24 gives 24 bytes for n 0 and 72 for n 3. Widening before the multiplication
                // keeps a large n from wrapping at 32 bits.
                b.bodyBytes = std::uint64_t(ts) * std::max<std::uint32_t>(b.n, 1);
            }
            b.size = kBlockHeaderBytes + RoundUp8(b.bodyBytes);
            if (pos + b.size > hwm) {
                out.push_back(segText + ": block at " + Where(seg, pos) + " runs past the high-water mark");
                broken = true;
                break;
            }
            // Blocks without a type share the kUnnamedTypeId entry. For them slotCount grows by
            // the rounded body and unnamed by the exact n, so the difference between the two is
            // padding.
            Count& c = recount[b.IsTyped() ? b.typeId : kUnnamedTypeId];
            if (b.IsTyped()) {
                (b.n == 0 ? c.singles : c.arrays) += 1;
                c.slotCount += b.n == 0 ? 1 : b.n;
            } else {
                c.arrays += 1;
                c.slotCount += b.size - kBlockHeaderBytes;
                c.unnamed += b.bodyBytes;
            }
            if (b.IsFree()) {
                if (prevFree)
                    out.push_back(segText + ": free blocks at " + Where(seg, pos) + " and before it are not merged");
                auto it = freeRows.find(pos);
                if (it == freeRows.end() || it->second != b.size)
                    out.push_back(segText + ": free block at " + Where(seg, pos) + " is not listed with its size");
                else
                    freeRows.erase(it);
            }
            prevFree = b.IsFree();
            // Pages whose first byte this block covers must name it.
            for (std::uint64_t p = (pos + ps - 1) / ps; p * ps < pos + b.size && p < pages; ++p)
                if (p < firstBlock.size() && firstBlock[p] != pos)
                    out.push_back(segText + ": page " + std::to_string(p) + " names block " +
                                  Where(seg, firstBlock[p]) + " instead of " + Where(seg, pos));
            headerAt = pos;
            blockEnd = pos + b.size;
            pos = blockEnd;
        }
    };

    // First pass: page rows and first-block offsets.
    while (rows.Step()) {
        const std::uint64_t pageno = rows.UInt64(0);
        if (pageno != expect) {
            out.push_back(segText + ": page " + std::to_string(expect) + " is missing or out of order");
            return;
        }
        const unsigned char* page =
            PageRowBytes(rows.Blob(2), static_cast<std::size_t>(rows.Bytes(2)), coded, decoded.data(), ps);
        if (!page) {
            out.push_back(segText + ": page " + std::to_string(pageno) + " is not " + std::to_string(ps) + " bytes" +
                          (coded ? " nor a coded page of that size" : ""));
            return;
        }
        if (sums && !rows.IsNull(3) && rows.Int64(3) != PageChecksum(seg, static_cast<std::uint32_t>(pageno), page, ps))
            out.push_back(segText + ": the checksum of page " + std::to_string(pageno) + " does not match its bytes");
        firstBlock.push_back(rows.UInt64(1));
        ++expect;
    }
    rows.Reset();
    if (expect != pages) {
        out.push_back(segText + ": " + std::to_string(expect) + " page rows for " + std::to_string(pages) + " pages");
        return;
    }
    // Second pass: the blocks, page by page.
    Statement walk = db.Query("SELECT pageno, bytes FROM page WHERE seg = ? ORDER BY pageno", seg);
    while (walk.Step() && !broken) {
        const std::uint64_t pageno = walk.UInt64(0);
        const unsigned char* page =
            PageRowBytes(walk.Blob(1), static_cast<std::size_t>(walk.Bytes(1)), coded, decoded.data(), ps);
        if (!page) // changed since the first pass; the same snapshot holds no such row
            break;
        header(pageno, page);
        // With hwm 10000 and 4096-byte pages, hwm % ps is 1808, so bytes 1808 to 4095 of page 2
        // must be zero. A mark on a page boundary leaves no tail to test.
        if (pageno == pages - 1 && hwm % ps != 0) {
            for (std::uint64_t i = hwm % ps; i < ps; ++i)
                if (page[i] != 0) {
                    out.push_back(segText + ": bytes beyond the high-water mark are not zero");
                    break;
                }
        }
    }
    (void)headerAt;
    // After a broken walk recount covers only part of the segment, and the comparisons below would
    // report differences that merely follow from stopping early.
    if (broken)
        return;
    if (pos != hwm)
        out.push_back(segText + ": blocks end at " + Where(seg, pos) + ", not at the high-water mark");
    for (auto& [off, size] : freeRows)
        out.push_back(segText + ": listed free block at " + Where(seg, off) + " is not a free block");

    std::map<std::uint32_t, Count> stored;
    Statement u = db.Query("SELECT type_id, singles, arrays, slots, unnamed_bytes FROM type_usage WHERE seg = ?", seg);
    while (u.Step()) {
        Count c{u.UInt64(1), u.UInt64(2), u.UInt64(3), u.UInt64(4)};
        // A row of zeros means the same as no row. recount has entries only for types with at
        // least one block, so keeping the row would report a difference where there is none.
        if (c == Count{})
            continue;
        stored[static_cast<std::uint32_t>(u.Int64(0))] = c;
    }
    if (stored != recount) {
        // stored[type] adds a zero entry for a type that has no row; that can't equal a recounted
        // one, so a missing row is reported here too.
        for (auto& [type, c] : recount)
            if (!(stored[type] == c))
                out.push_back(segText + ": page aggregates of type " + std::to_string(type) + " differ from a recount");
        for (auto& [type, c] : stored)
            if (!recount.count(type))
                out.push_back(segText + ": page aggregates list type " + std::to_string(type) + " with no blocks");
    }
}

} // namespace

void RegisterInvariantCheck(const char* name, InvariantCheck check)
{
    // Names are compared by their text, and a replaced check keeps its place in the running order.
    for (auto& [n, c] : Checks())
        if (n == name) {
            c = check;
            return;
        }
    Checks().emplace_back(name, check);
}

bool CheckInvariants(Db& db, std::vector<std::string>* problems)
{
    // The value checks come with the type resolvers; install them here so that they run even in a
    // process that has not used the type registry yet.
    InstallTypeResolvers();
    std::vector<std::string> out;
    Heap& heap = Heap::Of(db);
    heap.DropCaches();
    // One read snapshot for the whole check.
    const int scope = db.BeginLevel(LevelKind::Scope, LevelMode::ReadOnly);
    // Ended however the check ends (a read that fails on a damaged file throws); only removing
    // the level happens in the destructor, which must not throw.
    struct End {
        Db& db;
        int id;
        ~End() { db.EndLevel(id); }
    } end{db, scope};
    std::vector<std::pair<std::uint32_t, std::uint64_t>> segments;
    {
        Statement s = db.Prepare("SELECT seg, hwm FROM segment ORDER BY seg");
        std::uint32_t expect = 1;
        while (s.Step()) {
            const auto seg = static_cast<std::uint32_t>(s.Int64(0));
            // Numbers start at 1. After a gap the count resumes from the number found, so segments
            // 1, 2, 5, 6 give one message, at 3, and not one for each later segment.
            if (seg != expect)
                out.push_back("segment numbers are not dense at " + std::to_string(expect));
            expect = seg + 1;
            segments.emplace_back(seg, s.UInt64(1));
        }
    }
    for (auto& [seg, hwm] : segments)
        CheckSegment(db, heap, seg, hwm, out);
    {
        Statement orphans = db.Prepare("SELECT count(*) FROM page WHERE seg NOT IN (SELECT seg FROM segment)");
        if (orphans.Step() && orphans.Int64(0) != 0)
            out.push_back("page rows of unknown segments");
    }
    // Stored values can be read only through an intact address space.
    if (out.empty()) {
        for (auto& [name, check] : Checks()) {
            // The exception is thrown by pointer, so it is released here with Delete. Its message
            // becomes a problem line and the remaining checks still run; an exception of another
            // type leaves the function.
            try {
                check(db, out);
            } catch (StoreException* e) {
                out.push_back(name + ": " + ToUtf8(e->GetMessage()));
                e->Delete();
            }
        }
    }
    db.CommitLevel(scope);
    const bool ok = out.empty();
    if (problems)
        *problems = std::move(out);
    return ok;
}

} // namespace engine
