#pragma once
// Small windows the window-layer tests share: a top-level host, a recording window, and a
// Qt line edit under the bridge.

#include <platform/test/AppKit.h>
#include <platform/wnd/Bridge.h>
#include <platform/wnd/MsgMap.h>
#include <platform/wnd/TimerClock.h>
#include <platform/wnd/detail/WndImpl.h>

#include <QLineEdit>

#include <string>
#include <vector>

namespace wndtest {

// A shared event log: each entry "who:what".
inline std::vector<std::string>& Log()
{
    static std::vector<std::string> log;
    return log;
}

inline std::string Join(const std::vector<std::string>& v)
{
    std::string s;
    for (const auto& x : v)
        s += (s.empty() ? "" : " ") + x;
    return s;
}

// A visible top-level window to put children in.
inline CWnd* MakeHost(CWnd* wnd, int w = 200, int h = 150)
{
    EXPECT_TRUE(wnd->CreateEx(0, nullptr, u"host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, w, h, nullptr, nullptr));
    return wnd;
}

// Registers "TestEdit": a QLineEdit painted by Qt.
inline LPCTSTR EditClass()
{
    static bool done = false;
    if (!done) {
        done = true;
        platform::WndClass c;
        c.name = u"TestEdit";
        c.painted = false;
        c.createWidget = [](HWND h, const CREATESTRUCT&, QWidget* parent) -> QWidget* {
            return new Bridged<QLineEdit>(h, parent);
        };
        platform::RegisterWndClass(c);
    }
    return u"TestEdit";
}

inline QLineEdit* EditWidget(CWnd* w)
{
    return qobject_cast<QLineEdit*>(platform::detail::WidgetOf(w->m_hWnd));
}

} // namespace wndtest
