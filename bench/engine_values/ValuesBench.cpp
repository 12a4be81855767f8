// Collections, cursors and conditions over a list of 1,000,000 readings in an in-memory store,
// each walk next to a raw SQLite scan of the same page rows.
#include <engine/core/StoreRuntime.h>
#include <engine/db/Db.h>
#include <engine/dict/StoreDictionary.h>
#include <engine/heap/Heap.h>
#include <engine/types/StoreTypeInfo.h>
#include <engine/values/StoreCollection.h>
#include <engine/values/StoreObjectAccess.h>
#include <engine/values/StoreValueModel.h>

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>

namespace {

// Sizes the store, bounds the random positions and scales the item rates, so the benchmarks stay
// comparable when it changes.
constexpr std::uint32_t kReadings = 1000000;

// The constructor makes the in-memory workspace current, declares the types, writes the readings
// as one run and appends their keys to one list. The fields keep only keys and numbers; the data
// lives in the workspace.
struct Store {
    StoreKey list = 0, first = 0;
    unsigned block = 0;
    std::uint32_t segment = 0;

    Store()
    {
        // raw page rows: the raw scan reads the element keys straight from the rows
        engine::CreateOptions options;
        options.pageFormat = engine::kPageFormatRaw;
        engine::Db::SetMemoryWorkspace(engine::Db::CreateMemory(options));
        engine::Db& db = engine::Db::Current();
        StoreDictionary d;
        d.DeclareTypes(engine::FromUtf8("class Reading home 1 { date time; float64 value; int32 status; int16 quality; "
                                        "uint8 flags; uint8 spare; }\n"
                                        "class Sensor home 2 { text name marked; list<Reading> readings; }\n"
                                        "link readings Sensor.readings;"));
        engine::Heap& heap = engine::Heap::Of(db);
        segment = heap.CreateSegment("Readings");
        heap.CreateSegment("Sensors");
        StoreTypeRegistry::Of(db).Invalidate();
        const StoreTypeInfo* reading = StoreTypeRegistry::Of(db).Resolve("Reading");
        const unsigned size = reading->Size();
        // The buffer starts zeroed, so members not filled below, such as time and quality, are
        // stored as zero.
        std::vector<unsigned char> bodies(static_cast<std::size_t>(size) * kReadings);
        for (std::uint32_t i = 0; i < kReadings; ++i) {
            // Values run from 20.00 to 34.39 and repeat every 1440 readings; i = 1001 gives 30.01
            // and status 1.
            double v = 20 + (i % 1440) / 100.0;
            std::int32_t status = static_cast<std::int32_t>(i % 4);
            // Offsets 8 and 16 are written out for value and status, so the class text above and
            // these copies must change together.
            std::memcpy(&bodies[static_cast<std::size_t>(i) * size + 8], &v, 8);
            std::memcpy(&bodies[static_cast<std::size_t>(i) * size + 16], &status, 4);
        }
        engine::WriteScope scope(db);
        first = heap.AllocateRun(segment, reading->Id(), kReadings, bodies.data());
        // The distance between neighbouring elements: eight header bytes plus the body, rounded up
        // to eight. A 24-byte body gives 32, so element 3 lies at first + 96.
        block = static_cast<unsigned>(engine::RoundUp8(8 + size));
        std::vector<StoreKey> keys(kReadings);
        for (std::uint32_t i = 0; i < kReadings; ++i)
            keys[i] = first + static_cast<StoreKey>(i) * block;
        // The list goes into segment 2, the number the raw scan binds in its query; change both
        // together.
        list = engine::StoredCollections::Create(db, 2, StoreTypeRegistry::Of(db).ForText("list<Reading>")->Id());
        engine::StoredCollections::AppendAll(db, list, keys.data(), keys.size());
        scope.Commit();
    }
};

Store& TheStore()
{
    // Built on the first call and shared afterwards. Callers fetch it before their timing loop,
    // which keeps the set-up out of the measurements.
    static Store s;
    return s;
}

void BM_GetAtRandom(benchmark::State& state)
{
    Store& s = TheStore();
    // A fixed seed repeats the same positions in each run; drawing them is part of the timed work.
    std::mt19937 random(1);
    for (auto _ : state)
        benchmark::DoNotOptimize(StoreCollection::GetAt(s.list, random() % kReadings));
}
BENCHMARK(BM_GetAtRandom);

void BM_CursorWalk(benchmark::State& state)
{
    Store& s = TheStore();
    for (auto _ : state) {
        std::unique_ptr<StoreCollectionCursor> c(StoreCollectionCursor::Open(s.list));
        std::uint64_t n = 0;
        // A zero key ends the walk, so the loop needs no count.
        for (StoreKey k = FirstCursorEntry(c.get()); k; k = NextCursorEntry(c.get()))
            ++n;
        benchmark::DoNotOptimize(n);
    }
    state.SetItemsProcessed(state.iterations() * kReadings);
}
BENCHMARK(BM_CursorWalk)->Unit(benchmark::kMillisecond);

// The same element keys read straight from the page rows of the element array.
void BM_RawScanOfTheElements(benchmark::State& state)
{
    // Called for its effect: the workspace must exist before Current() is asked for it.
    TheStore();
    engine::Db& db = engine::Db::Current();
    for (auto _ : state) {
        std::uint64_t n = 0, sum = 0;
        engine::Statement st = db.Query("SELECT bytes FROM page WHERE seg = ? ORDER BY pageno", 2);
        while (st.Step()) {
            const unsigned char* p = st.Blob(0);
            int bytes = st.Bytes(0);
            // Steps through whole eight-byte slots and ignores a shorter tail; n counts slots
            // without telling what they hold.
            for (int i = 0; i + 8 <= bytes; i += 8) {
                std::uint64_t k;
                std::memcpy(&k, p + i, 8);
                sum += k;
                ++n;
            }
        }
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(n);
    }
    state.SetItemsProcessed(state.iterations() * kReadings);
}
BENCHMARK(BM_RawScanOfTheElements)->Unit(benchmark::kMillisecond);

void BM_FilteredCursor(benchmark::State& state)
{
    Store& s = TheStore();
    // Built once outside the timing and declared before the cursors that use it, so it outlives
    // them. Of each 1440 readings, remainders 1001, 1005 up to 1437 match, 110 in number; 694 full
    // cycles give 76,340, and the last 640 readings add none.
    std::unique_ptr<StoreCollection> filter(
        StoreCollection::MakeFilter(engine::FromUtf8("Reading"), engine::FromUtf8("value > 30 and status = 1")));
    for (auto _ : state) {
        std::unique_ptr<StoreCollectionCursor> c(StoreCollectionCursor::OpenFiltered(s.list, filter.get()));
        std::uint64_t n = 0;
        for (StoreKey k = FirstCursorEntry(c.get()); k; k = NextCursorEntry(c.get()))
            ++n;
        benchmark::DoNotOptimize(n);
    }
    // The rate counts the list's readings, not the matches.
    state.SetItemsProcessed(state.iterations() * kReadings);
}
BENCHMARK(BM_FilteredCursor)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Labels(benchmark::State& state)
{
    Store& s = TheStore();
    std::mt19937 random(2);
    CString first, second;
    for (auto _ : state) {
        // The time covers both the random lookup and the reading of the two texts.
        StoreKey k = StoreCollection::GetAt(s.list, random() % kReadings);
        benchmark::DoNotOptimize(StoreObjectAccess::ReadEntryTexts(k, first, second));
    }
}
BENCHMARK(BM_Labels);

} // namespace

int main(int argc, char** argv)
{
    StoreProgramGuard guard;
    StoreRuntime::Initialize();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Lets go of the workspace after the last benchmark and before the guard, declared first, is
    // destroyed.
    engine::Db::SetMemoryWorkspace(nullptr);
    return 0;
}
