// Helpers shared by the registry and open-operation files of the application object.
#pragma once

#include <res/Text.h>

#include <platform/framework.h>

#include <vector>

namespace registry {

// The text of a catalogue id.
inline CString Text(UINT nID)
{
    return CatalogueText(nID);
}
inline CString Format1(UINT nID, const CString& a)
{
    return CatalogueText(nID, a);
}
inline CString Format2(UINT nID, const CString& a, const CString& b)
{
    return CatalogueText(nID, a, b);
}

inline CString Format3(UINT nID, const CString& a, const CString& b, const CString& c)
{
    return CatalogueText(nID, a, b, c);
}

// The window of a handle taken before, when it still lives.
inline CWnd* LiveWindow(HWND hWnd)
{
    return ::IsWindow(hWnd) ? CWnd::FromHandlePermanent(hWnd) : nullptr;
}

} // namespace registry
