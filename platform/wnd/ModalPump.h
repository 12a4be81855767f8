#pragma once
// Restricted delivery for work that runs on the GUI thread while a progress window stays
// usable. While a pump is active only the allowed windows (the pump's root with its
// descendants, every window created while the pump is active, Qt's own dialogs and popups)
// get full delivery. Other windows: input is dropped, their paint runs no drawing code
// (old pixels stay), their timers skip ticks, messages posted to them stay queued, close
// requests and window-manager moves and sizes wait. Ending the pump delivers what waited.

#include <platform/wnd/CWnd.h>

class CModalPump {
public:
    explicit CModalPump(CWnd* allowedRoot); // enters restricted mode
    ~CModalPump();                          // leaves it; delivers the deferred work
    CModalPump(const CModalPump&) = delete;
    CModalPump& operator=(const CModalPump&) = delete;

    // Processes events for at most 15 ms, and only when 40 ms have passed since the last
    // pump (unless forced). Between pumps a call is one clock read.
    void Pump(bool force = false);
    static CModalPump* Active();

    // TRUE when the window gets full delivery under the active pump (always TRUE when no
    // pump is active).
    static BOOL IsAllowed(HWND hWnd);

private:
    HWND m_hRoot;
    CModalPump* m_pPrev;
    long long m_lastPump = -1;
    friend struct CModalPumpAccess;
};
