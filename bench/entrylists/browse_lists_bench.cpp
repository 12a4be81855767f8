// The browser's lists over a large store, beside plain SQLite on the same file in the same run:
//
//   StatsWhole        the type statistics of every segment chosen whole (page records only)
//   SqlUsage          the same sums with one GROUP BY over the store's usage table
//   StatsWalk         the statistics of the readings segment chosen in part: every object walked
//   SqlPageScan       every page row of that segment read and its block headers stepped through
//   ObjectListToEnd   the object list filtered to a type that is not there: one Refill that walks
//                     every object of the segment and keeps none
//   ObjectListPage    one Page Down of the unfiltered object list (p50, p99, rows held)
//
// The store is the demo store with BROWSE_BENCH_READINGS readings (a million unless asked
// otherwise), made at set-up in a directory under TMPDIR and removed at exit.
#include <entrylists/ObjectListBox.h>
#include <entrylists/StatsListBox.h>
#include <platform/res/Resources.h>
#include <res/StringIds.h>
#include <store/SessionConnection.h>
#include <tests/fixtures/TestRuntime.h>

#include <engine/Engine.h>
#include <engine/demo/StoreDemo.h>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kReadingsSegment = 6;

unsigned Readings()
{
    const char* n = std::getenv("BROWSE_BENCH_READINGS");
    const long v = n && *n ? std::atol(n) : 1000000;
    return static_cast<unsigned>(std::clamp(v, 1000L, 10000000L));
}

struct Fixture {
    std::string dir, store;
    std::vector<CRangeItem> whole;
    CRangeItem readings;
    unsigned pageSize = 0;

    static Fixture& Get()
    {
        static Fixture f;
        return f;
    }
    Fixture()
    {
        const char* base = std::getenv("TMPDIR");
        dir = std::string(base && *base ? base : "/tmp") + "/browse-bench-XXXXXX";
        if (!mkdtemp(dir.data()))
            std::abort();
        store = dir + "/browse.store";
        StoreDemoOptions o;
        o.readings = Readings();
        StoreDemo::Generate(store, o);
        const CString none;
        g_session = new CStoreConnection(engine::FromUtf8(store), 3, &none);
        StoreDatabase* pDatabase = g_session->GetDatabase(0);
        const int n = pDatabase->GetSegmentCount();
        std::vector<int> numbers(static_cast<std::size_t>(n));
        int count = 0;
        pDatabase->GetSegmentInfo(n, numbers.data(), count);
        for (int i = 0; i < count; ++i) {
            std::unique_ptr<StoreRangeRecord> r(g_session->GetSegmentRange(numbers[static_cast<std::size_t>(i)]));
            if (r)
                whole.emplace_back(*r);
            if (r && r->m_nNumber == kReadingsSegment)
                readings = CRangeItem(*r);
        }
        // chosen in part: the whole segment and one unit more than it holds
        readings.m_nMax += 1;
        pageSize = static_cast<unsigned>(readings.m_nQuantity);
    }
    ~Fixture()
    {
        delete g_session;
        g_session = nullptr;
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

struct Host {
    CWnd wnd;
    Host()
    {
        wnd.CreateEx(0, AfxRegisterWndClass(0), u"Browse", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640, 480, nullptr,
                     nullptr);
    }
    ~Host() { wnd.DestroyWindow(); }
};

void BM_StatsWhole(benchmark::State& state)
{
    Fixture& f = Fixture::Get();
    Host host;
    CStatsListBox list;
    list.Create(CRect(0, 0, 400, 400), &host.wnd, 101);
    for (auto _ : state)
        list.CountValues(g_session, f.whole.data(), static_cast<int>(f.whole.size()));
    state.counters["objects"] = static_cast<double>(list.m_nTotalObjects);
    state.counters["types"] = static_cast<double>(list.m_rows.size());
}
BENCHMARK(BM_StatsWhole)->Unit(benchmark::kMillisecond);

void BM_SqlUsage(benchmark::State& state)
{
    Fixture& f = Fixture::Get();
    sqlite3* db = nullptr;
    sqlite3_open_v2(f.store.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    std::int64_t objects = 0;
    for (auto _ : state) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db,
                           "SELECT t.name, sum(u.singles), sum(u.arrays), sum(u.slots) FROM type_usage u "
                           "LEFT JOIN type t ON t.id = u.type_id GROUP BY u.type_id",
                           -1, &s, nullptr);
        objects = 0;
        while (sqlite3_step(s) == SQLITE_ROW)
            objects += sqlite3_column_int64(s, 1) + sqlite3_column_int64(s, 2);
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    state.counters["objects"] = static_cast<double>(objects);
}
BENCHMARK(BM_SqlUsage)->Unit(benchmark::kMillisecond);

void BM_StatsWalk(benchmark::State& state)
{
    Fixture& f = Fixture::Get();
    Host host;
    CStatsListBox list;
    list.Create(CRect(0, 0, 400, 400), &host.wnd, 101);
    list.m_bShowUnnamed = FALSE;
    for (auto _ : state)
        list.CountValues(g_session, &f.readings, 1);
    state.counters["objects"] = static_cast<double>(list.m_nTotalObjects);
    state.counters["objects_per_s"] =
        benchmark::Counter(static_cast<double>(list.m_nTotalObjects), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_StatsWalk)->Unit(benchmark::kMillisecond)->Iterations(3);

// The stock way of walking: the segment's page rows in order and the type sizes from the
// type table, every block header stepped over (type id and count in its first eight bytes),
// typed blocks counted, up to the segment's high-water mark.
void BM_SqlPageScan(benchmark::State& state)
{
    Fixture& f = Fixture::Get();
    sqlite3* db = nullptr;
    sqlite3_open_v2(f.store.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    std::int64_t blocks = 0;
    for (auto _ : state) {
        std::map<std::uint32_t, std::uint64_t> sizes;
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, "SELECT id, size FROM type", -1, &s, nullptr);
        while (sqlite3_step(s) == SQLITE_ROW)
            sizes[static_cast<std::uint32_t>(sqlite3_column_int64(s, 0))] =
                static_cast<std::uint64_t>(sqlite3_column_int64(s, 1));
        sqlite3_finalize(s);
        std::uint64_t hwm = 0;
        sqlite3_prepare_v2(db, "SELECT hwm FROM segment WHERE seg = ?", -1, &s, nullptr);
        sqlite3_bind_int(s, 1, kReadingsSegment);
        if (sqlite3_step(s) == SQLITE_ROW)
            hwm = static_cast<std::uint64_t>(sqlite3_column_int64(s, 0));
        sqlite3_finalize(s);
        sqlite3_prepare_v2(db, "SELECT bytes FROM page WHERE seg = ? ORDER BY pageno", -1, &s, nullptr);
        sqlite3_bind_int(s, 1, kReadingsSegment);
        std::vector<unsigned char> segment;
        while (sqlite3_step(s) == SQLITE_ROW) {
            const auto* p = static_cast<const unsigned char*>(sqlite3_column_blob(s, 0));
            segment.insert(segment.end(), p, p + sqlite3_column_bytes(s, 0));
        }
        sqlite3_finalize(s);
        hwm = std::min<std::uint64_t>(hwm, segment.size());
        blocks = 0;
        for (std::uint64_t at = 0; at + 8 <= hwm;) {
            const unsigned char* h = segment.data() + at;
            const std::uint32_t type = h[0] | h[1] << 8 | h[2] << 16 | std::uint32_t(h[3]) << 24;
            const std::uint32_t n = h[4] | h[5] << 8 | h[6] << 16 | std::uint32_t(h[7]) << 24;
            std::uint64_t body = n;
            if (type != 0 && type != 0xFFFFFFFFu) {
                body = sizes[type] * std::max<std::uint32_t>(n, 1);
                ++blocks;
            }
            at += 8 + (body + 7) / 8 * 8;
        }
        benchmark::DoNotOptimize(blocks);
    }
    sqlite3_close(db);
    state.counters["blocks"] = static_cast<double>(blocks);
}
BENCHMARK(BM_SqlPageScan)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ObjectListToEnd(benchmark::State& state)
{
    Fixture& f = Fixture::Get();
    Host host;
    CObjectListBox list;
    list.Create(CRect(0, 0, 600, 18 * 30 + 4), &host.wnd, 300);
    CTypeChoice none;
    none.m_strName = u"no such type";
    for (auto _ : state) {
        auto* pRanges = new CRangeItem[1];
        pRanges[0] = f.readings;
        pRanges[0].m_nMax -= 1;
        list.Load(pRanges, 1, &none, 1, FALSE, 0, FALSE);
    }
    if (list.GetCount() != 0)
        state.SkipWithError("the filter kept rows");
    state.counters["pages"] = list.m_nTotalPages;
}
BENCHMARK(BM_ObjectListToEnd)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ObjectListPage(benchmark::State& state)
{
    Fixture& f = Fixture::Get();
    Host host;
    CObjectListBox list;
    list.Create(CRect(0, 0, 600, 18 * 30 + 4), &host.wnd, 300);
    auto load = [&] {
        auto* pRanges = new CRangeItem[1];
        pRanges[0] = f.readings;
        pRanges[0].m_nMax -= 1;
        list.Load(pRanges, 1, nullptr, 0, FALSE, 0, FALSE);
    };
    load();
    std::vector<double> steps;
    int held = 0;
    for (auto _ : state) {
        const auto a = Clock::now();
        list.PageDown();
        list.UpdateWindow();
        steps.push_back(std::chrono::duration<double, std::milli>(Clock::now() - a).count());
        held = std::max(held, list.GetCount());
        if (list.GetCount() <= 1) {
            state.PauseTiming();
            load();
            state.ResumeTiming();
        }
    }
    std::sort(steps.begin(), steps.end());
    state.counters["p50_ms"] = steps[steps.size() / 2];
    state.counters["p99_ms"] = steps[steps.size() * 99 / 100];
    state.counters["most_rows_held"] = held;
}
BENCHMARK(BM_ObjectListPage)->Unit(benchmark::kMillisecond)->Iterations(500);

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    CWinApp winApp(u"browse_lists_bench");
    TestStoreRuntime runtime;
    StoreConnection::StartLibrary();
    RegisterResources_platform();
    RegisterResources_storedesk();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
