// An owner-drawn list paging a collection of a million elements in blocks of 50 rows, the way
// the entry lists do: rows are loaded (and the oldest block dropped) from inside DrawItem, so
// the list holds at most 100 rows. Steps: page down to the end, wheel scrolling, End and Home
// jumps. Each step runs the paint passes it causes until the list is fully painted.

#include <platform/ctl/ListBox.h>
#include <platform/gdi/CDC.h>
#include <platform/wnd/MsgMap.h>
#include <platform/wnd/detail/WndImpl.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QListWidget>
#include <QStringList>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// 1,000,000 is a multiple of 50, so blocks loaded from element 0 end exactly on the last element
// and no short block arises on the way down.
constexpr long long kTotal = 1'000'000;
constexpr int kBlock = 50;
constexpr int kMaxRows = 100;
constexpr int kRowHeight = 16;
constexpr int kVisibleRows = 20;

// The rows are a sliding window over the collection: row r shows element base + r, and loads,
// drops and appends have to keep that relation.
class PagedList : public CListBox {
public:
    long long base = 0; // collection index of row 0
    int maxRowsHeld = 0;

    // The start is clamped to 0..999,950 so that a full block is there to load. The list is
    // emptied before Append runs, because Append counts the rows held to find the next element.
    void Load(long long from)
    {
        ResetContent();
        base = std::clamp<long long>(from, 0, kTotal - kBlock);
        Append();
    }
    // Both halves are needed: the last element must be loaded, and the last row must lie within
    // the visible 20. With base 999,900, 100 rows and top row 80, both hold, since 80 + 20 reaches
    // 100.
    bool AtEnd() const { return base + GetCount() >= kTotal && GetTopIndex() + kVisibleRows >= GetCount(); }

    void MeasureItem(LPMEASUREITEMSTRUCT m) override { m->itemHeight = kRowHeight; }
    void DrawItem(LPDRAWITEMSTRUCT d) override
    {
        const int n = GetCount();
        // Only a full draw loads; selection and focus changes do not. From base 0, drawing row 49
        // of 50 just appends, giving 100 rows; drawing row 99 then drops 50, sets base to 50 and
        // appends elements 100 to 149.
        if (d->itemAction == ODA_DRAWENTIRE && static_cast<int>(d->itemID) >= n - 1 && base + n < kTotal) {
            // the last loaded row came into view: the oldest rows go, the next block comes
            const int top = GetTopIndex();
            const int cur = GetCurSel();
            int drop = 0;
            while (GetCount() + kBlock > kMaxRows) {
                DeleteString(0);
                ++drop;
            }
            // base moves before Append, which starts at base + GetCount(). With the old base it
            // would load elements 50 to 99 a second time in the case above.
            base += drop;
            Append();
            // Row numbers shrank by drop, so both positions shift by the same amount to stay on
            // the same elements: top row 80 becomes 30. A position among the dropped rows becomes
            // row 0.
            if (drop) {
                SetCurSel(std::max(0, cur - drop));
                SetTopIndex(std::max(0, top - drop));
            }
            maxRowsHeld = std::max(maxRowsHeld, GetCount());
            // d still describes a row from before the change, so nothing is drawn here; the
            // changed list is painted by a later pass, which Settle runs.
            return;
        }
        CDC* dc = CDC::FromHandle(d->hDC);
        const bool sel = (d->itemState & ODS_SELECTED) != 0;
        dc->FillSolidRect(&d->rcItem, sel ? RGB(0, 0, 128) : RGB(255, 255, 255));
        const std::u16string text =
            u"element " + std::u16string(QString::number(static_cast<qlonglong>(d->itemData)).toStdU16String());
        dc->SetTextColor(sel ? RGB(255, 255, 255) : RGB(0, 0, 0));
        dc->SetBkMode(TRANSPARENT);
        dc->TextOut(d->rcItem.left + 2, d->rcItem.top, text.c_str(), static_cast<int>(text.size()));
    }

protected:
    // End and Home go to the ends of the collection, not of the loaded rows, so they reload and
    // skip the base handler; other keys go on to CListBox.
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
    {
        if (nChar == VK_END) {
            Load(kTotal - kBlock);
            SetCurSel(GetCount() - 1);
            return;
        }
        if (nChar == VK_HOME) {
            Load(0);
            SetCurSel(0);
            return;
        }
        CListBox::OnKeyDown(nChar, nRepCnt, nFlags);
    }
    DECLARE_MESSAGE_MAP()

private:
    void Append()
    {
        const long long from = base + GetCount();
        // The list is owner-drawn without LBS_HASSTRINGS, so AddString keeps its pointer argument
        // as item data and does not read it as text; here it carries the element number, which
        // DrawItem gets back in itemData. Near the end fewer than 50 rows may come.
        for (int k = 0; k < kBlock && from + k < kTotal; ++k)
            AddString(reinterpret_cast<LPCTSTR>(static_cast<DWORD_PTR>(from + k)));
        maxRowsHeld = std::max(maxRowsHeld, GetCount());
    }
};

BEGIN_MESSAGE_MAP(PagedList, CListBox)
    ON_WM_KEYDOWN()
END_MESSAGE_MAP()

struct Setup {
    CWnd host;
    PagedList list;
    Setup()
    {
        host.CreateEx(0, nullptr, u"lists", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 320, kVisibleRows * kRowHeight + 40,
                      nullptr, nullptr);
        list.Create(WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWFIXED | LBS_NOINTEGRALHEIGHT,
                    CRect(0, 0, 300, kVisibleRows * kRowHeight), &host, 1);
        list.Load(0);
        list.SetCurSel(0);
        Settle();
    }
    // Runs the paint passes a step caused, as the event loop would: each pass that stopped
    // because the list changed leaves one repaint for the next turn. Returns the passes run.
    int Settle()
    {
        int passes = 0;
        // The limit ends the loop even if passes keep invalidating the list. An empty invalid
        // region means it is fully painted.
        for (int turn = 0; turn < 16; ++turn) {
            auto* e = platform::detail::Entry(list.GetSafeHwnd());
            if (!e || !e->surface || e->surface->invalid.isEmpty())
                break;
            list.UpdateWindow();
            ++passes;
        }
        return passes;
    }
};

Setup& Lists()
{
    // Built on first use, when main's QApplication exists, and never deleted, so no window is torn
    // down in static destruction after the application object is gone.
    static Setup* s = new Setup;
    return *s;
}

void Report(benchmark::State& state, long long steps, long long passes, long long draws, int maxRows)
{
    if (steps == 0)
        return;
    state.counters["passes_per_step"] = static_cast<double>(passes) / static_cast<double>(steps);
    state.counters["draws_per_step"] = static_cast<double>(draws) / static_cast<double>(steps);
    state.counters["rows_held_max"] = maxRows;
}

template <class Step>
void RunSteps(benchmark::State& state, Step step)
{
    Setup& s = Lists();
    s.list.Load(0);
    s.list.SetCurSel(0);
    s.Settle();
    s.list.maxRowsHeld = s.list.GetCount();
    long long steps = 0, passes = 0;
    const long long draws0 = platform::ListBoxDrawCount(s.list);
    long long pausedDraws = 0;
    for (auto _ : state) {
        // At the end the list is rewound with the clock stopped. The draws this causes go to
        // pausedDraws, which is taken off the total, and its paint passes are not counted.
        if (s.list.AtEnd()) {
            state.PauseTiming();
            const long long before = platform::ListBoxDrawCount(s.list);
            s.list.Load(0);
            s.list.SetCurSel(0);
            s.Settle();
            pausedDraws += platform::ListBoxDrawCount(s.list) - before;
            state.ResumeTiming();
        }
        step(s.list);
        passes += s.Settle();
        ++steps;
    }
    Report(state, steps, passes, platform::ListBoxDrawCount(s.list) - draws0 - pausedDraws, s.list.maxRowsHeld);
}

void BM_PageDownToTheEnd(benchmark::State& state)
{
    RunSteps(state, [](PagedList& l) { l.SendMessage(WM_KEYDOWN, VK_NEXT, 1); });
}
// A page is taken as 19 rows, leaving one in common: 1,000,000 / 19 = 52,631 steps, about one walk
// through the collection.
BENCHMARK(BM_PageDownToTheEnd)->Iterations(kTotal / (kVisibleRows - 1));

void BM_WheelScrolling(benchmark::State& state)
{
    // The wheel delta is the signed high word of wParam; -120 goes in as 0xFF88 and scrolls down.
    RunSteps(state,
             [](PagedList& l) { l.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 0); });
}
BENCHMARK(BM_WheelScrolling);

void BM_EndHomeJumps(benchmark::State& state)
{
    bool end = true;
    RunSteps(state, [&](PagedList& l) {
        l.SendMessage(WM_KEYDOWN, end ? VK_END : VK_HOME, 1);
        end = !end;
    });
}
BENCHMARK(BM_EndHomeJumps);

// LB_ADDSTRING of 10 000 strings into a shown list, unsorted and sorted (the list repaints
// once afterwards).
void BM_AddString10000(benchmark::State& state)
{
    Setup& s = Lists();
    const DWORD sort = state.range(0) ? LBS_SORT : 0;
    CListBox list;
    list.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_HASSTRINGS | sort, CRect(0, 0, 300, 300), &s.host, 2);
    std::vector<std::u16string> texts;
    // 7919 shares no factor with 10000, so each number from 0 to 9999 comes once, out of order: 0,
    // 7919, 5838.
    for (int i = 0; i < 10000; ++i)
        texts.push_back(u"row " + QString::number((i * 7919) % 10000).toStdU16String());
    for (auto _ : state) {
        for (const auto& t : texts)
            list.AddString(t.c_str());
        list.UpdateWindow();
        state.PauseTiming();
        list.ResetContent();
        state.ResumeTiming();
    }
    list.DestroyWindow();
}
BENCHMARK(BM_AddString10000)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Sorted insertion of n strings (LB_ADDSTRING into an LBS_SORT list, shown, repainted once),
// beside plain Qt in the same run: the same strings into a sorting QListWidget and a QStringList
// sorted once.
std::vector<QString> SortTexts(int n)
{
    std::vector<QString> texts;
    for (int i = 0; i < n; ++i)
        texts.push_back(QStringLiteral("row ") + QString::number((static_cast<long long>(i) * 7919) % n));
    return texts;
}

void BM_SortedAddString(benchmark::State& state)
{
    Setup& s = Lists();
    CListBox list;
    list.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_HASSTRINGS | LBS_SORT, CRect(0, 0, 300, 300), &s.host, 3);
    std::vector<std::u16string> texts;
    for (const QString& t : SortTexts(static_cast<int>(state.range(0))))
        texts.push_back(t.toStdU16String());
    for (auto _ : state) {
        for (const auto& t : texts)
            list.AddString(t.c_str());
        list.UpdateWindow();
        state.PauseTiming();
        list.ResetContent();
        state.ResumeTiming();
    }
    list.DestroyWindow();
}
BENCHMARK(BM_SortedAddString)->Arg(10000)->Arg(40000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_QtListWidgetSorted(benchmark::State& state)
{
    const std::vector<QString> texts = SortTexts(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        QListWidget widget;
        widget.setSortingEnabled(true);
        for (const QString& t : texts)
            widget.addItem(t);
        benchmark::DoNotOptimize(widget.count());
    }
}
BENCHMARK(BM_QtListWidgetSorted)->Arg(10000)->Arg(40000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_QtStringListSort(benchmark::State& state)
{
    const std::vector<QString> texts = SortTexts(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // sort works in place, so each iteration needs a fresh unsorted list; copying it counts in
        // the time.
        QStringList list(texts.begin(), texts.end());
        list.sort(Qt::CaseInsensitive);
        benchmark::DoNotOptimize(list.size());
    }
}
BENCHMARK(BM_QtStringListSort)->Arg(10000)->Arg(40000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform plugin when QApplication is constructed, so the variable is set
    // before. A value given by the caller is kept; otherwise no display is needed.
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
