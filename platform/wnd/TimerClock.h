#pragma once
// The clock every window timer runs on. Normally it follows real time; tests switch it to
// manual mode, where time moves only by Advance() and due ticks fire in time order.

#include <platform/core/Handles.h>
#include <platform/core/Types.h>

namespace platform {

class TimerClock {
public:
    // Manual mode: time stands still until Advance(). Switching modes keeps the timers.
    static void SetManual(bool manual);
    static bool IsManual();
    // Manual mode: moves time forward by ms, firing every tick that falls due, in order.
    static void Advance(UINT ms);
    // Milliseconds on the clock.
    static ULONGLONG Now();

    // Starts or restarts (same window and id) a timer; FALSE for an invalid window.
    static bool Start(HWND hWnd, UINT_PTR id, UINT ms);
    static bool Stop(HWND hWnd, UINT_PTR id);
    static void StopAll(HWND hWnd);
    static size_t Count();
};

} // namespace platform
