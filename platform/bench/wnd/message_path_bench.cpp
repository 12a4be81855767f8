// The cost of the message path: SendMessage through a three-level message map against a
// direct call of the same handler, and the posted-message round trip.

#include <platform/wnd/WinApp.h>

#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdlib>

namespace {

int g_sink = 0;

class CLevel1 : public CWnd {
public:
    afx_msg LRESULT OnOther(WPARAM, LPARAM) { return 1; }
    afx_msg void OnSize(UINT, int cx, int) { g_sink += cx; }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CLevel1, CWnd)
    ON_MESSAGE(WM_USER + 1, OnOther)
    ON_WM_SIZE()
END_MESSAGE_MAP()

class CLevel2 : public CLevel1 {
public:
    afx_msg LRESULT OnOther2(WPARAM, LPARAM) { return 2; }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CLevel2, CLevel1)
    ON_MESSAGE(WM_USER + 2, OnOther2)
END_MESSAGE_MAP()

class CLevel3 : public CLevel2 {
public:
    afx_msg LRESULT OnTarget(WPARAM w, LPARAM)
    {
        g_sink += int(w);
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};
// The second name is the base whose map is searched next, so lookup runs from CLevel3 up through
// CLevel2 and CLevel1 to CWnd.
BEGIN_MESSAGE_MAP(CLevel3, CLevel2)
    ON_MESSAGE(WM_USER + 3, OnTarget)
END_MESSAGE_MAP()

CLevel3* Window()
{
    // One window serves all the benchmarks. It is created on the first call, after main has made
    // the QApplication, and is never deleted.
    static CLevel3* w = [] {
        auto* x = new CLevel3;
        x->CreateEx(0, nullptr, u"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr);
        return x;
    }();
    return w;
}

void BM_SendMessageMostDerived(benchmark::State& state)
{
    CLevel3* w = Window();
    for (auto _ : state)
        benchmark::DoNotOptimize(w->SendMessage(WM_USER + 3, 1));
}
BENCHMARK(BM_SendMessageMostDerived);

void BM_SendMessageBaseOfThree(benchmark::State& state)
{
    CLevel3* w = Window();
    // OnSize sits two maps up, in CLevel1. MAKELPARAM(1, 1) gives cx = 1, so the handler does the
    // same addition as OnTarget(1, 0).
    for (auto _ : state)
        benchmark::DoNotOptimize(w->SendMessage(WM_SIZE, 0, MAKELPARAM(1, 1)));
}
BENCHMARK(BM_SendMessageBaseOfThree);

void BM_SendMessageUnhandled(benchmark::State& state)
{
    CLevel3* w = Window();
    // None of the three maps lists this message, so the cost is a full failed search plus default
    // handling.
    for (auto _ : state)
        benchmark::DoNotOptimize(w->SendMessage(WM_USER + 99));
}
BENCHMARK(BM_SendMessageUnhandled);

void BM_DirectCall(benchmark::State& state)
{
    CLevel3* w = Window();
    for (auto _ : state) {
        // DoNotOptimize keeps the result in use, so the loop around a call the compiler can inline
        // is not removed.
        benchmark::DoNotOptimize(w->OnTarget(1, 0));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DirectCall);

void BM_PostAndDispatch(benchmark::State& state)
{
    CLevel3* w = Window();
    MSG msg;
    for (auto _ : state) {
        // Each turn posts one message and takes one out, so the queue does not grow over the run.
        w->PostMessage(WM_USER + 3, 1);
        ::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE);
        ::DispatchMessage(&msg);
    }
}
BENCHMARK(BM_PostAndDispatch);

} // namespace

int main(int argc, char** argv)
{
    // Must come before QApplication, which reads the variable as it is constructed.
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
