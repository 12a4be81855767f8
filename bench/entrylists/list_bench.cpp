// The virtual entry list over a stored list of 10,000,000 elements (ENTRIES_BENCH_ELEMENTS says
// otherwise) written by the bench's own fixture generator, each figure beside the stock way in
// the same run: the same rows in an SQLite table shown by a QTableView over a QSqlQueryModel.
//
//   FirstScreen   binding the list to the collection and drawing its first screen
//   PageDown      one Page Down and the drawing it causes (p50 and p99 of the steps)
//   EndHome       End, drawn, then Home, drawn
//   Walk          thumb jumps from top to bottom in 1000 steps, drawn; the heap's growth
//   Count         the whole count of the filtered list in the slices the list takes while the
//                 program is idle, beside the table's count of its filtered rows
//
// A filtered list counts in slices after its first screen. EndHome filtered presses End while the
// count has only begun (End reads the last rows backwards from the end; Home goes back to the
// counted rows), and again (filtered=2) once the whole count is there; Walk takes the whole
// count first (the Count figure).
// Each runs plain and filtered (the filter keeps every third element). The "ratio" counter of a
// list figure is list time / table time of the same figure, and is set on the list's row once
// both have run.
#include "LargeListFixture.h"

#include <entrylists/EntryListBox.h>
#include <platform/res/Resources.h>
#include <platform/wnd/Bridge.h>
#include <res/StringIds.h>
#include <store/SessionConnection.h>
#include <tests/fixtures/TestRuntime.h>

#include <engine/Engine.h>
#include <engine/values/StoreValueModel.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QScrollBar>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableView>

#include <algorithm>
#include <cstdio>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <malloc.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kWidth = 700;
constexpr int kHeight = 600;

double Ms(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double, std::milli>(b - a).count();
}

size_t HeapInUse()
{
    return mallinfo2().uordblks;
}

std::uint32_t Elements()
{
    const char* n = std::getenv("ENTRIES_BENCH_ELEMENTS");
    return n && *n ? std::uint32_t(std::strtoul(n, nullptr, 10)) : 10'000'000u;
}

// The store and the reference table, written once; removed at exit.
struct Fixture {
    std::string dir, store, table;
    StoreKey list = 0;
    std::unique_ptr<StoreValueRef> listRef;

    static Fixture& Get()
    {
        try {
            static Fixture f;
            return f;
        } catch (StoreException* e) {
            std::fprintf(stderr, "the bench store could not be made: %s\n", engine::ToUtf8(e->GetMessage()).c_str());
            std::exit(1);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "the bench store could not be made: %s\n", e.what());
            std::exit(1);
        }
    }
    Fixture()
    {
        const char* base = std::getenv("TMPDIR");
        dir = std::string(base && *base ? base : "/tmp") + "/entries-bench-XXXXXX";
        if (!mkdtemp(dir.data()))
            std::abort();
        store = dir + "/rows.store";
        table = dir + "/rows.sqlite";
        WriteLargeListStore(store, Elements());
        WriteLargeListTable(table, Elements());
        const CString none;
        g_session = new CStoreConnection(engine::FromUtf8(store), 3, &none);
        listRef.reset(g_session->LookupObject(engine::FromUtf8(kLargeListEntry)));
        if (!listRef)
            std::abort();
        list = listRef->GetKey();
    }
    ~Fixture()
    {
        listRef.reset();
        delete g_session;
        g_session = nullptr;
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

// The list in a window of its own, bound to the readings list (filtered or not).
struct ListWindow {
    CWnd owner;
    CEntryListBox list;
    explicit ListWindow(bool filtered)
    {
        owner.CreateEx(0, nullptr, u"Entries", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, kWidth, kHeight, nullptr,
                       nullptr);
        list.Create(CRect(0, 0, kWidth - 20, kHeight - 40), &owner, 104);
        Bind(filtered);
    }
    void Bind(bool filtered)
    {
        list.Reset();
        list.SetFilter(filtered ? engine::FromUtf8(kLargeListFilter) : CString());
        list.OpenTyped(Fixture::Get().listRef.get(), FALSE, engine::FromUtf8(kLargeListMember),
                       engine::FromUtf8(kLargeListClass), nullptr);
    }
    QWidget* Widget() { return platform::detail::WidgetOf(list.GetSafeHwnd()); }
    long Entries() { return long(list.GetEntryCount()); }
    void CountWhole()
    {
        while (list.m_bCounting)
            list.CountSlice();
    }
    void Draw(QImage& image) { Widget()->render(&image); }
    ~ListWindow() { owner.DestroyWindow(); }
};

// The stock way: the table's rows through a query model.
struct TableWindow {
    QSqlDatabase db;
    QSqlQueryModel model;
    QTableView view;
    explicit TableWindow(bool filtered)
    {
        db = QSqlDatabase::contains(QStringLiteral("bench"))
                 ? QSqlDatabase::database(QStringLiteral("bench"))
                 : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench"));
        db.setDatabaseName(QString::fromStdString(Fixture::Get().table));
        db.open();
        view.resize(kWidth, kHeight);
        view.setModel(&model);
        view.show();
        Bind(filtered);
    }
    void Bind(bool filtered)
    {
        const QString all = QStringLiteral("SELECT pos, mark, label FROM row");
        model.setQuery(filtered ? all + QStringLiteral(" WHERE ") + QLatin1String(kLargeListTableFilter) : all, db);
    }
    void Draw(QImage& image) { view.render(&image); }
    long Entries()
    {
        while (model.canFetchMore())
            model.fetchMore();
        return model.rowCount();
    }
};

std::map<std::string, double> g_tableFigures;

void Report(benchmark::State& state, const std::string& figure, double listMs, bool isTable)
{
    const std::string key = figure + (state.range(0) ? "/filtered" : "");
    if (isTable) {
        g_tableFigures[key] = listMs;
        return;
    }
    if (auto it = g_tableFigures.find(key); it != g_tableFigures.end() && it->second > 0)
        state.counters["ratio"] = listMs / it->second;
}

template <class Window>
void FirstScreen(benchmark::State& state, bool isTable)
{
    Fixture::Get();
    Window w(state.range(0) != 0);
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    double total = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        w.Bind(state.range(0) != 0);
        w.Draw(image);
        total += Ms(t0, Clock::now());
    }
    state.counters["entries"] = double(w.Entries());
    Report(state, "first", total / double(state.iterations()), isTable);
}
void BM_TableFirstScreen(benchmark::State& s)
{
    FirstScreen<TableWindow>(s, true);
}
void BM_ListFirstScreen(benchmark::State& s)
{
    FirstScreen<ListWindow>(s, false);
}
BENCHMARK(BM_TableFirstScreen)->ArgName("filtered")->Arg(0)->Arg(1)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListFirstScreen)->ArgName("filtered")->Arg(0)->Arg(1)->Iterations(5)->Unit(benchmark::kMillisecond);

template <class Window, class Step>
void Steps(benchmark::State& state, Window& w, Step step, const std::string& figure, bool isTable)
{
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    std::vector<double> ms;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        step();
        w.Draw(image);
        ms.push_back(Ms(t0, Clock::now()));
    }
    std::sort(ms.begin(), ms.end());
    if (ms.empty())
        return;
    state.counters["p50_ms"] = ms[ms.size() / 2];
    state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
    Report(state, figure, ms[std::min(ms.size() - 1, ms.size() * 99 / 100)], isTable);
}

void BM_TablePageDown(benchmark::State& state)
{
    TableWindow w(state.range(0) != 0);
    QScrollBar* bar = w.view.verticalScrollBar();
    Steps(
        state, w, [&] { bar->setValue(bar->value() + bar->pageStep()); }, "pagedown", true);
}
void BM_ListPageDown(benchmark::State& state)
{
    ListWindow w(state.range(0) != 0);
    w.list.SetCurSel(0);
    Steps(
        state, w, [&] { w.list.SendMessage(WM_KEYDOWN, VK_NEXT, 0); }, "pagedown", false);
}
BENCHMARK(BM_TablePageDown)->ArgName("filtered")->Arg(0)->Arg(1)->Iterations(500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListPageDown)->ArgName("filtered")->Arg(0)->Arg(1)->Iterations(500)->Unit(benchmark::kMillisecond);

void BM_TableEndHome(benchmark::State& state)
{
    TableWindow w(state.range(0) != 0);
    bool end = true;
    Steps(
        state, w,
        [&] {
            // the stock way reaches the end by fetching every row
            if (end)
                w.view.scrollToBottom();
            else
                w.view.scrollToTop();
            end = !end;
        },
        "endhome", true);
}
void BM_ListEndHome(benchmark::State& state)
{
    ListWindow w(state.range(0) != 0);
    if (state.range(0) == 2)
        w.CountWhole();
    w.list.SetCurSel(0);
    bool end = true;
    Steps(
        state, w,
        [&] {
            w.list.SendMessage(WM_KEYDOWN, end ? VK_END : VK_HOME, 0);
            end = !end;
        },
        "endhome", false);
    state.counters["counted"] = double(w.Entries());
}
BENCHMARK(BM_TableEndHome)->ArgName("filtered")->Arg(0)->Arg(1)->Iterations(6)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListEndHome)->ArgName("filtered")->Arg(0)->Arg(1)->Arg(2)->Iterations(6)->Unit(benchmark::kMillisecond);

// Thumb jumps from the top to the bottom: time per jump and the heap's growth over the walk.
template <class Window, class Jump>
void Walk(benchmark::State& state, Window& w, Jump jump, bool isTable)
{
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    const size_t before = HeapInUse();
    double total = 0;
    int jumps = 0;
    for (auto _ : state) {
        for (int k = 0; k <= 1000; ++k, ++jumps) {
            const auto t0 = Clock::now();
            jump(k);
            w.Draw(image);
            total += Ms(t0, Clock::now());
        }
    }
    state.counters["heap_growth_MB"] = double(HeapInUse()) / 1e6 - double(before) / 1e6;
    Report(state, "walk", total / std::max(1, jumps), isTable);
}
void BM_TableWalk(benchmark::State& state)
{
    TableWindow w(state.range(0) != 0);
    QScrollBar* bar = w.view.verticalScrollBar();
    Walk(
        state, w, [&](int k) { bar->setValue(int((long long)bar->maximum() * k / 1000)); }, true);
}
void BM_ListWalk(benchmark::State& state)
{
    ListWindow w(state.range(0) != 0);
    w.CountWhole();
    const UINT n = w.list.GetEntryCount();
    // the jump the thumb's release makes (past 16 bits the bar reads the thumb's place from its
    // own drag, which a bench cannot make)
    Walk(
        state, w,
        [&](int k) {
            const UINT e = UINT((unsigned long long)(n - 1) * k / 1000);
            w.list.m_scrollBar.SetScrollPos(int(w.list.ScrollToEntry(e)), TRUE);
        },
        false);
    // where the walk ended: the last element
    state.counters["last_entry"] = double(w.list.EntryOfRow(w.list.GetCurSel()));
    state.counters["entries"] = double(n);
}
BENCHMARK(BM_TableWalk)->ArgName("filtered")->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListWalk)->ArgName("filtered")->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

// The whole count of the filtered set: the list's slices, the table's own count.
void BM_TableCount(benchmark::State& state)
{
    TableWindow w(true);
    double total = 0;
    long n = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        QSqlQuery q(QStringLiteral("SELECT count(*) FROM row WHERE ") + QLatin1String(kLargeListTableFilter), w.db);
        n = q.next() ? q.value(0).toLongLong() : -1;
        total += Ms(t0, Clock::now());
    }
    state.counters["entries"] = double(n);
    g_tableFigures["count"] = total / double(state.iterations());
}
void BM_ListCount(benchmark::State& state)
{
    ListWindow w(true);
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        w.Bind(true);
        state.ResumeTiming();
        const auto t0 = Clock::now();
        w.CountWhole();
        total += Ms(t0, Clock::now());
    }
    state.counters["entries"] = double(w.Entries());
    const double ms = total / double(state.iterations());
    if (auto it = g_tableFigures.find("count"); it != g_tableFigures.end() && it->second > 0)
        state.counters["ratio"] = ms / it->second;
}
BENCHMARK(BM_TableCount)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListCount)->Iterations(2)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    CWinApp winApp(u"entries-bench");
    TestStoreRuntime runtime;
    StoreConnection::StartLibrary();
    RegisterResources_platform();
    RegisterResources_storedesk();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
