// The engine at scale, each figure next to its reference in the same run: plain SQLite through its
// C API on the same file. Stores are demo stores written once per size (readings of Thermo-1) and
// page size, removed at exit; with ENGINE_SCALE_STORES naming a directory, they are kept there and
// reused by the next run (a profile of one benchmark then sees no store being written).
//
//   ReadMemberOfEvery  one member ("value") of every reading, found by its name and read through
//                      the heap, against a raw scan of the page rows picking the same words
//   GetAtRandom        list elements at 65,536 random positions, against point lookups of the
//                      elements' page rows (cache_mb: the page cache, 0 for the setting's default;
//                      format as for BytesPerReading)
//   WalkList           a cursor walk over the readings list, against a raw scan of its segment's
//                      page rows (first_ratio: the first walk of the connection, which also sums
//                      the pages, against a scan; five of them, caches dropped before each;
//                      coded_ratio: the walk against a scan of the store's own coded rows)
//   Open               opening the store, against opening it with SQLite and reading its meta row
//                      (format as for BytesPerReading)
//   BytesPerReading    the file bytes one more reading costs (the store of N readings against the
//                      store of 1,000), against a plain SQLite table of the same fields holding the
//                      same values; the counters split the store's share into the page bytes and
//                      what SQLite spends on keeping them (cells, overflow pages, unused room).
//                      format: 2 coded page rows (new stores), 1 raw rows (stores of earlier releases)
//
// Stores are written with coded page rows. The raw references read the page rows of a twin store
// of raw rows (the same readings at the same addresses, as earlier releases wrote it), so that
// they measure SQLite handing out whole pages as before, and read the bytes straight from the rows.
//
//   WriteDemoStore     writing a demo store of coded rows, against writing it with raw rows
//
// The "ratio" counter is engine time / reference time.
#include <engine/conn/StoreConnection.h>
#include <engine/core/StoreRuntime.h>
#include <engine/db/Db.h>
#include <engine/db/StoreTransaction.h>
#include <engine/demo/StoreDemo.h>
#include <engine/heap/Heap.h>
#include <engine/heap/StoreDatabase.h>
#include <engine/values/StoreCollection.h>
#include <engine/values/StoreValueModel.h>
#include <tests/fixtures/TestRuntime.h>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <tuple>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Both sides are timed by the CPU time of this thread (user and system, so the kernel's copies of
// file pages count), which a loaded machine does not inflate the way it inflates wall time: the
// ratios stay comparable from run to run.
struct Clock {
    using time_point = double;
    static double now()
    {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
    }
};

double Seconds(Clock::time_point a, Clock::time_point b)
{
    return b - a;
}

struct Stores {
    std::string dir;
    bool keep = false;
    std::map<std::tuple<long, long, unsigned>, std::string> paths;

    static Stores& Get()
    {
        static Stores s;
        return s;
    }
    Stores()
    {
        if (const char* kept = std::getenv("ENGINE_SCALE_STORES"); kept && *kept) {
            dir = kept;
            keep = true;
            std::filesystem::create_directories(dir);
            return;
        }
        const char* base = std::getenv("TMPDIR");
        dir = std::string(base && *base ? base : "/tmp") + "/engine-scale-XXXXXX";
        if (!mkdtemp(dir.data()))
            std::abort();
    }
    ~Stores()
    {
        if (keep)
            return;
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    // format: 2 coded page rows, 1 raw rows (the references' twin).
    const std::string& Path(long readings, long pageSize, unsigned format = 2)
    {
        auto& p = paths[{readings, pageSize, format}];
        if (p.empty()) {
            p = dir + "/r" + std::to_string(readings) + "-p" + std::to_string(pageSize) + "-f" +
                std::to_string(format) + ".store";
            if (keep && std::filesystem::exists(p))
                return p;
            StoreDemoOptions o;
            o.readings = static_cast<std::uint32_t>(readings);
            o.pageSize = static_cast<unsigned>(pageSize);
            o.pageFormat = format;
            StoreDemo::Generate(p, o);
        }
        return p;
    }
};

std::unique_ptr<StoreConnection> Open(const std::string& path)
{
    return std::make_unique<StoreConnection>(engine::FromUtf8(path), 3, nullptr);
}

StoreKey ReadingsList(StoreConnection& c)
{
    CString root;
    StoreKey sensor = 0;
    if (c.FindRoot(engine::FromUtf8("Thermo-1"), root))
        engine::ParseAddress(engine::ToUtf8(root), sensor);
    engine::SlotAt slot;
    if (!engine::FindSlot(c.GetDb(), sensor, "readings", slot))
        return 0;
    return engine::ReadU64(c.GetDb(), slot.address);
}

// The readings of Thermo-1 in key order.
std::vector<StoreKey> Readings(StoreConnection& c)
{
    const StoreKey list = ReadingsList(c);
    std::vector<StoreKey> keys;
    std::unique_ptr<StoreCollectionCursor> cur(StoreCollectionCursor::Open(list));
    for (StoreKey k = FirstCursorEntry(cur.get()); k; k = NextCursorEntry(cur.get()))
        keys.push_back(k);
    std::sort(keys.begin(), keys.end());
    return keys;
}

struct RawDb {
    sqlite3* db = nullptr;
    explicit RawDb(const std::string& path)
    {
        if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
            std::abort();
    }
    ~RawDb() { sqlite3_close(db); }
    sqlite3_stmt* Prepare(const char* sql)
    {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK)
            std::abort();
        return s;
    }
};

void BM_ReadMemberOfEvery(benchmark::State& state)
{
    // the twin first: no store may be written while one is open
    const std::string& twin = Stores::Get().Path(state.range(0), state.range(1), 1);
    const std::string& path = Stores::Get().Path(state.range(0), state.range(1));
    auto c = Open(path);
    StoreAccessScope scope(2);
    engine::Db& db = c->GetDb();
    engine::Heap& heap = engine::Heap::Of(db);
    const std::vector<StoreKey> keys = Readings(*c);
    const std::uint32_t seg = engine::KeySegment(keys.front());
    const unsigned page = db.PageSize();
    RawDb raw(twin);
    double engineTime = 0, rawTime = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        double sum = 0;
        for (StoreKey k : keys) {
            engine::SlotAt slot;
            if (!engine::FindSlot(db, k, "value", slot))
                break;
            double v;
            heap.ReadLive(slot.address, &v, 8);
            sum += v;
        }
        const auto t1 = Clock::now();
        double rawSum = 0;
        sqlite3_stmt* s = raw.Prepare("SELECT pageno, bytes FROM page WHERE seg = ? ORDER BY pageno");
        sqlite3_bind_int64(s, 1, seg);
        std::size_t i = 0;
        while (i < keys.size() && sqlite3_step(s) == SQLITE_ROW) {
            const std::uint64_t base = static_cast<std::uint64_t>(sqlite3_column_int64(s, 0)) * page;
            const auto* b = static_cast<const unsigned char*>(sqlite3_column_blob(s, 1));
            for (; i < keys.size(); ++i) {
                const std::uint64_t at = engine::KeyOffset(keys[i]) + 16; // header, time, value
                if (at + 8 > base + page)
                    break;
                double v;
                std::memcpy(&v, b + (at - base), 8);
                rawSum += v;
            }
        }
        sqlite3_finalize(s);
        const auto t2 = Clock::now();
        benchmark::DoNotOptimize(sum);
        if (sum != rawSum)
            state.SkipWithError("the member reads and the raw scan disagree");
        engineTime += Seconds(t0, t1);
        rawTime += Seconds(t1, t2);
    }
    state.counters["objects"] = static_cast<double>(keys.size());
    state.counters["raw_ms"] = rawTime * 1000 / state.iterations();
    state.counters["ratio"] = rawTime > 0 ? engineTime / rawTime : 0;
}
BENCHMARK(BM_ReadMemberOfEvery)
    ->ArgNames({"readings", "page"})
    ->Args({100000, 4096})
    ->Args({100000, 16384})
    ->Args({1000000, 4096})
    ->Unit(benchmark::kMillisecond);

void BM_GetAtRandom(benchmark::State& state)
{
    const std::string& twin = Stores::Get().Path(state.range(0), 4096, 1);
    const std::string& path = Stores::Get().Path(state.range(0), 4096, static_cast<unsigned>(state.range(2)));
    auto c = Open(path);
    StoreAccessScope scope(2);
    engine::Db& db = c->GetDb();
    if (state.range(1) > 0) // else the default of the setting
        engine::Heap::Of(db).SetPageCacheBytes(static_cast<std::size_t>(state.range(1)) << 20);
    const StoreKey list = ReadingsList(*c);
    const unsigned n = StoreCollection::GetCount(list);
    const unsigned page = db.PageSize();
    RawDb raw(twin);
    sqlite3_stmt* s = raw.Prepare("SELECT bytes FROM page WHERE seg = ? AND pageno = ?");
    std::mt19937 gen(1);
    std::uniform_int_distribution<unsigned> pick(0, n - 1);
    std::vector<unsigned> positions(65536);
    for (unsigned& p : positions)
        p = pick(gen);
    // The address of each position's element slot, found before the clock runs, so that the
    // reference is one point lookup of the page holding it: the list object's body names the
    // slots' block, or (past one chunk) a directory of chunks.
    const StoreKey elements = engine::ReadU64(db, list + engine::kBlockHeaderBytes);
    engine::BlockInfo dir;
    const bool chunked = engine::Heap::Of(db).FindBlock(elements, dir) && dir.typeId == kTypeOid;
    std::vector<StoreKey> slotOf;
    for (unsigned at : positions) {
        const std::uint64_t chunk = engine::StoredCollections::kChunkElements;
        slotOf.push_back(chunked ? engine::ReadU64(db, elements + at / chunk * 8) + at % chunk * 8
                                 : elements + std::uint64_t(at) * 8);
    }
    // One pass over the positions first: both sides measured with warm caches.
    for (StoreKey slot : slotOf) {
        sqlite3_bind_int64(s, 1, engine::KeySegment(slot));
        sqlite3_bind_int64(s, 2, static_cast<sqlite3_int64>(engine::KeyOffset(slot) / page));
        sqlite3_step(s);
        sqlite3_reset(s);
    }
    for (unsigned at : positions)
        benchmark::DoNotOptimize(StoreCollection::GetAt(list, at));
    // Each iteration looks up every position, first through the engine, then raw, so that the
    // clock is read twice per batch (not around each short call).
    double engineTime = 0, rawTime = 0;
    std::uint64_t calls = 0;
    std::vector<StoreKey> got(positions.size()), want(positions.size());
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (std::size_t i = 0; i < positions.size(); ++i)
            got[i] = StoreCollection::GetAt(list, positions[i]);
        const auto t1 = Clock::now();
        for (std::size_t i = 0; i < positions.size(); ++i) {
            const std::uint64_t off = engine::KeyOffset(slotOf[i]);
            sqlite3_bind_int64(s, 1, engine::KeySegment(slotOf[i]));
            sqlite3_bind_int64(s, 2, static_cast<sqlite3_int64>(off / page));
            StoreKey rawKey = 0;
            if (sqlite3_step(s) == SQLITE_ROW)
                std::memcpy(&rawKey, static_cast<const unsigned char*>(sqlite3_column_blob(s, 0)) + off % page, 8);
            sqlite3_reset(s);
            want[i] = rawKey;
        }
        const auto t2 = Clock::now();
        if (got != want) {
            state.SkipWithError("the element and the raw lookup disagree");
            break;
        }
        engineTime += Seconds(t0, t1);
        rawTime += Seconds(t1, t2);
        calls += positions.size();
    }
    sqlite3_finalize(s);
    state.counters["elements"] = n;
    state.counters["engine_us"] = calls ? engineTime * 1e6 / calls : 0;
    state.counters["raw_us"] = calls ? rawTime * 1e6 / calls : 0;
    state.counters["ratio"] = rawTime > 0 ? engineTime / rawTime : 0;
}
BENCHMARK(BM_GetAtRandom)
    ->ArgNames({"readings", "cache_mb", "format"})
    ->Args({1000000, 0, 2})
    ->Args({10000000, 0, 2})
    ->Args({10000000, 0, 1}) // the engine on the twin of raw rows
    ->Args({10000000, 128, 1})
    ->Args({10000000, 32, 2})
    ->Args({10000000, 64, 2})
    ->Args({10000000, 96, 2})
    ->Args({10000000, 128, 2})
    ->Unit(benchmark::kMillisecond);

// A cursor walk over the whole readings list (every element key read), against a raw scan of
// the page rows of the list's segment (every page handed out by SQLite, nothing else done).
void BM_WalkList(benchmark::State& state)
{
    const std::string& twin = Stores::Get().Path(state.range(0), 4096, 1);
    const std::string& path = Stores::Get().Path(state.range(0), 4096);
    auto c = Open(path);
    StoreAccessScope scope(2);
    const StoreKey list = ReadingsList(*c);
    RawDb raw(twin), own(path);
    double engineTime = 0, rawTime = 0, ownTime = 0;
    std::uint64_t n = 0;
    auto walk = [&] {
        const auto t0 = Clock::now();
        std::unique_ptr<StoreCollectionCursor> cur(StoreCollectionCursor::Open(list));
        n = 0;
        StoreKey last = 0;
        for (StoreKey k = FirstCursorEntry(cur.get()); k; k = NextCursorEntry(cur.get()), ++n)
            last = k;
        benchmark::DoNotOptimize(last);
        engineTime += Seconds(t0, Clock::now());
    };
    auto scan = [&] {
        const auto t0 = Clock::now();
        sqlite3_stmt* s = raw.Prepare("SELECT bytes FROM page WHERE seg = ? ORDER BY pageno");
        sqlite3_bind_int64(s, 1, engine::KeySegment(list));
        std::uint64_t bytes = 0;
        while (sqlite3_step(s) == SQLITE_ROW)
            bytes += static_cast<std::uint64_t>(sqlite3_column_bytes(s, 0));
        sqlite3_finalize(s);
        benchmark::DoNotOptimize(bytes);
        rawTime += Seconds(t0, Clock::now());
    };
    // The store's own (coded) rows handed out by SQLite, nothing decoded: what the walk spends
    // beyond it is decoding and the walk itself.
    auto scanOwn = [&] {
        const auto t0 = Clock::now();
        sqlite3_stmt* s = own.Prepare("SELECT bytes FROM page WHERE seg = ? ORDER BY pageno");
        sqlite3_bind_int64(s, 1, engine::KeySegment(list));
        std::uint64_t bytes = 0;
        while (sqlite3_step(s) == SQLITE_ROW)
            bytes += static_cast<std::uint64_t>(sqlite3_column_bytes(s, 0));
        sqlite3_finalize(s);
        benchmark::DoNotOptimize(bytes);
        ownTime += Seconds(t0, Clock::now());
    };
    // The first walk of a connection also sums each page it reads (a page found whole is not
    // summed again until the caches drop): measured on its own, against a scan, before the walks
    // that the ratio compares. One walk is too short a sample on a busy machine: the first walk
    // is taken five times, the heap's caches (and with them what it knows to be summed) dropped
    // before each, the walk and the scan taking turns at going first.
    for (int round = 0; round < 5; ++round) {
        engine::Heap::Of(c->GetDb()).DropCaches();
        if (round % 2 == 0) {
            walk();
            scan();
        } else {
            scan();
            walk();
        }
    }
    const double firstEngine = engineTime, firstRaw = rawTime;
    engineTime = rawTime = 0;
    // The two take turns at going first: neither gains from file pages the other brought in.
    bool walkFirst = true;
    for (auto _ : state) {
        if (walkFirst) {
            walk();
            scan();
        } else {
            scan();
            walk();
        }
        scanOwn();
        walkFirst = !walkFirst;
    }
    state.counters["elements"] = static_cast<double>(n);
    state.counters["raw_ms"] = rawTime * 1000 / state.iterations();
    state.counters["ratio"] = rawTime > 0 ? engineTime / rawTime : 0;
    state.counters["first_ratio"] = firstRaw > 0 ? firstEngine / firstRaw : 0;
    state.counters["coded_scan_ms"] = ownTime * 1000 / state.iterations();
    state.counters["coded_ratio"] = ownTime > 0 ? engineTime / ownTime : 0;
}
BENCHMARK(BM_WalkList)->ArgName("readings")->Arg(1000000)->Arg(10000000)->MinTime(2)->Unit(benchmark::kMillisecond);

void BM_Open(benchmark::State& state)
{
    const std::string& path = Stores::Get().Path(state.range(0), 4096, static_cast<unsigned>(state.range(1)));
    double engineTime = 0, rawTime = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        {
            auto c = Open(path);
            c->Close();
        }
        const auto t1 = Clock::now();
        {
            RawDb raw(path);
            sqlite3_stmt* s = raw.Prepare("SELECT value FROM meta WHERE key = 'page_size'");
            benchmark::DoNotOptimize(sqlite3_step(s));
            sqlite3_finalize(s);
        }
        const auto t2 = Clock::now();
        engineTime += Seconds(t0, t1);
        rawTime += Seconds(t1, t2);
    }
    state.counters["open_ms"] = engineTime * 1000 / state.iterations();
    state.counters["raw_ms"] = rawTime * 1000 / state.iterations();
    state.counters["ratio"] = rawTime > 0 ? engineTime / rawTime : 0;
}
BENCHMARK(BM_Open)
    ->ArgNames({"readings", "format"})
    ->ArgsProduct({{100000, 1000000, 10000000}, {1, 2}})
    ->Unit(benchmark::kMillisecond);

std::uint64_t FileBytes(const std::string& path)
{
    std::error_code ec;
    std::uint64_t n = std::filesystem::file_size(path, ec);
    const std::uint64_t wal = std::filesystem::file_size(path + "-wal", ec);
    return ec ? n : n + wal;
}

// What the page rows of a store take: their bytes, and the whole SQLite pages (leaves, interior
// and overflow pages) of the page table, with the unused room in its overflow pages.
struct PageTableBytes {
    double rows = 0, pageBytes = 0, tableBytes = 0, overflowUnused = 0;
};

PageTableBytes MeasurePageTable(const std::string& path)
{
    RawDb raw(path);
    PageTableBytes m;
    sqlite3_stmt* s = raw.Prepare("SELECT count(*), total(length(bytes)) FROM page");
    if (sqlite3_step(s) == SQLITE_ROW) {
        m.rows = sqlite3_column_double(s, 0);
        m.pageBytes = sqlite3_column_double(s, 1);
    }
    sqlite3_finalize(s);
    // dbstat is optional in SQLite builds: without it the split is left at zero
    if (sqlite3_prepare_v2(raw.db,
                           "SELECT total(pgsize), total(CASE WHEN pagetype = 'overflow' THEN unused END) "
                           "FROM dbstat WHERE name = 'page'",
                           -1, &s, nullptr) == SQLITE_OK) {
        if (sqlite3_step(s) == SQLITE_ROW) {
            m.tableBytes = sqlite3_column_double(s, 0);
            m.overflowUnused = sqlite3_column_double(s, 1);
        }
        sqlite3_finalize(s);
    }
    return m;
}

// The readings of the demo's sensor as rows of a plain SQLite table of the same fields (time,
// value, status, quality, flags, spare), written in one transaction; the file's size.
std::uint64_t WriteReferenceTable(const std::string& storePath, const std::string& path)
{
    std::filesystem::remove(path);
    std::vector<unsigned char> bodies;
    {
        auto c = Open(storePath);
        StoreAccessScope scope(2);
        const std::vector<StoreKey> keys = Readings(*c);
        bodies.resize(keys.size() * 24);
        for (std::size_t i = 0; i < keys.size(); ++i)
            engine::Heap::Of(c->GetDb()).Read(keys[i] + engine::kBlockHeaderBytes, &bodies[i * 24], 24);
    }
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK)
        std::abort();
    auto exec = [&](const char* sql) {
        if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            std::abort();
    };
    exec("CREATE TABLE reading(time INTEGER, value REAL, status INTEGER, quality INTEGER, flags INTEGER, "
         "spare INTEGER); BEGIN");
    sqlite3_stmt* ins = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO reading VALUES (?, ?, ?, ?, ?, ?)", -1, &ins, nullptr);
    for (std::size_t i = 0; i < bodies.size(); i += 24) {
        const unsigned char* b = &bodies[i];
        std::int64_t time;
        double value;
        std::int32_t status;
        std::int16_t quality;
        std::memcpy(&time, b, 8);
        std::memcpy(&value, b + 8, 8);
        std::memcpy(&status, b + 16, 4);
        std::memcpy(&quality, b + 20, 2);
        sqlite3_bind_int64(ins, 1, time);
        sqlite3_bind_double(ins, 2, value);
        sqlite3_bind_int(ins, 3, status);
        sqlite3_bind_int(ins, 4, quality);
        sqlite3_bind_int(ins, 5, b[22]);
        sqlite3_bind_int(ins, 6, b[23]);
        if (sqlite3_step(ins) != SQLITE_DONE)
            std::abort();
        sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
    exec("COMMIT");
    sqlite3_close(db);
    return FileBytes(path);
}

// File bytes per reading, the store's against the plain table's. Sizes, not times: the one
// iteration writes the reference table.
void BM_BytesPerReading(benchmark::State& state)
{
    constexpr long kSmall = 1000;
    const long n = state.range(0);
    const auto format = static_cast<unsigned>(state.range(1));
    const std::string& small = Stores::Get().Path(kSmall, 4096, format);
    const std::string& large = Stores::Get().Path(n, 4096, format);
    const std::string table = Stores::Get().dir + "/reference-" + std::to_string(n) + ".db";
    double engineBytes = 0, rawBytes = 0;
    for (auto _ : state) {
        engineBytes = static_cast<double>(FileBytes(large)) - static_cast<double>(FileBytes(small));
        rawBytes = static_cast<double>(WriteReferenceTable(large, table));
    }
    const PageTableBytes a = MeasurePageTable(small), b = MeasurePageTable(large);
    std::filesystem::remove(table);
    const double more = static_cast<double>(n - kSmall);
    state.counters["engine_bytes"] = engineBytes / more;
    state.counters["raw_bytes"] = rawBytes / static_cast<double>(n);
    state.counters["ratio"] = rawBytes > 0 ? (engineBytes / more) / (rawBytes / static_cast<double>(n)) : 0;
    state.counters["page_bytes"] = (b.pageBytes - a.pageBytes) / more;
    state.counters["rows_per_1k"] = (b.rows - a.rows) / more * 1000;
    if (b.tableBytes > 0) {
        state.counters["sqlite_bytes"] = ((b.tableBytes - b.pageBytes) - (a.tableBytes - a.pageBytes)) / more;
        state.counters["overflow_unused"] = (b.overflowUnused - a.overflowUnused) / more;
    }
}
BENCHMARK(BM_BytesPerReading)
    ->ArgNames({"readings", "format"})
    ->Args({1000000, 1})
    ->Args({1000000, 2})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// Writing a demo store of coded page rows, against writing the same store of raw rows (the form
// earlier releases wrote): what coding every page costs the writer.
void BM_WriteDemoStore(benchmark::State& state)
{
    const std::string coded = Stores::Get().dir + "/write-coded.store";
    const std::string raw = Stores::Get().dir + "/write-raw.store";
    auto remove = [](const std::string& p) {
        for (const char* suffix : {"", "-wal", "-shm"})
            std::filesystem::remove(p + suffix);
    };
    double codedTime = 0, rawTime = 0;
    bool codedFirst = true;
    for (auto _ : state) {
        auto write = [&](const std::string& path, unsigned format, double& time) {
            remove(path);
            StoreDemoOptions o;
            o.readings = static_cast<std::uint32_t>(state.range(0));
            o.pageFormat = format;
            const auto t0 = Clock::now();
            StoreDemo::Generate(path, o);
            time += Seconds(t0, Clock::now());
            remove(path);
        };
        if (codedFirst) {
            write(coded, 2, codedTime);
            write(raw, 1, rawTime);
        } else {
            write(raw, 1, rawTime);
            write(coded, 2, codedTime);
        }
        codedFirst = !codedFirst;
    }
    state.counters["raw_ms"] = rawTime * 1000 / state.iterations();
    state.counters["ratio"] = rawTime > 0 ? codedTime / rawTime : 0;
}
BENCHMARK(BM_WriteDemoStore)->ArgName("readings")->Arg(1000000)->Iterations(4)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    TestStoreRuntime runtime;
    ::benchmark::Initialize(&argc, argv);
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    Stores::Get().paths.clear();
    return 0;
}
