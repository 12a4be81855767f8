// The core's costs: string copies and formatting, archive throughput, map lookups.
#include <platform/core/Core.h>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

void BM_CStringCopy(benchmark::State& state)
{
    const CString source(u'x', static_cast<int>(state.range(0)));
    for (auto _ : state) {
        CString copy = source; // shared, not copied
        benchmark::DoNotOptimize(copy);
    }
}
// Two lengths, 256 times apart, show whether the cost of a copy depends on the length.
BENCHMARK(BM_CStringCopy)->Arg(16)->Arg(4096);

void BM_CStringFormat(benchmark::State& state)
{
    const CString name(u"attribute");
    CString out;
    for (auto _ : state) {
        // Gives "attribute[42] = 0000BEEF (3.25)", so one call covers text, decimal, padded
        // hexadecimal and floating-point output.
        out.Format(u"%s[%d] = %08X (%.2f)", name, 42, 0xBEEFu, 3.25);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_CStringFormat);

constexpr int kMegabyte = 1 << 20;

void BM_ArchiveWriteMegabyte(benchmark::State& state)
{
    const CString text(u"sixteen chars ..");
    for (auto _ : state) {
        CMemFile file(kMegabyte);
        CArchive ar(&file, CArchive::store);
        // Counts 21 bytes for each number and text, which makes 49933 pairs per iteration.
        for (int written = 0; written < kMegabyte; written += 4 + 17) {
            ar << written;
            ar << text;
        }
        // Closed inside the timed loop, so the final flush is measured and GetLength sees
        // everything written.
        ar.Close();
        benchmark::DoNotOptimize(file.GetLength());
    }
    state.SetBytesProcessed(state.iterations() * kMegabyte);
}
BENCHMARK(BM_ArchiveWriteMegabyte);

void BM_ArchiveReadMegabyte(benchmark::State& state)
{
    CMemFile source(kMegabyte);
    {
        // The inner scope ends the archive, and so flushes it, before the buffer is copied out
        // below.
        CArchive ar(&source, CArchive::store);
        for (int written = 0; written < kMegabyte; written += 4 + 17)
            ar << written << CString(u"sixteen chars ..");
    }
    const std::vector<BYTE> bytes(source.GetBuffer(), source.GetBuffer() + source.GetLength());
    for (auto _ : state) {
        // The memory file needs a writable buffer, so each iteration reads its own copy; making
        // that copy is part of the measured time.
        std::vector<BYTE> copy(bytes);
        CMemFile file(copy.data(), static_cast<UINT>(copy.size()));
        CArchive ar(&file, CArchive::load);
        int v;
        CString s;
        while (ar.GetRemaining() > 0)
            ar >> v >> s;
        benchmark::DoNotOptimize(s);
    }
    // Uses the real length of the block, while the write benchmark reports its nominal megabyte.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_ArchiveReadMegabyte);

void BM_MapStringLookup(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    CMapStringToPtr map;
    std::vector<CString> keys;
    for (int i = 0; i < n; ++i) {
        CString k;
        k.Format(u"key-%d", i);
        keys.push_back(k);
        map.SetAt(k, nullptr);
    }
    size_t i = 0;
    void* v = nullptr;
    for (auto _ : state) {
        // The keys are taken in turn and all are in the map, so only successful lookups are
        // measured. The stored null does not matter: the result says whether the key was found.
        benchmark::DoNotOptimize(map.Lookup(keys[i], v));
        i = (i + 1) % keys.size();
    }
}
BENCHMARK(BM_MapStringLookup)->Arg(100)->Arg(100000);

void BM_MapPtrLookup(benchmark::State& state)
{
    CMapPtrToPtr map;
    // The element addresses serve as keys, so the vector must keep its size once the map is
    // filled.
    std::vector<int> cells(10000);
    for (int& s : cells)
        map.SetAt(&s, &s);
    size_t i = 0;
    void* v = nullptr;
    for (auto _ : state) {
        benchmark::DoNotOptimize(map.Lookup(&cells[i], v));
        i = (i + 1) % cells.size();
    }
}
BENCHMARK(BM_MapPtrLookup);

} // namespace

BENCHMARK_MAIN();
