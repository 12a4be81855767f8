// The hosted sheet over 100,000 rows by 20 columns of mixed texts and numbers, set through the
// wrapper's calls, beside the same table in a stock QTableWidget: filling the table (with the
// heap it takes per cell), page scrolling steps (each scroll and the full drawing of the view it
// causes, with the 99th percentile of the steps), and the workbook written to a memory block and
// read back (the table widget's reference: its items through a QDataStream).

#include <controls/SheetCtrl.h>
#include <platform/core/Memory.h>
#include <platform/wnd/Bridge.h>

#include <benchmark/benchmark.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QBuffer>
#include <QDataStream>
#include <QImage>
#include <QScrollBar>
#include <QTableWidget>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <malloc.h>
#include <memory>
#include <vector>

namespace {

constexpr long kRows = 100'000;
constexpr long kCols = 20;
constexpr int kWidth = 1000;
constexpr int kHeight = 700;

// Bytes in blocks malloc has handed out and not got back; the fills use the difference of two
// readings.
size_t HeapInUse()
{
    return mallinfo2().uordblks;
}

CString CellText(long r, long c)
{
    return CString::FromQString(QStringLiteral("item %1/%2").arg(r).arg(c));
}

// Row 3, column 2 gives 3 * 0.5 + 2 = 3.5.
double CellNumber(long r, long c)
{
    return static_cast<double>(r) * 0.5 + static_cast<double>(c);
}

// The sheet in a top-level window of its own.
struct SheetWindow {
    CWnd owner;
    CSheetCtrl sheet;
    SheetWindow()
    {
        // Control containment has to be enabled before the hosted control is created.
        AfxEnableControlContainer();
        owner.CreateEx(0, nullptr, u"Sheet", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, kWidth, kHeight, nullptr, nullptr);
        sheet.Create(nullptr, u"", WS_VISIBLE, CRect(0, 0, kWidth, kHeight), &owner, 100);
    }
    // Runs before the members are destroyed, so the sheet's window goes with its owner while both
    // wrapper objects still exist.
    ~SheetWindow() { owner.DestroyWindow(); }
    void Fill()
    {
        for (long r = 1; r <= kRows; ++r)
            for (long c = 1; c <= kCols; ++c) {
                // Odd columns hold texts and even ones numbers, ten of each, so a fill writes a
                // million of both.
                if (c % 2)
                    sheet.SetCellText(r, c, CellText(r, c));
                else
                    sheet.SetCellNumber(r, c, CellNumber(r, c));
            }
    }
    // Goes from the wrapper's window handle to the Qt widget behind it and takes a scroll area
    // found among its descendants; null when there is no widget or no such area.
    QAbstractScrollArea* View() const
    {
        QWidget* w = platform::detail::WidgetOf(sheet.GetSafeHwnd());
        return w ? w->findChild<QAbstractScrollArea*>() : nullptr;
    }
};

// The table counts from 0 and the sheet from 1, so the indexes are raised by one for the contents
// and the odd-even choice: item (0, 0) gets "item 1/1", as the sheet's cell (1, 1) does.
void FillTable(QTableWidget& table)
{
    table.setRowCount(kRows);
    table.setColumnCount(kCols);
    for (long r = 0; r < kRows; ++r)
        for (long c = 0; c < kCols; ++c) {
            auto* item = new QTableWidgetItem;
            if ((c + 1) % 2)
                item->setText(CellText(r + 1, c + 1).ToQString());
            else
                item->setData(Qt::DisplayRole, CellNumber(r + 1, c + 1));
            // The table takes ownership of the item, so nothing is deleted here.
            table.setItem(static_cast<int>(r), static_cast<int>(c), item);
        }
}

void BM_SheetFill(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto window = std::make_unique<SheetWindow>();
        // Read after the window exists, so that only the fill counts toward the bytes per cell.
        // Creating and destroying the window stay outside the timed part.
        const size_t before = HeapInUse();
        state.ResumeTiming();
        window->Fill();
        state.PauseTiming();
        state.counters["bytes_per_cell"] = static_cast<double>(HeapInUse() - before) / (kRows * kCols);
        window.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRows * kCols);
}
BENCHMARK(BM_SheetFill)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_QTableWidgetFill(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto table = std::make_unique<QTableWidget>();
        table->resize(kWidth, kHeight);
        table->show();
        // Read once the table is shown, as for the sheet, so the empty widget is not counted.
        const size_t before = HeapInUse();
        state.ResumeTiming();
        FillTable(*table);
        state.PauseTiming();
        state.counters["bytes_per_cell"] = static_cast<double>(HeapInUse() - before) / (kRows * kCols);
        table.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRows * kCols);
}
BENCHMARK(BM_QTableWidgetFill)->Unit(benchmark::kMillisecond)->Iterations(2);

// Each step: one page further down (back to the top at the end), then the whole view drawn.
template <class Step>
void PageSteps(benchmark::State& state, QWidget* view, Step step)
{
    // One image serves every step, so its allocation is not part of a step's time.
    QImage image(view->size(), QImage::Format_ARGB32_Premultiplied);
    std::vector<double> ms;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        step();
        view->render(&image);
        // The clock is read before the vector can grow, so a reallocation does not enter this
        // sample.
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    if (!ms.empty()) {
        state.counters["p50_ms"] = ms[ms.size() / 2];
        // The samples are sorted by now. With 2000 of them the median is at index 1000 and the
        // 99th percentile at 1980, leaving 19 above it; a single sample gives index 0 for both.
        state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
    }
}

void BM_SheetPageScroll(benchmark::State& state)
{
    SheetWindow window;
    window.Fill();
    QAbstractScrollArea* view = window.View();
    const long page = view->verticalScrollBar()->pageStep();
    long top = 1;
    PageSteps(state, view, [&] {
        // The page step is used as a count of rows. With a page of 30, row 99,991 would lead to
        // 100,021, past the last row, so the next top is row 1.
        top = top + page > kRows ? 1 : top + page;
        window.sheet.SetTopRow(top);
    });
}
BENCHMARK(BM_SheetPageScroll)->Unit(benchmark::kMicrosecond)->Iterations(2000);

void BM_QTableWidgetPageScroll(benchmark::State& state)
{
    QTableWidget table;
    table.resize(kWidth, kHeight);
    table.show();
    FillTable(table);
    QScrollBar* bar = table.verticalScrollBar();
    PageSteps(state, &table, [&] {
        const int next = bar->value() + bar->pageStep();
        // The overrun is tested here because the bar would clamp the value to its maximum: the
        // table would then stay at the bottom and later steps would scroll nothing.
        bar->setValue(next > bar->maximum() ? 0 : next);
    });
}
BENCHMARK(BM_QTableWidgetPageScroll)->Unit(benchmark::kMicrosecond)->Iterations(2000);

void BM_SheetWorkbookWriteRead(benchmark::State& state)
{
    SheetWindow window;
    window.Fill();
    size_t bytes = 0;
    for (auto _ : state) {
        long h = 0;
        window.sheet.WriteToHandle(&h, 0);
        // The handle comes back in a long; going through ULONG widens it with zeros instead of its
        // sign.
        bytes = GlobalSize(UlongToHandle(static_cast<ULONG>(h)));
        window.sheet.ReadFromHandle(h, 0);
        // The block belongs to the caller, so each round frees it once it has been read back.
        GlobalFree(UlongToHandle(static_cast<ULONG>(h)));
    }
    state.counters["block_MB"] = static_cast<double>(bytes) / 1e6;
    // written and read: twice the block per round
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes * 2));
}
BENCHMARK(BM_SheetWorkbookWriteRead)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_QTableWidgetStreamWriteRead(benchmark::State& state)
{
    QTableWidget table;
    FillTable(table);
    size_t bytes = 0;
    for (auto _ : state) {
        QByteArray block;
        {
            // The inner scope ends the writing stream before the block is measured and read.
            QDataStream out(&block, QIODevice::WriteOnly);
            for (int r = 0; r < kRows; ++r)
                for (int c = 0; c < kCols; ++c)
                    out << *table.item(r, c);
        }
        bytes = static_cast<size_t>(block.size());
        // The stream holds the items without their positions, so reading has to follow the same
        // row and column order as writing. It refills the existing items and creates none.
        QDataStream in(block);
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kCols; ++c)
                in >> *table.item(r, c);
    }
    state.counters["block_MB"] = static_cast<double>(bytes) / 1e6;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes * 2));
}
BENCHMARK(BM_QTableWidgetStreamWriteRead)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    // The platform is chosen when QApplication is constructed, so the default has to be set before
    // it; a value already in the environment is kept.
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Has to exist before the benchmarks create any widget. It takes Qt's own options out of the
    // arguments before the benchmark library parses the rest.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
