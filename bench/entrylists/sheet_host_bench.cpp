// The sheet presenter in the program's own set-up over the demo store: a first pass of 80
// readings written into the sheet, loading every reading of a larger collection (command "load
// everything", with the peak memory it takes), and a named setting stored and chosen again;
// beside them a stock QTableWidget filled with the same texts read from the store the same way.

#include <tests/fixtures/StoreDocFixture.h>

#include <app/MainFrame.h>
#include <entrylists/EntrySheet.h>
#include <res/IdsEntrySheet.h>
#include <store/SessionConnection.h>

#include <engine/Engine.h>
#include <engine/db/Db.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTableWidget>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <malloc.h>
#include <memory>
#include <vector>

namespace {

CString T(const char* s)
{
    return CString::FromUtf8(s);
}

// The fixture of the tests, run outside a test: the application, its main frame and the demo store.
class BenchSetup : public StoreDocFixture {
public:
    void TestBody() override {}
    bool Up()
    {
        SetUp();
        if (!OpenDemo())
            return false;
        AfxEnableControlContainer();
        sheet = std::make_unique<CEntrySheet>();
        return sheet->Create(CRect(0, 0, 1000, 700), MainFrame(), 4300);
    }
    void Down()
    {
        sheet.reset();
        refs.clear();
        for (StoreKey q : queries)
            engine::QueryCollections::Release(g_session->GetDb(), q);
        TearDown();
    }
    // A new collection of n readings (the stored ones again from the first when n is larger).
    StoreKey Readings(unsigned n)
    {
        if (!all)
            all.reset(g_session->QueryObjects(T(""), T("Reading")));
        const unsigned nStored = all ? StoreCollection::GetCount(all->GetKey()) : 0;
        if (nStored == 0)
            return 0;
        StoreAccessScope scope(kAccessReadWrite);
        engine::Db& db = g_session->GetDb();
        const StoreKey q = engine::QueryCollections::Create(db, "Reading");
        for (unsigned i = 0; i < n; ++i)
            engine::QueryCollections::Append(db, q, StoreCollection::GetAt(all->GetKey(), i % nStored));
        scope.Complete();
        queries.push_back(q);
        return q;
    }
    void Bind(StoreKey q)
    {
        sheet->Reset();
        // not owned: the collection stays for the next round
        refs.push_back(std::make_unique<StoreValueRef>(q));
        sheet->OpenTyped(refs.back().get(), FALSE, T(""), T("Reading"), nullptr);
    }
    std::unique_ptr<CEntrySheet> sheet;
    std::unique_ptr<StoreValueRef> all;
    std::vector<StoreKey> queries;
    std::vector<std::unique_ptr<StoreValueRef>> refs;
};

BenchSetup* g_setup = nullptr;

// The resident set of the process in kB: now, and the peak since the last ResetPeak (the
// kernel's high-water mark, reset through clear_refs).
long ReadStatusKb(const char* field)
{
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f)
        return 0;
    char line[256];
    long kb = 0;
    const size_t n = std::strlen(field);
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, field, n) == 0)
            kb = std::strtol(line + n, nullptr, 10);
    std::fclose(f);
    return kb;
}
void ResetPeak()
{
    malloc_trim(0);
    if (FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", f);
        std::fclose(f);
    }
}
// Runs the work once and gives the peak growth of the resident set it caused, in MB.
template <class Work>
double PeakGrowthMb(Work&& work)
{
    ResetPeak();
    const long nBefore = ReadStatusKb("VmRSS:");
    work();
    return double(std::max(0L, ReadStatusKb("VmHWM:") - nBefore)) / 1024.0;
}

void BM_SheetFirstPassOf80(benchmark::State& state)
{
    const StoreKey q = g_setup->Readings(80);
    for (auto _ : state) {
        g_setup->Bind(q);
        benchmark::DoNotOptimize(g_setup->sheet->m_nTaken);
    }
    state.counters["rows"] = double(g_setup->sheet->m_nTaken);
}

// The reference: the same texts read from the store the same way, into a stock table widget.
void BM_TableWidgetFillOf80(benchmark::State& state)
{
    const StoreKey q = g_setup->Readings(80);
    g_setup->Bind(q);
    const int nCols = g_setup->sheet->GetEntryColumnCount();
    QTableWidget table(80, nCols);
    table.resize(1000, 700);
    table.show();
    // the entries of the sheet's columns, as its headings name them
    std::vector<CString> entries;
    for (int c = 0; c < nCols; ++c)
        entries.push_back(g_setup->sheet->m_entryNames[c]);
    for (auto _ : state) {
        table.clearContents();
        StoreAccessScope scope(kAccessReadWrite);
        for (unsigned r = 0; r < 80; ++r) {
            const StoreKey e = StoreCollection::GetAt(q, r);
            for (int c = 0; c < nCols; ++c) {
                CString s;
                g_session->GetObjectAccess().ReadEntryText(e, T("Reading"), entries[c], CString(), CString(), s);
                table.setItem(int(r), c, new QTableWidgetItem(s.ToQString()));
            }
        }
        scope.Complete();
        QApplication::processEvents();
    }
}

// Command "load everything" over n elements: the time of the command, and the peak growth of
// the resident set while it runs (the sheet's cells and row table, beyond what binding took).
void BM_SheetLoadEverything(benchmark::State& state)
{
    const StoreKey q = g_setup->Readings(unsigned(state.range(0)));
    double nPeakMb = 0;
    for (auto _ : state) {
        state.PauseTiming();
        g_setup->Bind(q);
        state.ResumeTiming();
        nPeakMb = std::max(nPeakMb, PeakGrowthMb([] {
                               g_setup->sheet->SendMessage(WM_COMMAND, MAKEWPARAM(ID_SHEET_LOAD_ALL, 0), 0);
                           }));
    }
    state.counters["elements"] = double(g_setup->sheet->m_nTaken);
    state.counters["sheets"] = double(g_setup->sheet->GetSheetCount());
    state.counters["peak_MB"] = nPeakMb;
    g_setup->sheet->Reset();
}

// The reference: a stock table widget of n rows filled with the same texts, read from the store
// the same way (one text per entry of the sheet's columns), with its peak memory.
void BM_TableWidgetFillEverything(benchmark::State& state)
{
    const unsigned n = unsigned(state.range(0));
    const StoreKey q = g_setup->Readings(n);
    g_setup->Bind(g_setup->Readings(80));
    const int nCols = g_setup->sheet->GetEntryColumnCount();
    std::vector<CString> entries;
    for (int c = 0; c < nCols; ++c)
        entries.push_back(g_setup->sheet->m_entryNames[c]);
    g_setup->sheet->Reset();
    double nPeakMb = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto table = std::make_unique<QTableWidget>();
        table->resize(1000, 700);
        table->show();
        QApplication::processEvents();
        state.ResumeTiming();
        nPeakMb =
            std::max(nPeakMb, PeakGrowthMb([&] {
                         table->setRowCount(int(n));
                         table->setColumnCount(nCols);
                         StoreAccessScope scope(kAccessReadWrite);
                         std::unique_ptr<StoreCollectionCursor> cursor(StoreCollectionCursor::Open(q, 0));
                         int r = 0;
                         for (StoreKey e = FirstCursorEntry(cursor.get()); e; e = NextCursorEntry(cursor.get()), ++r)
                             for (int c = 0; c < nCols; ++c) {
                                 CString s;
                                 g_session->GetObjectAccess().ReadEntryText(e, T("Reading"), entries[size_t(c)],
                                                                            CString(), CString(), s);
                                 table->setItem(r, c, new QTableWidgetItem(s.ToQString()));
                             }
                         cursor.reset();
                         scope.Complete();
                         QApplication::processEvents();
                     }));
        state.PauseTiming();
        table.reset();
        state.ResumeTiming();
    }
    state.counters["elements"] = double(n);
    state.counters["peak_MB"] = nPeakMb;
}

void BM_SettingStoredAndChosenAgain(benchmark::State& state)
{
    g_setup->Bind(g_setup->Readings(80));
    g_setup->sheet->DropSetting();
    for (auto _ : state) {
        g_setup->sheet->m_strSettingKey.Empty();
        const CString name = T("bench");
        benchmark::DoNotOptimize(g_setup->sheet->StoreSettingAs(name));
        benchmark::DoNotOptimize(g_setup->sheet->SelectSetting(g_setup->sheet->m_strSettingKey, FALSE));
    }
    g_setup->sheet->DeleteSetting(CEntrySheet::MakeSettingKey(T("Reading"), T("bench")));
}

BENCHMARK(BM_SheetFirstPassOf80)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableWidgetFillOf80)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SheetLoadEverything)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_TableWidgetFillEverything)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SettingStoredAndChosenAgain)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    platform::test::PrepareApplication();
    benchmark::Initialize(&argc, argv);
    BenchSetup setup;
    if (!setup.Up())
        return 1;
    g_setup = &setup;
    benchmark::RunSpecifiedBenchmarks();
    g_setup = nullptr;
    setup.Down();
    return 0;
}
