// What users wait for in the store browser, measured on the demo store (1,000,000 readings):
// writing the store, positional access and a cursor walk over the readings list, whole-range
// type statistics, a full walk of the readings segment, one screenful of object-list rows, and
// opening the store with the first incremental-load batch, and what page checksums cost (the
// walks with and without them, page loads against plain SQLite reads of the same rows). Each walk
// is set against a raw SQLite scan of the same page rows in the same run; the "ratio" counter is
// engine time / raw time.
//
// STORE_BENCH_STORE=path reuses an existing demo store instead of writing one first.
#include <engine/conn/StoreConnection.h>
#include <engine/conn/StoreHeapAccess.h>
#include <engine/core/StoreRuntime.h>
#include <engine/db/Db.h>
#include <engine/db/Schema.h>
#include <engine/heap/Heap.h>
#include <engine/db/StoreTransaction.h>
#include <engine/demo/StoreDemo.h>
#include <engine/heap/StoreDatabase.h>
#include <engine/types/StoreTypeInfo.h>
#include <engine/values/StoreCollection.h>
#include <engine/values/StoreObjectAccess.h>
#include <tests/fixtures/TestRuntime.h>

#include <benchmark/benchmark.h>
#include <tests/fixtures/TestRuntime.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double>(b - a).count();
}

std::string PrivateDir()
{
    const char* base = std::getenv("TMPDIR");
    std::string templ = std::string(base && *base ? base : "/tmp") + "/engine-bench-XXXXXX";
    if (!mkdtemp(templ.data()))
        std::abort();
    return templ;
}

struct Bench {
    std::string dir;
    std::string store;
    bool owned = false;

    static Bench& Get()
    {
        static Bench b;
        return b;
    }

    Bench()
    {
        dir = PrivateDir();
        if (const char* given = std::getenv("STORE_BENCH_STORE"); given && *given) {
            store = given;
        } else {
            store = dir + "/demo.store";
            // raw page rows: the raw references read the page bytes straight from the rows
            StoreDemoOptions o;
            o.pageFormat = 1;
            StoreDemo::Generate(store, o);
            owned = true;
        }
    }
    ~Bench()
    {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

std::unique_ptr<StoreConnection> Open()
{
    return std::make_unique<StoreConnection>(engine::FromUtf8(Bench::Get().store), 3, nullptr);
}

StoreKey EntryValue(StoreConnection& c, const char* name)
{
    CString root;
    StoreKey key = 0;
    if (c.FindRoot(engine::FromUtf8(name), root))
        engine::ParseAddress(engine::ToUtf8(root), key);
    return key;
}

// The readings list of Thermo-1: (list key, element array key).
std::pair<StoreKey, StoreKey> ReadingsList(StoreConnection& c)
{
    const StoreKey sensor = EntryValue(c, "Thermo-1");
    const auto off = c.GetDb()
                         .QueryInt("SELECT m.off FROM member m JOIN type t ON t.id = m.type_id "
                                   "WHERE t.name = 'Sensor' AND m.name = 'readings'")
                         .value_or(0);
    engine::Heap& heap = engine::Heap::Of(c.GetDb());
    StoreKey list = 0, elements = 0;
    heap.Read(sensor + engine::kBlockHeaderBytes + static_cast<std::uint64_t>(off), &list, 8);
    heap.Read(list + engine::kBlockHeaderBytes, &elements, 8);
    return {list, elements};
}

// Raw scan: the page rows of seg between two offsets, every 8-byte word summed.
std::uint64_t RawWords(engine::Db& db, std::uint32_t seg, std::uint64_t from, std::uint64_t to)
{
    const unsigned page = db.PageSize();
    auto s = db.Query("SELECT pageno, bytes FROM page WHERE seg = ? AND pageno BETWEEN ? AND ? ORDER BY pageno",
                      static_cast<std::int64_t>(seg), static_cast<std::int64_t>(from / page),
                      static_cast<std::int64_t>((to - 1) / page));
    std::uint64_t sum = 0;
    while (s.Step()) {
        const std::uint64_t base = static_cast<std::uint64_t>(s.Int64(0)) * page;
        const unsigned char* b = s.Blob(1);
        const std::size_t n = static_cast<std::size_t>(s.Bytes(1));
        for (std::size_t i = 0; i + 8 <= n; i += 8) {
            const std::uint64_t at = base + i;
            if (at < from || at >= to)
                continue;
            std::uint64_t w;
            std::memcpy(&w, b + i, 8);
            sum += w;
        }
    }
    return sum;
}

// Raw scan of a segment's block headers, page by page (blocks may span pages).
std::uint64_t RawHeaderWalk(engine::Db& db, std::uint32_t seg, std::uint64_t hwm)
{
    const unsigned page = db.PageSize();
    auto s = db.Query("SELECT pageno, bytes FROM page WHERE seg = ? ORDER BY pageno", static_cast<std::int64_t>(seg));
    std::uint64_t next = 0, blocks = 0;
    while (s.Step()) {
        const std::uint64_t base = static_cast<std::uint64_t>(s.Int64(0)) * page;
        const unsigned char* b = s.Blob(1);
        while (next < hwm && next + 8 <= base + page && next >= base) {
            std::uint32_t type, n;
            std::memcpy(&type, b + (next - base), 4);
            std::memcpy(&n, b + (next - base) + 4, 4);
            // a reading: 24-byte body; other blocks by their element count as bytes
            const std::uint64_t body = (type == 0 || type == 0xFFFFFFFFu) ? n : 24u * (n ? n : 1);
            next += (8 + body + 7) & ~std::uint64_t{7};
            ++blocks;
        }
    }
    return blocks;
}

void BM_WriteDemoStore(benchmark::State& state)
{
    const std::string dir = PrivateDir();
    int run = 0;
    for (auto _ : state) {
        const std::string path = dir + "/w" + std::to_string(run++) + ".store";
        StoreDemoOptions o;
        o.readings = static_cast<std::uint32_t>(state.range(0));
        StoreDemo::Generate(path, o);
        state.PauseTiming();
        std::filesystem::remove(path);
        state.ResumeTiming();
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_WriteDemoStore)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

// Reads run inside an access scope (one read snapshot), as the browser brackets them; the
// "NoScope" variant pays the per-call check for other writers.
void BM_GetAtRandom(benchmark::State& state)
{
    auto c = Open();
    std::unique_ptr<StoreAccessScope> scope;
    if (state.range(0))
        scope = std::make_unique<StoreAccessScope>(2);
    const StoreKey list = ReadingsList(*c).first;
    const unsigned n = StoreCollection::GetCount(list);
    std::mt19937 gen(1);
    std::uniform_int_distribution<unsigned> pick(0, n - 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(StoreCollection::GetAt(list, pick(gen)));
    state.counters["elements"] = n;
}
BENCHMARK(BM_GetAtRandom)->ArgName("scope")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// The walks below run with page checksums checked (checksums:1, the default) and without
// (checksums:0), so the two ratios to the raw scan give the checksums' share of a walk.
struct ChecksumSetting {
    explicit ChecksumSetting(bool on) { engine::VerifyPageChecksums(on); }
    ~ChecksumSetting() { engine::VerifyPageChecksums(true); }
};

void BM_CursorWalk(benchmark::State& state)
{
    ChecksumSetting checksums(state.range(0) != 0);
    auto c = Open();
    StoreAccessScope scope(kAccessReadWrite);
    const auto [list, elements] = ReadingsList(*c);
    const unsigned n = StoreCollection::GetCount(list);
    double engineTime = 0, raw = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        std::unique_ptr<StoreCollectionCursor> cur(StoreCollectionCursor::Open(list));
        std::uint64_t sum = 0, steps = 0;
        for (StoreKey k = FirstCursorEntry(cur.get()); k; k = NextCursorEntry(cur.get()))
            sum += k, ++steps;
        const auto t1 = Clock::now();
        const std::uint64_t rawSum = RawWords(c->GetDb(), engine::KeySegment(elements), engine::KeyOffset(elements),
                                              engine::KeyOffset(elements) + std::uint64_t(n) * 8);
        const auto t2 = Clock::now();
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(rawSum);
        if (steps != n || sum != rawSum)
            state.SkipWithError("the cursor walk and the raw scan disagree");
        engineTime += Seconds(t0, t1);
        raw += Seconds(t1, t2);
    }
    state.counters["raw_ms"] = raw * 1000 / state.iterations();
    state.counters["ratio"] = raw > 0 ? engineTime / raw : 0;
}
BENCHMARK(BM_CursorWalk)->ArgName("checksums")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_TypeStatisticsAllSegments(benchmark::State& state)
{
    auto c = Open();
    StoreAccessScope scope(kAccessReadWrite);
    StoreDatabase* db = c->GetDatabase();
    for (auto _ : state) {
        int segs[64];
        int count = 0;
        db->GetSegmentInfo(64, segs, count);
        std::uint64_t total = 0;
        for (int i = 0; i < count; ++i) {
            int n = 0;
            std::unique_ptr<StorePageRecord[]> records(db->GetPageRange(db->GetSegment(segs[i]), n));
            for (int k = 0; k < n; ++k)
                total += records[k].m_nSlots;
        }
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_TypeStatisticsAllSegments)->Unit(benchmark::kMicrosecond);

void BM_WalkSegment6(benchmark::State& state)
{
    ChecksumSetting checksums(state.range(0) != 0);
    auto c = Open();
    StoreAccessScope scope(kAccessReadWrite);
    engine::Heap& heap = engine::Heap::Of(c->GetDb());
    engine::SegmentInfo info;
    heap.GetSegment(6, info);
    double engineTime = 0, raw = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        StoreObjectWalker walker(heap.SegmentHandle(6));
        walker.Seek(engine::MakeKey(6, 0));
        StoreKey obj;
        std::uint32_t type;
        unsigned n;
        std::uint64_t blocks = 0;
        while (walker.NextBlock(obj, type, n)) {
            ++blocks;
            walker.Step();
        }
        const auto t1 = Clock::now();
        const std::uint64_t rawBlocks = RawHeaderWalk(c->GetDb(), 6, info.hwm);
        const auto t2 = Clock::now();
        if (blocks != rawBlocks)
            state.SkipWithError("the walker and the raw scan disagree");
        engineTime += Seconds(t0, t1);
        raw += Seconds(t1, t2);
        state.counters["blocks"] = static_cast<double>(blocks);
    }
    state.counters["raw_ms"] = raw * 1000 / state.iterations();
    state.counters["ratio"] = raw > 0 ? engineTime / raw : 0;
}
BENCHMARK(BM_WalkSegment6)->ArgName("checksums")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The worst case for checksums: every read loads a page row into the page cache (one read at the
// start of each page of the readings segment, the cache emptied first), against plain SQLite
// reading the same rows by key and copying their bytes, in the same run.
void BM_PageLoads(benchmark::State& state)
{
    ChecksumSetting checksums(state.range(0) != 0);
    auto c = Open();
    StoreAccessScope scope(kAccessReadWrite);
    engine::Db& db = c->GetDb();
    engine::Heap& heap = engine::Heap::Of(db);
    engine::SegmentInfo info;
    heap.GetSegment(6, info);
    const unsigned page = db.PageSize();
    double engineTime = 0, raw = 0;
    std::vector<unsigned char> copy(page);
    for (auto _ : state) {
        heap.DropCaches();
        heap.GetSegment(6, info);
        const auto t0 = Clock::now();
        std::uint64_t sum = 0;
        for (std::uint32_t p = 0; p < info.pages; ++p) {
            std::uint64_t w = 0;
            heap.Read(engine::MakeKey(6, p * page), &w, 8);
            sum += w;
        }
        const auto t1 = Clock::now();
        std::uint64_t rawSum = 0;
        for (std::uint32_t p = 0; p < info.pages; ++p) {
            auto s = db.Query("SELECT first_block, bytes FROM page WHERE seg = ? AND pageno = ?", 6, p);
            if (!s.Step() || static_cast<unsigned>(s.Bytes(1)) != page)
                break;
            std::memcpy(copy.data(), s.Blob(1), page);
            std::uint64_t w;
            std::memcpy(&w, copy.data(), 8);
            rawSum += w;
        }
        const auto t2 = Clock::now();
        if (sum != rawSum)
            state.SkipWithError("the page reads and the raw reads disagree");
        engineTime += Seconds(t0, t1);
        raw += Seconds(t1, t2);
    }
    state.counters["pages"] = info.pages;
    state.counters["raw_ms"] = raw * 1000 / state.iterations();
    state.counters["ratio"] = raw > 0 ? engineTime / raw : 0;
}
BENCHMARK(BM_PageLoads)->ArgName("checksums")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The checksum alone over one page of the store's page size.
void BM_PageChecksum(benchmark::State& state)
{
    std::vector<unsigned char> bytes(static_cast<std::size_t>(state.range(0)));
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<unsigned char>(i * 31 + 7);
    for (auto _ : state)
        benchmark::DoNotOptimize(engine::PageChecksum(6, 1, bytes.data(), bytes.size()));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_PageChecksum)->Arg(4096)->Unit(benchmark::kNanosecond);

void BM_ObjectListScreenful(benchmark::State& state)
{
    auto c = Open();
    StoreAccessScope scope(kAccessReadWrite);
    engine::Heap& heap = engine::Heap::Of(c->GetDb());
    engine::SegmentInfo info;
    heap.GetSegment(6, info);
    StoreObjectAccess access;
    for (auto _ : state) {
        StoreObjectWalker walker(heap.SegmentHandle(6));
        walker.Seek(engine::MakeKey(6, static_cast<std::uint32_t>(info.hwm / 2)));
        StoreKey obj;
        const StoreTypeInfo* type;
        unsigned n;
        int rows = 0;
        while (rows < 40 && walker.Next(obj, type, n)) {
            CString description, cls, detail;
            access.DescribeObject(description, obj, cls, detail);
            benchmark::DoNotOptimize(StoreConnection::FormatNumber(StoreTypeInfo::GetSize(type)));
            walker.Step();
            ++rows;
        }
    }
}
BENCHMARK(BM_ObjectListScreenful)->Unit(benchmark::kMillisecond);

// The schema check every open makes (twice: on the checking handle and on the connection's).
void BM_SchemaCheck(benchmark::State& state)
{
    auto c = Open();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            engine::CompareSchema(c->GetDb().Handle(), engine::StoreSchemaScript(), "page", "checksum"));
}
BENCHMARK(BM_SchemaCheck)->Unit(benchmark::kMillisecond);

void BM_OpenAndFirstBatch(benchmark::State& state)
{
    Bench::Get();
    double open = 0;
    int loaded = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        auto c = Open();
        c->Close();
        const auto t1 = Clock::now();
        int n = 0;
        c->LoadNextBatch(&n, 0);
        benchmark::DoNotOptimize(n);
        open += Seconds(t0, t1);
        loaded = n;
    }
    state.counters["open_ms"] = open * 1000 / state.iterations();
    state.counters["batch_objects"] = loaded;
}
BENCHMARK(BM_OpenAndFirstBatch)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    TestStoreRuntime runtime;
    ::benchmark::Initialize(&argc, argv);
    Bench::Get();
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    return 0;
}
