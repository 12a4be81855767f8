// The hex dump over a large stored object, beside the stock way in the same run: the same bytes
// in a plain file, a page of lines read with QFile and shown in a QListWidget.
//
//   FirstPage   binding the dump to the object and filling its first page
//   PageStep    one Page Down (p50 and p99 of the steps, and the heap's growth over them)
//
// The object is the largest the engine stores (a value of at most 16 MB) unless
// HEXDUMP_BENCH_MB asks for less; it is made at set-up in a store under TMPDIR and removed at
// exit. A second size (a sixteenth) shows whether the figures depend on the size.
#include <entrylists/HexDumpList.h>
#include <platform/res/Resources.h>
#include <platform/wnd/Bridge.h>
#include <res/IdsHexDump.h>
#include <res/StringIds.h>
#include <store/SessionConnection.h>
#include <tests/fixtures/TestRuntime.h>

#include <engine/Engine.h>
#include <engine/db/Db.h>
#include <engine/demo/StoreDemo.h>
#include <engine/heap/Heap.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QListWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <malloc.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kWidth = 600;
constexpr int kHeight = 18 * 30 + 4; // 30 rows a page

double Ms(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// Unset or empty gives 16. The number is clamped before the cast, so "abc" (read as 0) and a
// negative value both give 1 MB, and 16 MB, 16777216 bytes, still fits 32 bits.
std::uint32_t ObjectBytes()
{
    const char* n = std::getenv("HEXDUMP_BENCH_MB");
    const long mb = n && *n ? std::atol(n) : 16;
    return static_cast<std::uint32_t>(std::clamp(mb, 1L, 16L)) * 1024u * 1024u;
}

// The byte depends on its offset alone, so the store and the file get the same contents without
// sharing a buffer. The shifted term keeps neighbouring 512-byte stretches apart: offset 0 gives
// 0, offset 512 gives 0 ^ 1 = 1.
unsigned char ByteAt(std::uint64_t i)
{
    return static_cast<unsigned char>((i * 131) ^ (i >> 9));
}

// A store holding two unnamed objects of the chosen size and a sixteenth of it, and the same
// bytes in a plain file.
struct Fixture {
    std::string dir, store, file;
    std::uint32_t sizes[2] = {0, 0};
    // Keys of the blocks' bodies, not of the blocks; index 0 is the full size, index 1 the
    // sixteenth, as in sizes.
    StoreKey objects[2] = {0, 0};

    // Built on the first call, so it has to come after main has started the store library; the
    // later benchmarks share the same store and session.
    static Fixture& Get()
    {
        try {
            static Fixture f;
            return f;
        } catch (StoreException* e) {
            std::fprintf(stderr, "the bench store could not be made: %s\n", engine::ToUtf8(e->GetMessage()).c_str());
            std::exit(1);
        }
    }
    Fixture()
    {
        const char* base = std::getenv("TMPDIR");
        dir = std::string(base && *base ? base : "/tmp") + "/hexdump-bench-XXXXXX";
        // mkdtemp replaces the X's inside the string itself, so the paths below have to be put
        // together after it.
        if (!mkdtemp(dir.data()))
            std::abort();
        store = dir + "/dump.store";
        StoreDemoOptions o;
        o.readings = 10;
        StoreDemo::Generate(store, o);
        const CString none;
        g_session = new CStoreConnection(engine::FromUtf8(store), 3, &none);
        sizes[0] = ObjectBytes();
        // From 16 MB this gives 1 MB. The smallest case, 1 MB / 16 = 65536 bytes, is exactly one
        // chunk.
        sizes[1] = sizes[0] / 16;
        engine::Db& db = g_session->GetDb();
        std::vector<unsigned char> chunk(1 << 16);
        for (int k = 0; k < 2; ++k) {
            // Each object has its own write scope: allocation, lookup of the body and all its
            // chunks are committed together.
            engine::WriteScope scope(db);
            engine::Heap& heap = engine::Heap::Of(db);
            const StoreKey block = heap.Allocate(1, 0, sizes[k]);
            engine::BlockInfo b;
            if (!heap.BlockAt(block, b))
                std::abort();
            objects[k] = b.Body();
            for (std::uint32_t at = 0; at < sizes[k]; at += chunk.size()) {
                const std::uint32_t n = std::min<std::uint32_t>(chunk.size(), sizes[k] - at);
                for (std::uint32_t i = 0; i < n; ++i)
                    chunk[i] = ByteAt(at + i);
                // A body is addressed by byte: its key plus the offset is where the chunk goes.
                heap.Write(objects[k] + at, chunk.data(), n);
            }
            scope.Commit();
        }
        file = dir + "/dump.bin";
        std::FILE* f = std::fopen(file.c_str(), "wb");
        if (f == nullptr)
            std::abort();
        // The file holds the larger object alone; the Qt benchmarks take no size argument and
        // compare with Arg(0).
        for (std::uint32_t at = 0; at < sizes[0]; at += chunk.size()) {
            const std::uint32_t n = std::min<std::uint32_t>(chunk.size(), sizes[0] - at);
            for (std::uint32_t i = 0; i < n; ++i)
                chunk[i] = ByteAt(at + i);
            std::fwrite(chunk.data(), 1, n, f);
        }
        std::fclose(f);
    }
    ~Fixture()
    {
        // The session goes before the directory that holds its store. The error_code form of
        // remove_all reports a failure without throwing out of the destructor.
        delete g_session;
        g_session = nullptr;
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

// The dump in a plain window.
struct Dump {
    CWnd host;
    CHexDumpList list;
    Dump()
    {
        host.CreateEx(0, AfxRegisterWndClass(0), u"Dump", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, kWidth + 40,
                      kHeight + 40, nullptr, nullptr);
        list.Create(CRect(0, 0, kWidth, kHeight), &host, 200);
    }
    ~Dump()
    {
        // The child window goes before the host that is its parent.
        list.DestroyWindow();
        host.DestroyWindow();
    }
};

void BM_HexDumpFirstPage(benchmark::State& state)
{
    Fixture& f = Fixture::Get();
    const int k = static_cast<int>(state.range(0));
    Dump d;
    StoreValueRef ref(f.objects[k]);
    for (auto _ : state) {
        // Binding anew in each round brings the dump back to its first page; UpdateWindow then
        // draws at once, so the drawing counts in the round's time.
        d.list.SetData(&ref, IDR_HEXDUMP_PANEL_MENU);
        d.list.UpdateWindow();
        benchmark::DoNotOptimize(d.list.GetCount());
    }
    // Guards the figures: a dump bound to fewer bytes than were stored would look faster than it
    // is.
    if (d.list.m_nSize != f.sizes[k])
        state.SkipWithError("the dump did not see the whole object");
    state.counters["object_MB"] = f.sizes[k] / 1048576.0;
    state.counters["rows"] = d.list.GetCount();
}
BENCHMARK(BM_HexDumpFirstPage)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_HexDumpPageStep(benchmark::State& state)
{
    Fixture& f = Fixture::Get();
    const int k = static_cast<int>(state.range(0));
    Dump d;
    StoreValueRef ref(f.objects[k]);
    d.list.SetData(&ref, IDR_HEXDUMP_PANEL_MENU);
    std::vector<double> steps;
    // Taken after the first binding, so the growth covers the steps and not the set-up. It does
    // include the steps vector itself, about 8 KB for 1000 doubles.
    const size_t before = mallinfo2().uordblks;
    for (auto _ : state) {
        const auto a = Clock::now();
        d.list.PageDown();
        d.list.UpdateWindow();
        // The clock is read before push_back runs, so a reallocation of the vector is not part of
        // the step.
        steps.push_back(Ms(a, Clock::now()));
        // At the end the dump is bound again from the top, outside both the step's own time and
        // the benchmark's.
        if (d.list.m_bAtEnd) {
            state.PauseTiming();
            d.list.SetData(&ref, IDR_HEXDUMP_PANEL_MENU);
            state.ResumeTiming();
        }
    }
    // Converted before subtracting: the counts are unsigned, and a heap that shrank would wrap to
    // a huge number.
    const double growth = double(mallinfo2().uordblks) - double(before);
    std::sort(steps.begin(), steps.end());
    // With 1000 sorted steps these are elements 500 and 990.
    state.counters["p50_ms"] = steps[steps.size() / 2];
    state.counters["p99_ms"] = steps[steps.size() * 99 / 100];
    state.counters["heap_growth_KB"] = growth / 1024.0;
    state.counters["held_rows"] = d.list.m_nHeldRows;
    state.counters["object_MB"] = f.sizes[k] / 1048576.0;
}
BENCHMARK(BM_HexDumpPageStep)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1000);

// The stock way: a page of the same lines from the file into a list widget.
void FillQtPage(QListWidget& list, QFile& file, qint64 offset, int rows)
{
    list.clear();
    file.seek(offset);
    // Near the end of the file read returns fewer bytes, which gives fewer rows and perhaps a
    // short last one.
    const QByteArray bytes = file.read(qint64(rows) * 8);
    for (qsizetype at = 0; at < bytes.size(); at += 8) {
        // Offset 232 gives "000000E8" and two spaces.
        QString line = QString::asprintf("%08llX  ", static_cast<unsigned long long>(offset + at));
        QString chars;
        for (qsizetype i = at; i < std::min<qsizetype>(at + 8, bytes.size()); ++i) {
            const auto b = static_cast<unsigned char>(bytes[i]);
            line += QString::asprintf("%02X ", b);
            chars += b >= 0x20 && b <= 0x7F ? QChar(b) : QChar(u'.');
        }
        list.addItem(line + u' ' + chars);
    }
}

void BM_QtFirstPage(benchmark::State& state)
{
    Fixture& f = Fixture::Get();
    QListWidget list;
    list.resize(kWidth, kHeight);
    list.show();
    QFile file(QString::fromStdString(f.file));
    if (!file.open(QIODevice::ReadOnly)) {
        state.SkipWithError("no file");
        return;
    }
    for (auto _ : state) {
        FillQtPage(list, file, 0, 30);
        // repaint draws at once, where update would leave the drawing to the event loop, outside
        // the measured time.
        list.repaint();
    }
}
BENCHMARK(BM_QtFirstPage)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_QtPageStep(benchmark::State& state)
{
    Fixture& f = Fixture::Get();
    QListWidget list;
    list.resize(kWidth, kHeight);
    list.show();
    QFile file(QString::fromStdString(f.file));
    if (!file.open(QIODevice::ReadOnly)) {
        state.SkipWithError("no file");
        return;
    }
    std::vector<double> steps;
    qint64 offset = 0;
    for (auto _ : state) {
        const auto a = Clock::now();
        // 29 of the 30 rows, so the last row of one page opens the next: rows 0 to 29, then 29 to
        // 58. At 232 bytes a step, 1000 steps cover 232000 bytes, within even a 1 MB object; many
        // more iterations would go back to the top.
        offset += 29 * 8;
        if (offset >= f.sizes[0])
            offset = 0;
        FillQtPage(list, file, offset, 30);
        list.repaint();
        steps.push_back(Ms(a, Clock::now()));
    }
    std::sort(steps.begin(), steps.end());
    state.counters["p50_ms"] = steps[steps.size() / 2];
    state.counters["p99_ms"] = steps[steps.size() * 99 / 100];
}
BENCHMARK(BM_QtPageStep)->Unit(benchmark::kMillisecond)->Iterations(1000);

} // namespace

int main(int argc, char** argv)
{
    // Has to be set before QApplication is constructed, which picks the platform plugin; a value
    // from the environment is kept.
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    CWinApp winApp(u"hexdump_bench");
    TestStoreRuntime runtime;
    StoreConnection::StartLibrary();
    RegisterResources_platform();
    RegisterResources_storedesk();
    // QApplication has already taken its own options out of argc and argv, so the benchmark
    // library parses what is left.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
