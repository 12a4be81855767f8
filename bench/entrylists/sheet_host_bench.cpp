// The sheet presenter in the program's own set-up over the demo store: a first pass of 80
// readings written into the sheet, loading every reading of a larger collection (with the heap
// it takes), and a named setting stored and chosen again; beside them a stock QTableWidget
// filled with the same texts read from the store the same way.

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

void BM_SheetLoadEverything(benchmark::State& state)
{
    const StoreKey q = g_setup->Readings(unsigned(state.range(0)));
    size_t nPeak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        g_setup->Bind(q);
        const size_t nBefore = mallinfo2().uordblks;
        state.ResumeTiming();
        g_setup->sheet->SendMessage(WM_COMMAND, MAKEWPARAM(ID_SHEET_LOAD_ALL, 0), 0);
        nPeak = std::max(nPeak, mallinfo2().uordblks - std::min(nBefore, size_t(mallinfo2().uordblks)));
    }
    state.counters["elements"] = double(g_setup->sheet->m_nTaken);
    state.counters["heap_MB"] = double(nPeak) / 1e6;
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
BENCHMARK(BM_SheetLoadEverything)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(2);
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
