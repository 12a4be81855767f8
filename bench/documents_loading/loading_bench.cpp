// The steps of the primary store document's incremental load, one timer tick each, on the demo
// store (a million readings): every batch step and every name step is timed on its own, so that
// the longest step shows whether the window stays responsive (a tick must stay within 50 ms of
// work). The whole load's time and the memory it leaves behind are reported beside them, and
// opening the store, which the user waits for before the first tick, runs as the reference.
//
//   build/debug/bench/documents_loading/documents_loading_bench [--benchmark_repetitions=3]
//   STORE_BENCH_STORE=path: a demo store made before (else one is generated, which takes a while)
#include <engine/conn/StoreConnection.h>
#include <engine/core/StoreRuntime.h>
#include <engine/db/Db.h>
#include <engine/demo/StoreDemo.h>
#include <tests/fixtures/TestRuntime.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// Resident memory of the process in MB.
double ResidentMb()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

struct Store {
    std::string dir;
    std::string path;

    static Store& Get()
    {
        static Store s;
        return s;
    }
    Store()
    {
        if (const char* given = std::getenv("STORE_BENCH_STORE"); given && *given) {
            path = given;
            return;
        }
        const char* base = std::getenv("TMPDIR");
        std::string templ = std::string(base && *base ? base : "/tmp") + "/loading-bench-XXXXXX";
        if (!mkdtemp(templ.data()))
            std::abort();
        dir = templ;
        path = dir + "/demo.store";
        StoreDemo::Generate(path);
    }
    ~Store()
    {
        if (!dir.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(dir, ec);
        }
    }
};

std::unique_ptr<StoreConnection> Open()
{
    auto c = std::make_unique<StoreConnection>(engine::FromUtf8(Store::Get().path), 1, nullptr);
    c->Close();
    return c;
}

// The names the diagram of the store's classes lists for the name phase.
std::vector<CString> ClassNames(StoreConnection& c)
{
    std::vector<CString> names;
    auto s = c.GetDb().Query("SELECT name FROM type ORDER BY id");
    while (s.Step())
        names.push_back(engine::FromUtf8(s.Text(0)));
    return names;
}

// The reference: opening the store, which comes before the first tick.
void BM_OpenStore(benchmark::State& state)
{
    for (auto _ : state) {
        auto c = Open();
        benchmark::DoNotOptimize(c.get());
    }
}
BENCHMARK(BM_OpenStore)->Unit(benchmark::kMillisecond);

// The whole load as the timers run it: the batches at the default tuning (1000 objects a
// batch), then one pass over the names. Counters: the longest and the mean step of each phase,
// the number of steps, the whole load, and the memory after the load compared with before.
void BM_IncrementalLoadSteps(benchmark::State& state)
{
    double batchMax = 0, batchSum = 0, nameMax = 0, nameSum = 0, total = 0, memory = 0, after = 0;
    long batches = 0, names = 0, loaded = 0;
    for (auto _ : state) {
        auto c = Open();
        const std::vector<CString> list = ClassNames(*c);
        const double before = ResidentMb();
        const auto start = Clock::now();
        c->GetShellByPair(1, 1024);
        for (;;) {
            int n = 0;
            const auto t0 = Clock::now();
            const BOOL more = c->LoadNextBatch(&n, 0);
            const double step = Ms(t0, Clock::now());
            batchMax = std::max(batchMax, step);
            batchSum += step;
            ++batches;
            loaded += n;
            if (!more)
                break;
        }
        c->SetNameListSmall(list.size() < 200);
        for (const CString& name : list) {
            int n = 0;
            const auto t0 = Clock::now();
            c->LoadNextByName(name, &n);
            const double step = Ms(t0, Clock::now());
            nameMax = std::max(nameMax, step);
            nameSum += step;
            ++names;
            loaded += n;
        }
        total += Ms(start, Clock::now());
        after = ResidentMb();
        memory += after - before;
    }
    const double runs = double(state.iterations());
    state.counters["batch_step_max_ms"] = batchMax;
    state.counters["batch_step_mean_ms"] = batches ? batchSum / double(batches) : 0;
    state.counters["batch_steps"] = double(batches) / runs;
    state.counters["name_step_max_ms"] = nameMax;
    state.counters["name_step_mean_ms"] = names ? nameSum / double(names) : 0;
    state.counters["name_steps"] = double(names) / runs;
    state.counters["objects"] = double(loaded) / runs;
    state.counters["load_ms"] = total / runs;
    state.counters["memory_delta_mb"] = memory / runs;
    state.counters["memory_after_mb"] = after;
}
BENCHMARK(BM_IncrementalLoadSteps)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    TestStoreRuntime runtime;
    ::benchmark::Initialize(&argc, argv);
    Store::Get();
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    return 0;
}
