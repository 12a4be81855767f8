// The window side of hosted controls: the window class that holds one, and the creator that
// dialog templates use for their hosted-control entries.
#pragma once

#include <platform/wnd/CWnd.h>

namespace platform {

// The class of the windows CWnd::CreateControl makes.
inline constexpr TCHAR kControlSiteClass[] = u"ControlSiteWindow";

// Creates a hosted control for a dialog template entry; the window's object belongs to the
// layer and goes with the window.
BOOL CreateHostedControl(const GUID& clsid, LPCTSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id);

namespace test {
// Number of the layer's window objects of template entries alive (leak checks in tests).
size_t LiveTemplateControlObjects();
} // namespace test

} // namespace platform
